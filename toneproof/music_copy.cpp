/*
 * Builds music copies in several forms and compares how they sound. copy_of_source takes a parsed
 * music source as written, converter_form rebuilds the converter's output from the song model and
 * encode_row, and as_played_copy re-times a converter-form copy by the frames a tracker song
 * plays. pack_copy shrinks a copy and name_blocks labels its blocks; copy_text reads those labels,
 * so a copy is named before it is written. compare_sound walks one pass of two copies strike by
 * strike. Blocks are shared by index from script entries, so every step that reorders or merges
 * blocks also rewrites each entry's block index.
 */
#include "toneproof/music_copy.h"

#include "tracker/row_bytes.h"
#include "tracker/song.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

// The entries the driver plays: songLength of them (the script may hold more).
std::size_t played_entries(const music_copy& copy)
{
    // Every walk below stops here rather than at the script's size, so entries after songLength
    // never count towards strikes, song length or loop.
    return static_cast<std::size_t>(copy.song_length);
}

music_copy empty_copy(const std::string& prefix, int song_length, int loop_position)
{
    music_copy copy{};
    copy.prefix = prefix;
    copy.song_length = song_length;
    copy.loop_position = loop_position;
    return copy;
}

copy_block empty_block(const std::string& source_label, const std::string& first_envelope,
                       const std::string& second_envelope)
{
    copy_block block{};
    block.source_label = source_label;
    block.envelopes[0] = first_envelope;
    block.envelopes[1] = second_envelope;
    return block;
}

copy_row row_of(const driver_row& read, int comment_row)
{
    // The row's speed byte becomes its frame count; a row from a source never lasts over 127
    // frames.
    copy_row row{read.note_count, {}, read.speed, comment_row};
    std::copy(read.notes, read.notes + read.note_count, row.notes);
    return row;
}

std::string text_of(const std::string& text, const text_span& span)
{
    return text.substr(span.offset, span.length);
}

// The bytes of a block's rows: what makes two blocks alike.
std::vector<long long> row_bytes_of(const copy_block& block)
{
    // Comment rows are left out, so blocks that differ only in their comments count as alike. A
    // row with notes $8C, $02 lasting 4 frames adds 2, $8C, $02, 4.
    std::vector<long long> bytes;
    for (const copy_row& row : block.rows) {
        bytes.push_back(row.note_count);
        bytes.insert(bytes.end(), row.notes, row.notes + row.note_count);
        bytes.push_back(row.frames);
    }
    return bytes;
}

// A row over longest_row frames keeps longest_row, and empty rows follow
// with the rest, each at most longest_row, its comment repeated.
void split_long_rows(copy_block& block)
{
    // A row of 300 frames becomes 127, then empty rows of 127 and 46, each keeping the first row's
    // comment; a row of exactly 127 frames stays whole.
    std::vector<copy_row> rows;
    for (const copy_row& row : block.rows) {
        long long rest = row.frames;
        copy_row part = row;
        while (rest > longest_row) {
            part.frames = longest_row;
            rows.push_back(part);
            rest -= longest_row;
            part = copy_row{0, {}, 0, row.comment_row};
        }
        part.frames = rest;
        rows.push_back(part);
    }
    block.rows = std::move(rows);
}

// Blocks in the order the script first names them; those it never names go.
void order_blocks(music_copy& copy)
{
    // order_of maps an old block index to its new one, -1 until an entry names it; a block no
    // entry names is never moved into the new list and is dropped.
    std::vector<int> order_of(copy.blocks.size(), -1);
    std::vector<copy_block> ordered;
    for (copy_entry& entry : copy.script) {
        int& order = order_of[static_cast<std::size_t>(entry.block)];
        if (order < 0) {
            order = static_cast<int>(ordered.size());
            ordered.push_back(std::move(copy.blocks[static_cast<std::size_t>(entry.block)]));
        }
        entry.block = order;
    }
    copy.blocks = std::move(ordered);
}

