/*
 * Turns the command line into an options value, and refuses through refuse_usage any argument that
 * is unknown, repeated, missing its value, out of range or in a combination the tool does not
 * accept. read_options walks argv once. Plain arguments become names. Each option is looked up in
 * known_options, and its value comes after "=" or from the next argument; numbers are
 * range-checked by read_number. Once every argument is read, the names are assigned and
 * check_combinations judges the options together, using the set of option names that were given.
 */
#include "toneproof/options.h"

#include "toneproof/refusal.h"

#include <cstring>
#include <set>
#include <vector>

// The ranges printed here repeat highest_frame_rate, most_loops, highest_song and the bounds
// passed to read_number, so a change to one needs a change to the other.
const char help_text[] =
    "Usage: Toneproof [options] MUSIC_SOURCE [MODULE]\n"
    "Reads a music source as the sound driver reads its bytes, and prints the\n"
    "proof: the song, the bytes it takes, its notes and, given the MODULE it was\n"
    "converted from, what the driver does not get.\n"
    "\n"
    "  --frames-per-second N  the driver's frames a second, 1 to 1000 (50)\n"
    "  --loops N              passes from the loop position after the song, 0 to 99 (0)\n"
    "  --wav FILE             write what the data plays as a WAV file\n"
    "  --events               print one line per note byte instead of the proof\n"
    "  --sizes                print one line per block and its bytes instead\n"
    "  --places               print every place the driver gets something other\n"
    "                         than the MODULE instead\n"
    "  --max-bytes N          exit with status 3 when the music takes more bytes\n"
    "  --strict               exit with status 4 when notes are lost, played at\n"
    "                         another pitch, on another voice or where the tracker\n"
    "                         plays them silent (with MODULE)\n"
    "  --prefix NAME --output FILE\n"
    "                         write the music source again with NAME before every\n"
    "                         symbol it defines, and nothing else\n"
    "  --as-played --output FILE\n"
    "                         write song 0 of the MODULE as the tracker plays it,\n"
    "                         at its speed and tempo, with its breaks, jumps and\n"
    "                         pattern loops (--song N: song N; --prefix NAME and\n"
    "                         --frames-per-second N may join)\n"
    "  --pack --output FILE   write the song in the fewest bytes, alone or with\n"
    "                         --as-played; the copy is read back and checked\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done; 1 usage; 2 a file cannot be read or written, or is\n"
    "refused; 3 over --max-bytes; 4 --strict losses. See the manual page, Toneproof(1).\n";

