/*
 * Puts a prefix before each name the music source defines, either into a string or straight into a
 * file. Both walk source.names in order and copy the text between names unchanged, so both give
 * the same bytes.
 */
#include "prefixed_copy.h"

#include "refusal.h"
#include "same_file.h"
#include "written_file.h"

std::string prefixed_text(const music_source& source, const std::string& prefix)
{
    std::string copy;
    copy.reserve(source.text.size() + prefix.size() * source.names.size());
    std::size_t copied = 0;
    for (const name_place& name : source.names) {
        if (!name.defined_here)
            continue;
        // Copies up to the name's offset, so the prefix lands just before the name. For "ab cd"
        // with a name at offset 3 and prefix "x_", the result is "ab x_cd". Offsets must come in
        // rising order.
        copy.append(source.text, copied, name.offset - copied);
        copy += prefix;
        copied = name.offset;
    }
    copy.append(source.text, copied, std::string::npos);
    return copy;
}

void write_prefixed_copy(const music_source& source, const std::string& prefix, const std::string& path)
{
    // Checked before anything is created at the path, so the source text is still whole when it is
    // copied.
    if (same_file(path.c_str(), source.path.c_str()))
        refuse(exit_refused, path, 0, "the copy would overwrite the music source itself; name another file");
    // Written as it is made, piece by piece between the names: the text is
    // not held twice.
    written_file file = create_written_file(path);
    std::size_t copied = 0;
    for (const name_place& name : source.names) {
        if (!name.defined_here)
            continue;
        write_bytes(file, source.text.data() + copied, name.offset - copied);
        write_bytes(file, prefix.data(), prefix.size());
        copied = name.offset;
    }
    write_bytes(file, source.text.data() + copied, source.text.size() - copied);
    finish_written_file(file);
}