// Blocks alike, bytes and envelope words, become the first of them.
void merge_alike_blocks(music_copy& copy)
{
    // The key pairs the row bytes with both envelope words joined by a comma. emplace keeps the
    // first block's new index, so each later duplicate maps onto it through kept_as.
    std::map<std::pair<std::vector<long long>, std::string>, int> first_of;
    std::vector<int> kept_as(copy.blocks.size());
    std::vector<copy_block> kept;
    for (std::size_t index = 0; index < copy.blocks.size(); ++index) {
        const copy_block& block = copy.blocks[index];
        auto key = std::make_pair(row_bytes_of(block), block.envelopes[0] + "," + block.envelopes[1]);
        auto found = first_of.emplace(std::move(key), static_cast<int>(kept.size()));
        if (found.second)
            kept.push_back(std::move(copy.blocks[index]));
        kept_as[index] = found.first->second;
    }
    for (copy_entry& entry : copy.script)
        entry.block = kept_as[static_cast<std::size_t>(entry.block)];
    copy.blocks = std::move(kept);
}

}  // namespace

music_copy copy_of_source(const music_source& source)
{
    // script_label is the prefix followed by the script name, so cutting the name's length leaves
    // the prefix: "title_script" gives "title_".
    std::string prefix = source.script_label.substr(0, source.script_label.size() - (sizeof script_name - 1));
    music_copy copy = empty_copy(prefix, source.song_length, source.loop_position);
    for (const script_entry& entry : source.script)
        copy.script.push_back(
            {entry.block, {text_of(source.text, entry.words[0]), text_of(source.text, entry.words[1])}});
    for (const pattern_block& block : source.blocks) {
        copy_block made = empty_block(block.label, block.envelopes[0], block.envelopes[1]);
        for (std::size_t row = 0; row < block.rows.size(); ++row)
            made.rows.push_back(row_of(block.rows[row], static_cast<int>(row)));
        copy.blocks.push_back(std::move(made));
    }
    return copy;
}

copy_row converter_row(int pattern, int row)
{
    // Only voices that have a note get a byte, in voice order, so the bytes fill the row from its
    // first slot.
    row_bytes written = encode_row(pattern, row);
    copy_row made{0, {}, speed, row};
    for (int voice = 0; voice < music_voice_count; ++voice)
        if (written.has_note[voice])
            made.notes[made.note_count++] = written.voice_byte[voice];
    if (written.lone_note_lost)
        made.note_count = 0;  // $00 alone reads as an empty row
    return made;
}

music_copy converter_form()
{
    // The loop position is the one the song model plays, not necessarily the raw byte of the
    // module.
    music_copy copy = empty_copy("", song.song_length, played_loop_position());
    // One block per pattern, made the first time a position plays it. Positions playing patterns
    // 0, 1, 0 give two blocks and a script pointing at blocks 0, 1, 0.
    int block_of[pattern_count];
    std::fill(block_of, block_of + pattern_count, -1);
    for (int position = 0; position < song.song_length; ++position) {
        int pattern = song.pattern_positions[position];
        if (block_of[pattern] < 0) {
            block_of[pattern] = static_cast<int>(copy.blocks.size());
            char label[16];
            std::snprintf(label, sizeof label, "%s%02X", block_label_lead, static_cast<unsigned>(pattern));
            copy_block block = empty_block(label, block_envelope_words[0], block_envelope_words[1]);
            for (int row = 0; row < row_count; ++row)
                block.rows.push_back(converter_row(pattern, row));
            copy.blocks.push_back(std::move(block));
        }
        copy.script.push_back({block_of[pattern], {"", ""}});  // compared, never written
    }
    return copy;
}

