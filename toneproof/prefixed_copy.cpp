/*
 * Writes the music source again with a prefix before each name it defines. prefixed_pieces cuts
 * the text at the offset of each such name and puts the prefix at each cut. write_prefixed_copy
 * first checks that the copy is not the source, then writes those pieces in order.
 */
#include "toneproof/prefixed_copy.h"

#include "platform/same_file.h"
#include "toneproof/refusal.h"
#include "toneproof/written_file.h"

std::vector<std::string_view> prefixed_pieces(const music_source& source, std::string_view prefix)
{
    std::vector<std::string_view> pieces;
    std::string_view text = source.text;
    std::size_t copied = 0;
    // Each piece runs from the previous cut to this name's offset, so the prefix lands just before
    // the name: offsets 10 and 30 give text[0,10), prefix, text[10,30), prefix, then the rest.
    for (const name_place& name : source.names) {
        if (!name.defined_here)
            continue;
        pieces.push_back(text.substr(copied, name.offset - copied));
        pieces.push_back(prefix);
        copied = name.offset;
    }
    pieces.push_back(text.substr(copied));
    return pieces;
}

void write_prefixed_copy(const music_source& source, const std::string& prefix, const std::string& path)
{
    if (same_file(path.c_str(), source.path.c_str()))
        refuse(exit_refused, path, 0, "the copy would overwrite the music source itself; name another file");
    // Written piece by piece: the text is not held twice.
    written_file file = create_written_file(path);
    for (std::string_view piece : prefixed_pieces(source, prefix))
        write_bytes(file, piece.data(), piece.size());
    finish_written_file(file);
}