namespace {

constexpr int highest_frame_rate = 1000;
constexpr int most_loops = 99;
// This is 2^32 - 1, the largest unsigned 32-bit value; read_number's ten-digit limit keeps any
// parsed text within long long before this bound is checked.
constexpr long long largest_number = 4294967295LL;  // what --max-bytes takes
constexpr int highest_song = 255;

// The options that may join --as-played, and --pack alone, besides --output.
const std::set<std::string> with_as_played = {"--as-played", "--song", "--pack", "--frames-per-second", "--prefix",
                                              "--output"};
// --pack without --as-played allows only these; --frames-per-second and --song are refused with
// it.
const std::set<std::string> with_pack = {"--pack", "--prefix", "--output"};

// Every option, and whether a value follows it.
struct option_entry {
    const char* name;
    bool takes_value;
};

// takes_value decides whether read_options looks for a value after "=" or in the next argument.
const option_entry known_options[] = {
    {"--frames-per-second", true},
    {"--loops", true},
    {"--wav", true},
    {"--events", false},
    {"--sizes", false},
    {"--places", false},
    {"--max-bytes", true},
    {"--strict", false},
    {"--prefix", true},
    {"--output", true},
    {"--as-played", false},
    {"--song", true},
    {"--pack", false},
    {"--help", false},
    {"--version", false},
};

// Names must match exactly, so an abbreviation such as "--loop" is unknown and yields nullptr.
const option_entry* find_option(const std::string& name)
{
    for (const option_entry& entry : known_options)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

struct option_value {
    std::string name;
    std::string value;
    // Separates "--wav=" (a value, empty) from "--wav" (none); read_options refuses the empty
    // value as missing.
    bool has_value;
};

// "--name=value" gives both; "--name" the name alone.
option_value split_option(const std::string& argument)
{
    // Splits at the first "=", so "--prefix=a=b" gives name "--prefix" and value "a=b", and
    // "--events=" gives a value that is then refused.
    std::size_t equals = argument.find('=');
    if (equals == std::string::npos)
        return {argument, "", false};
    return {argument.substr(0, equals), argument.substr(equals + 1), true};
}

long long read_number(const std::string& option, const std::string& text, long long lowest, long long highest)
{
    // Only 1 to 10 ASCII digits pass, so signs, spaces and "+" are refused before stoll runs. At
    // most 9999999999 cannot overflow long long. For example, "--loops 100" parses to 100, which
    // is over 99 and refused, while "-1" fails the digit test.
    bool digits = !text.empty() && text.size() <= 10;
    for (char character : text)
        digits = digits && character >= '0' && character <= '9';
    long long number = digits ? std::stoll(text) : -1;
    if (!digits || number < lowest || number > highest)
        refuse_usage(option + " takes a number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                     ", not \"" + text + "\"");
    return number;
}

// A label of the assembler's: a letter or "_" first, then letters, digits and "_".
bool makes_labels(const std::string& name)
{
    // Starting from false refuses an empty name. For example, "_a1" passes, "1a" fails at index 0
    // and "a-b" fails at "-". Only ASCII letters count.
    bool labels = !name.empty();
    for (std::size_t index = 0; index < name.size(); ++index) {
        char character = name[index];
        bool letter = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
                      character == '_';
        bool digit = character >= '0' && character <= '9';
        labels = labels && (letter || (digit && index > 0));
    }
    return labels;
}

void check_prefix(const options& given)
{
    if (!makes_labels(given.prefix))
        refuse_usage("--prefix \"" + given.prefix +
                     "\" does not make labels: a letter or _ first, then letters, digits and _");
}

// A copy for the game: a song as the tracker plays it, packed or not, or the
// music source packed.
void check_copy_options(const options& given, const std::set<std::string>& named)
{
    // --as-played wins in messages when both are given, since --pack may join it.
    const char* option = given.as_played ? "--as-played" : "--pack";
    if (given.copy.empty())
        refuse_usage(std::string(option) + " writes a copy: name it with --output FILE");
    const std::set<std::string>& joining = given.as_played ? with_as_played : with_pack;
    // named holds every option given, and each must be in the joining set. For example,
    // --as-played with --wav or --strict is refused, and the message adds " alone" for --pack
    // without --as-played.
    for (const std::string& name : named)
        if (joining.count(name) == 0)
            refuse_usage(name + " does not go with " + option + (given.as_played ? "" : " alone"));
    if (given.as_played && given.module.empty())
        refuse_usage("--as-played compares with the module: name the MODULE too");
    if (!given.as_played && !given.module.empty())
        refuse_usage("--pack alone takes the music source alone: add --as-played to copy a song of the module");
    // A prefix is optional for copies but must still form labels when given.
    if (!given.prefix.empty())
        check_prefix(given);
}

void check_combinations(const options& given, int outputs_chosen, const std::set<std::string>& named)
{
    // Each print option can be given only once, so a count above 1 means two different ones were
    // chosen.
    if (outputs_chosen > 1)
        refuse_usage("--events, --sizes and --places each print instead of the proof: choose one");
    if (named.count("--song") != 0 && !given.as_played)
        refuse_usage("--song needs --as-played");
    // Copies return early, so the --prefix, --strict and --places checks below apply only to the
    // other modes; the joining sets already refuse --strict and --places with a copy.
    if (given.as_played || given.pack) {
        check_copy_options(given, named);
        return;
    }
    if (!given.prefix.empty() || !given.copy.empty()) {
        if (given.prefix.empty() || given.copy.empty())
            refuse_usage("--prefix and --output go together");
        check_prefix(given);
        // Exactly --prefix and --output are allowed here. Any third option, such as --loops, makes
        // the size 3 and is refused, as is naming a module.
        if (named.size() != 2 || !given.module.empty())
            refuse_usage("--prefix and --output take the music source alone, with no other option");
    }
    if (given.strict && given.module.empty())
        refuse_usage("--strict compares with the module: name the MODULE too");
    if (given.output == print_places && given.module.empty())
        refuse_usage("--places compares with the module: name the MODULE too");
}

}  // namespace

options read_options(int argc, char* argv[])
{
    options given;
    std::vector<std::string> names;
    int outputs_chosen = 0;
    bool options_ended = false;
    // Records each option name without its "=value", so "--wav=a --wav b" is caught as a repeat;
    // it is later passed to check_combinations as named.
    std::set<std::string> given_once;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        // A lone "-" or an empty argument counts as a name. Everything after "--" does too, so a
        // file named "--x" can be given.
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            names.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        option_value option = split_option(argument);
        const std::string& name = option.name;
        const option_entry* known = find_option(name);
        if (known == nullptr)
            refuse_usage("unknown option " + name);
        // A second value would silently replace the first (--wav a.wav --wav b.wav writes b.wav alone).
        if (!given_once.insert(name).second)
            refuse_usage(name + " given twice: give each option once");
        bool takes_value = known->takes_value;
        if (takes_value && !option.has_value) {
            // The next argument is taken even if it starts with "-". For example, "--wav --events"
            // names a WAV file "--events".
            if (index + 1 >= argc)
                refuse_usage(name + " needs a value");
            option.value = argv[++index];
        } else if (!takes_value && option.has_value) {
            refuse_usage(name + " takes no value");
        }
        // Catches both "--wav=" and an empty next argument.
        if (takes_value && option.value.empty())
            refuse_usage(name + " needs a value");
        if (name == "--frames-per-second")
            given.heard.frames_per_second = static_cast<int>(read_number(name, option.value, 1, highest_frame_rate));
        else if (name == "--loops")
            given.heard.loops = static_cast<int>(read_number(name, option.value, 0, most_loops));
        else if (name == "--max-bytes")
            given.max_bytes = read_number(name, option.value, 0, largest_number);
        else if (name == "--wav")
            given.wav = option.value;
        else if (name == "--prefix")
            given.prefix = option.value;
        else if (name == "--output")
            given.copy = option.value;
        else if (name == "--song")
            given.song_number = static_cast<int>(read_number(name, option.value, 0, highest_song));
        else if (name == "--as-played")
            given.as_played = true;
        else if (name == "--pack")
            given.pack = true;
        else if (name == "--strict")
            given.strict = true;
        else if (name == "--events" || name == "--sizes" || name == "--places") {
            given.output = name == "--events" ? print_events : name == "--sizes" ? print_sizes : print_places;
            ++outputs_chosen;
        } else if (name == "--help")
            given.help = true;
        else
            given.version = true;
    }
    // Help and version return before names are checked, so "--help" alone is accepted. Options
    // before and after it are still parsed, so a bad value is refused even with --help.
    if (given.help || given.version)
        return given;
    if (names.empty() || names.size() > 2)
        refuse_usage(names.empty() ? "name the music source" : "too many names: a music source and a module at most");
    given.music_source = names[0];
    given.module = names.size() == 2 ? names[1] : "";
    // Writing a copy stops the proof from being printed; a print option given alongside is refused
    // by check_combinations.
    if (!given.prefix.empty() || !given.copy.empty() || given.as_played || given.pack)
        given.output = print_nothing;
    check_combinations(given, outputs_chosen, given_once);
    return given;
}