music_copy as_played_copy(const music_copy& form, const tracker_song& played)
{
    // This copy's entries are the tracker's played entries, not the form's positions; at.position
    // picks the form's script entry, and its block supplies the note bytes.
    music_copy copy = empty_copy(form.prefix, static_cast<int>(played.entries.size()), played.loop_entry);
    std::vector<int> made_from;  // the form's block of each block made
    for (std::size_t entry = 0; entry < played.entries.size(); ++entry) {
        const tracker_entry& at = played.entries[entry];
        const copy_entry& position = form.script[static_cast<std::size_t>(at.position)];
        const copy_block& source = form.blocks[static_cast<std::size_t>(position.block)];
        copy_block block = empty_block(source.source_label, source.envelopes[0], source.envelopes[1]);
        for (std::size_t index = 0; index < at.rows.size(); ++index) {
            const tracker_row& row = at.rows[index];
            // A row lasts until the next row played starts: the next row of this entry, else the
            // first row of the next entry, else the song's end. A row at frame 100 followed by one
            // at frame 106 lasts 6 frames.
            long long next = index + 1 < at.rows.size()        ? at.rows[index + 1].frame
                             : entry + 1 < played.entries.size() ? played.entries[entry + 1].rows[0].frame
                                                                 : played.end_frame;
            copy_row made = source.rows[static_cast<std::size_t>(row.row)];
            made.frames = next - row.frame;
            made.comment_row = row.row;
            block.rows.push_back(made);
        }
        split_long_rows(block);
        // made_from runs parallel to copy.blocks. A block is reused only when it comes from the
        // same form block and its bytes match, so entries differing only in timing keep separate
        // blocks.
        int shared = -1;
        for (std::size_t earlier = 0; earlier < copy.blocks.size() && shared < 0; ++earlier)
            if (made_from[earlier] == position.block && row_bytes_of(copy.blocks[earlier]) == row_bytes_of(block))
                shared = static_cast<int>(earlier);
        if (shared < 0) {
            shared = static_cast<int>(copy.blocks.size());
            copy.blocks.push_back(std::move(block));
            made_from.push_back(position.block);
        }
        copy.script.push_back({shared, {position.words[0], position.words[1]}});
    }
    return copy;
}

void pack_copy(music_copy& copy)
{
    // Dropping unplayed entries first means order_blocks then drops any block only they named.
    copy.script.resize(played_entries(copy));  // the entries past songLength are never played
    order_blocks(copy);
    for (copy_block& block : copy.blocks) {
        std::vector<copy_row> rows;
        for (const copy_row& row : block.rows) {
            // An empty row adds its frames to the row before it: a 4-frame note row followed by a
            // 4-frame empty row becomes one 8-frame row. An empty first row is kept, since nothing
            // precedes it. The sums can pass 127, hence the split that follows.
            if (row.note_count == 0 && !rows.empty())
                rows.back().frames += row.frames;
            else
                rows.push_back(row);
        }
        block.rows = std::move(rows);
        split_long_rows(block);
    }
    merge_alike_blocks(copy);
}

void name_blocks(music_copy& copy)
{
    order_blocks(copy);
    // The equate and script symbols are reserved first, so no block label can collide with them.
    std::set<std::string> taken;  // the copy's other symbols first
    taken.insert(copy.prefix + song_length_name);
    taken.insert(copy.prefix + loop_position_name);
    taken.insert(copy.prefix + script_name);
    for (copy_block& block : copy.blocks) {
        block.label = block.source_label;
        // The first block made from pattern01 keeps that label and a second becomes pattern01_1;
        // the loop goes on until the set accepts a label.
        for (int variant = 1; !taken.insert(block.label).second; ++variant)
            block.label = block.source_label + "_" + std::to_string(variant);
    }
}

std::string copy_text(const music_copy& copy, const std::string& what)
{
    std::string text = ";--- music data: " + what + " [written by Toneproof " TONEWRIGHT_VERSION "] ---\n\n";
    text += copy.prefix + song_length_name + "\tEQU\t" + hex_number(copy.song_length) + "\n";
    text += copy.prefix + loop_position_name + "\tEQU\t" + hex_number(copy.loop_position) + "\n\n";
    text += std::string(script_heading) + "\n" + copy.prefix + script_name + ":\n";
    for (const copy_entry& entry : copy.script)
        text += "\tFDB\t" + copy.blocks[static_cast<std::size_t>(entry.block)].label + ", " + entry.words[0] + ", " +
                entry.words[1] + "\n";
    text += "\n";
    for (const copy_block& block : copy.blocks) {
        text += block.label + ":\n\tFDB\t" + block.envelopes[0] + "\n\tFDB\t" + block.envelopes[1] + "\n\n";
        for (const copy_row& row : block.rows) {
            text += "\tFCB\t";
            // A row without notes is written as a $00 byte before its speed byte, as the reader
            // expects. Note bytes are written as stored, continuation bits included.
            if (row.note_count == 0)
                text += "$00,";
            for (int voice = 0; voice < driver_voice_count; ++voice)
                if (voice < row.note_count)
                    text += hex_number(row.notes[voice]) + ",\t";
                else
                    text += "\t";
            text += hex_number(row.frames) + "\t; " + hex_number(row.comment_row) + "\n";
        }
        text += std::string(end_marker_line) + "\n\n";
    }
    return text;
}

