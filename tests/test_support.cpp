#include "tests/test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

temp_dir::temp_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tonewright-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

temp_dir::~temp_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (char character : text) {
        if (character == '\'')
            quoted += "'\\''";
        else
            quoted += character;
    }
    return quoted + "'";
}

std::string launch(const std::string& program)
{
    const std::string launcher = PROGRAM_LAUNCHER;
    return launcher.empty() ? quote(program) : quote(launcher) + " " + quote(program);
}

std::string under_wine(const std::string& program)
{
    return "env WINEDEBUG=-all WINEPREFIX=" + quote(WINE_PREFIX) + " wine " + quote(program);
}

run_result run_windows_program(const temp_dir& dir, const std::string& program, const std::string& arguments)
{
    std::string command_line = under_wine(program) + " " + arguments;
    run_result run = run_in(dir, command_line);
    // Rarely (twice in some tens of thousands of runs), Wine gives a run
    // back with a failing status and nothing printed at all, as if the
    // program's standard handles were lost on the way in. Every failure of
    // these programs says why, so such a run is Wine's: it is run once more,
    // and the test's log says so. A program that truly fails in silence does
    // so again and the test still fails.
    if (run.status != 0 && run.output.empty() && run.errors.empty()) {
        std::fprintf(stderr, "Wine gave back nothing for: %s (status %d); running it once more\n",
                     command_line.c_str(), run.status);
        run = run_in(dir, command_line);
    }
    return run;
}

run_result run_under_wine(const temp_dir& dir, const std::string& program, const std::string& arguments)
{
    run_result run = run_windows_program(dir, program, arguments);
    // Both programs print a line before anything else: no output at all is
    // a program that Wine did not start, and Wine's own words say why.
    if (run.output.empty())
        run.output = "<Wine did not start the program: " + run.errors + ">";
    return run;
}

bool can_run_windows_program(const std::string& program)
{
    return file_exists(program) && have_program("wine");
}

std::string windows_console_text(const std::string& raw)
{
    std::string text;
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (raw[at] == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n')
            continue;
        if (raw[at] == '\n' && (at == 0 || raw[at - 1] != '\r'))
            text += "<LF without CR>";
        text += raw[at];
    }
    return text;
}

run_result run_in(const temp_dir& dir, const std::string& command_line)
{
    temp_dir capture;
    std::string output_path = capture / "stdout";
    std::string errors_path = capture / "stderr";
    // Standard input is always empty, whatever the test runner was given.
    std::string full = "cd " + quote(dir.path.string()) + " && " + command_line + " < /dev/null > " +
                       quote(output_path) + " 2> " + quote(errors_path);
    int raw = std::system(full.c_str());
    run_result result{};
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = file_exists(output_path) ? read_file(output_path) : "";
    result.errors = file_exists(errors_path) ? read_file(errors_path) : "";
    return result;
}

int run_with_closed_output(const temp_dir& dir, const std::string& command_line)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("cannot make a pipe");
    close(ends[0]);
    std::string full = "cd " + quote(dir.path.string()) + " && " + command_line + " < /dev/null 2>/dev/null";
    pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int raw = 0;
    waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

bool programs_are_emulated()
{
    return !std::string(PROGRAM_LAUNCHER).empty();
}

bool can_trace()
{
    return have_program("strace") && std::system("strace -o /dev/null true > /dev/null 2>&1") == 0;
}

std::string with_injected_fault(const std::string& command_line, const std::string& injection)
{
    // LeakSanitizer cannot work under a tracer; a sanitized build keeps its other checks.
    return "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e inject=" + injection + " " + command_line;
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

// A file a test could not write would make the test pass or fail for the wrong reason.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file)
        throw std::runtime_error("cannot write the test's file " + path);
}

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool file_exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

bool have_program(const std::string& name)
{
    return std::system(("command -v " + quote(name) + " > /dev/null 2>&1").c_str()) == 0;
}

system_error error_of(int number)
{
    return {number, std::strerror(number)};
}

system_error open_error(const std::string& path)
{
    int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor >= 0) {
        close(descriptor);
        return {0, ""};
    }
    return error_of(errno);
}

bool full_device_fails()
{
    int descriptor = open("/dev/full", O_WRONLY);
    if (descriptor < 0)
        return false;
    bool failed = write(descriptor, "x", 1) < 0 && errno == ENOSPC;
    close(descriptor);
    return failed;
}

bool can_run_on_terminal()
{
    return std::system("script -qec true /dev/null > /dev/null 2>&1") == 0;
}

bool can_limit_memory()
{
    return std::system("sh -c 'ulimit -v 524288' > /dev/null 2>&1") == 0;
}

}  // namespace test_support