namespace {

// Where a walk through one pass of a copy stands: the strike it is at.
struct strike_walk {
    // An index into the copy's script.
    std::size_t entry;
    // An index into the entry's block's rows.
    std::size_t row;
    // Which note byte of the row the walk is at.
    int note;
    long long frame;  // the row's
};

const copy_row* row_at(const music_copy& copy, const strike_walk& at)
{
    const copy_block& block = copy.blocks[static_cast<std::size_t>(copy.script[at.entry].block)];
    // Null past the block's last row, which tells find_strike to move on to the next entry.
    return at.row < block.rows.size() ? &block.rows[at.row] : nullptr;
}

// A note byte struck: its frame, voice and byte.
std::tuple<long long, int, std::uint8_t> strike_at(const music_copy& copy, const strike_walk& at)
{
    return {at.frame, at.note, row_at(copy, at)->notes[at.note]};
}

// On from at (at itself when it is a strike) to the next strike, or past the last entry.
void find_strike(const music_copy& copy, strike_walk& at)
{
    // Past a row's last note, the row's frames are added to the walk's frame before it moves to
    // the next row. The frame therefore counts every row passed, including empty ones.
    while (at.entry < played_entries(copy)) {
        const copy_row* row = row_at(copy, at);
        if (row == nullptr) {
            ++at.entry;
            at.row = 0;
        } else if (at.note < row->note_count) {
            return;
        } else {
            at.frame += row->frames;
            ++at.row;
            at.note = 0;
        }
    }
}

// The frame the song ends at and the frame its loop starts at.
std::pair<long long, long long> song_end_and_loop(const music_copy& copy)
{
    long long end = 0;
    long long loop = 0;  // a song of no entries loops at 0
    for (std::size_t entry = 0; entry < played_entries(copy); ++entry) {
        // The loop frame is the frame at which the entry at loop_position starts; a loop position
        // that no played entry reaches leaves it at 0.
        if (static_cast<int>(entry) == copy.loop_position)
            loop = end;
        for (const copy_row& row : copy.blocks[static_cast<std::size_t>(copy.script[entry].block)].rows)
            end += row.frames;
    }
    return {end, loop};
}

sound_difference last_row(const music_copy& copy)
{
    // A copy with no entries is reported as entry -1, row 0.
    if (copy.song_length == 0)
        return {true, -1, 0};
    const copy_entry& last = copy.script[static_cast<std::size_t>(copy.song_length - 1)];
    return {true, copy.song_length - 1,
            static_cast<int>(copy.blocks[static_cast<std::size_t>(last.block)].rows.size()) - 1};
}

}  // namespace

sound_difference compare_sound(const music_copy& heard, const music_copy& reference)
{
    // Both walks advance one strike at a time in step. Strikes are compared by frame, then voice,
    // then byte, so a note moved by a single frame or to another voice already counts as a
    // difference.
    strike_walk mine{0, 0, 0, 0};
    strike_walk theirs{0, 0, 0, 0};
    for (;;) {
        find_strike(heard, mine);
        find_strike(reference, theirs);
        bool mine_ended = mine.entry >= played_entries(heard);
        bool theirs_ended = theirs.entry >= played_entries(reference);
        if (mine_ended && theirs_ended)
            break;
        // The heard copy strikes more than the reference does; the place reported is the
        // reference's last row.
        if (theirs_ended)
            return last_row(reference);
        if (mine_ended || strike_at(heard, mine) != strike_at(reference, theirs))
            return {true, static_cast<int>(theirs.entry), static_cast<int>(theirs.row)};
        ++mine.note;
        ++theirs.note;
    }
    // Every strike matched, but the songs may still end at different frames or loop to different
    // frames.
    if (song_end_and_loop(heard) != song_end_and_loop(reference))
        return last_row(reference);
    return {false, 0, 0};
}
