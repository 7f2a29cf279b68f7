/*
 * Works out, for each song of the module, the rows a tracker plays in order and the frame each
 * starts at. find_tracker_songs starts a song at each position no earlier song has played a row
 * of. For each song, play_song_from walks the rows through set_pace, row_ticks, pass_ticks and
 * step_after, grouping them into entries, one for each time play enters a position. Time is kept
 * exactly in a song_clock as whole frames plus a multi-limb fraction, so rounding never
 * accumulates. The unit table behind that fraction is built once, on first use, and shared.
 */
#include "toneproof/tracker_songs.h"

#include "toneproof/refusal.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr int highest_tempo = 255;
constexpr int tick_fives = 5;  // a tick is 5 x F / (2 x tempo) frames: 2.5 / tempo seconds

// The exact start of a row: whole frames and a fraction of one. The
// fraction is counted in units of 1 / unit_count frames, unit_count the
// least common multiple of 2 x tempo for every tempo, so that a tick at any
// tempo is a whole number of units. That number has 363 bits; it is held
// in 32-bit limbs, lowest first.
constexpr int limb_count = 12;
struct units {
    std::uint32_t limbs[limb_count];
};

void add(units& sum, const units& more)
{
    std::uint64_t carry = 0;
    for (int limb = 0; limb < limb_count; ++limb) {
        // Adds limb by limb from the lowest, carrying the 64-bit overflow upward; a carry out of
        // the top limb is dropped.
        carry += static_cast<std::uint64_t>(sum.limbs[limb]) + more.limbs[limb];
        sum.limbs[limb] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
}

void subtract(units& difference, const units& less)
{
    std::int64_t borrow = 0;
    for (int limb = 0; limb < limb_count; ++limb) {
        // The value lies between -2^32 and 2^32 - 1, so adding 2^32 when it is negative brings it
        // back into a limb. The caller must keep difference at least less, as pass_ticks does by
        // checking with at_least first.
        std::int64_t value = static_cast<std::int64_t>(difference.limbs[limb]) - less.limbs[limb] - borrow;
        borrow = value < 0 ? 1 : 0;
        difference.limbs[limb] = static_cast<std::uint32_t>(value + (borrow << 32));
    }
}

bool at_least(const units& value, const units& bound)
{
    // The first differing limb from the top decides; equal values count as at least.
    for (int limb = limb_count - 1; limb >= 0; --limb)
        if (value.limbs[limb] != bound.limbs[limb])
            return value.limbs[limb] > bound.limbs[limb];
    return true;
}

units times(const units& value, std::uint32_t factor)
{
    units product{};
    std::uint64_t carry = 0;
    for (int limb = 0; limb < limb_count; ++limb) {
        carry += static_cast<std::uint64_t>(value.limbs[limb]) * factor;
        product.limbs[limb] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    return product;
}

// The quotient; the remainder goes to remainder.
units divided(const units& value, std::uint32_t divisor, std::uint32_t& remainder)
{
    units quotient{};
    std::uint64_t rest = 0;
    // Long division from the top limb: rest stays below divisor, so shifting it up 32 bits and
    // adding a limb fits in 64 bits.
    for (int limb = limb_count - 1; limb >= 0; --limb) {
        rest = (rest << 32) | value.limbs[limb];
        quotient.limbs[limb] = static_cast<std::uint32_t>(rest / divisor);
        rest %= divisor;
    }
    remainder = static_cast<std::uint32_t>(rest);
    return quotient;
}

std::uint32_t greatest_common_divisor(std::uint32_t a, std::uint32_t b)
{
    while (b != 0) {
        std::uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// A frame in units, half a frame, and the units of 1 / (2 x tempo) frames for each tempo.
struct unit_table {
    units frame;
    units half_frame;
    units per_step[highest_tempo + 1];
};

unit_table make_unit_table()
{
    unit_table table{};
    table.frame.limbs[0] = 1;
    std::uint32_t unused = 0;
    // frame grows to the least common multiple of every step. gcd(step, frame mod step) equals
    // gcd(step, frame), so multiplying by step / gcd gives lcm(frame, step). For example, frame 6
    // and step 4 give remainder 2 and gcd 2, so frame becomes 12. A remainder of 0 gives gcd step,
    // so the factor is 1.
    for (std::uint32_t tempo = first_tempo; tempo <= highest_tempo; ++tempo) {
        std::uint32_t step = 2 * tempo;
        std::uint32_t remainder = 0;
        divided(table.frame, step, remainder);
        table.frame = times(table.frame, step / greatest_common_divisor(step, remainder));
    }
    // Every step is even, so frame is even and half_frame is exact; each per_step division is
    // exact as well, since frame is a multiple of every step.
    table.half_frame = divided(table.frame, 2, unused);
    for (std::uint32_t tempo = first_tempo; tempo <= highest_tempo; ++tempo)
        table.per_step[tempo] = divided(table.frame, 2 * tempo, unused);
    return table;
}

const unit_table& unit_sizes()
{
    static const unit_table table = make_unit_table();
    return table;
}

// Where play is along a song: the pace, the exact time, and the last start frame given.
struct song_clock {
    int speed;
    int tempo;
    long long whole_frames;
    units fraction;  // below one frame
    long long last_frame;
};

song_clock start_clock()
{
    // last_frame starts at -1 so that the first row may start at frame 0.
    return song_clock{default_speed, default_tempo, 0, units{}, -1};
}

// The start frame of what starts now: the exact time rounded half up, but
// after the frame given last.
long long next_frame(song_clock& clock)
{
    // Rounds half up, then forces at least one frame past the last frame given: with last_frame 5
    // and an exact time of 5.3, the result is 6, not 5.
    long long frame = clock.whole_frames + (at_least(clock.fraction, unit_sizes().half_frame) ? 1 : 0);
    clock.last_frame = frame > clock.last_frame ? frame : clock.last_frame + 1;
    return clock.last_frame;
}

void pass_ticks(song_clock& clock, int ticks, int frames_per_second)
{
    // fives / step is whole frames and fives % step counts steps of 1 / (2 x tempo) frame. At
    // tempo 125, speed 6 and 60 frames a second: fives = 6 x 5 x 60 = 1800, step 250, so 7 frames
    // plus 50 steps, which is 0.2 frame.
    std::uint32_t fives =
        static_cast<std::uint32_t>(ticks) * tick_fives * static_cast<std::uint32_t>(frames_per_second);
    std::uint32_t step = 2 * static_cast<std::uint32_t>(clock.tempo);
    clock.whole_frames += fives / step;
    add(clock.fraction, times(unit_sizes().per_step[clock.tempo], fives % step));
    // The old fraction and the added part are each below one frame, so at most one whole frame
    // carries out and a single subtract is enough.
    if (at_least(clock.fraction, unit_sizes().frame)) {
        subtract(clock.fraction, unit_sizes().frame);
        ++clock.whole_frames;
    }
}

const tone_type& cell(int position, int row, int channel)
{
    // pattern_positions maps a position of the song to the pattern it plays.
    return song.patterns[song.pattern_positions[position]].voices[channel].tones[row];
}

int parameter(const tone_type& tone)
{
    return tone.effect_x * 16 + tone.effect_y;
}

void set_pace(song_clock& clock, int position, int row)
{
    // Channels are read in order, so for speed and for tempo the highest channel setting it wins;
    // a parameter of 0 is skipped, and one below first_tempo is a speed.
    for (int channel = 0; channel < voice_count; ++channel) {
        const tone_type& tone = cell(position, row, channel);
        if (tone.effect != set_speed || parameter(tone) == 0)
            continue;
        if (parameter(tone) < first_tempo)
            clock.speed = parameter(tone);
        else
            clock.tempo = parameter(tone);
    }
}

int row_ticks(const song_clock& clock, int position, int row)
{
    // The highest channel's pattern delay wins; speed 6 with a delay of 2 gives 6 x 3 = 18 ticks.
    int delay = 0;
    for (int channel = 0; channel < voice_count; ++channel) {
        const tone_type& tone = cell(position, row, channel);
        if (tone.effect == extended_command && tone.effect_x == pattern_delay)
            delay = tone.effect_y;
    }
    return clock.speed * (1 + delay);
}

// Where play goes after a row: on to the next row, back for a pattern loop,
// or out of the position.
struct next_step {
    bool leaves;
    int position;  // when it leaves
    int row;
};

struct pattern_loops {
    int start[voice_count];
    int count[voice_count];
};

next_step step_after(int position, int row, pattern_loops& loops)
{
    next_step next{false, position + 1, row + 1};
    int jump = -1;
    int break_row = -1;
    bool back = false;
    int back_to = 0;
    for (int channel = 0; channel < voice_count; ++channel) {
        const tone_type& tone = cell(position, row, channel);
        if (tone.effect == position_jump)
            jump = parameter(tone);
        // The break row is read as decimal digits: x 1 and y 2 give row 12.
        if (tone.effect == pattern_break)
            break_row = tone.effect_x * 10 + tone.effect_y;
        if (tone.effect != extended_command || tone.effect_x != pattern_loop)
            continue;
        if (tone.effect_y == 0) {
            loops.start[channel] = row;
            continue;
        }
        // A count of 0 takes y, and any other count drops by one; play goes back while the count
        // stays above 0. So with y = 2 the looped rows play three times, with counts 2, 1 and then
        // 0.
        if (loops.count[channel] == 0)
            loops.count[channel] = tone.effect_y;
        else
            --loops.count[channel];
        if (loops.count[channel] > 0) {
            back = true;
            back_to = loops.start[channel];
        }
    }
    if (jump >= 0 || break_row >= 0)
        return {true, jump >= 0 ? jump : position + 1, break_row >= 0 && break_row < row_count ? break_row : 0};
    if (back)
        next.row = back_to;
    // The position is left only by running past its last row; the loop counters are made fresh for
    // each entry in play_song_from.
    next.leaves = next.row == row_count;
    if (next.leaves)
        next.row = 0;
    return next;
}

// The first entry and row of a song that played each row, -1 for none.
struct first_plays {
    int entry[position_count][row_count];
    int index[position_count][row_count];
};

// The song loops to the row first played at entry, index: the entry is
// split there unless that is its first row.
int split_for_loop(tracker_song& played, int entry, int index)
{
    // The row already begins its entry, so no split is needed.
    if (index == 0)
        return entry;
    tracker_entry& first = played.entries[static_cast<std::size_t>(entry)];
    auto split = first.rows.begin() + index;
    // The second part starts at the looped-to row, takes the rows from it onward, and goes right
    // after the first; its index becomes the loop entry. The caller stops right after this, so the
    // now-shifted indices in firsts are never read again.
    tracker_entry second{first.position, split->row, std::vector<tracker_row>(split, first.rows.end())};
    first.rows.erase(split, first.rows.end());
    played.entries.insert(played.entries.begin() + entry + 1, second);
    return entry + 1;
}

[[noreturn]] void refuse_endless_entry(int song_number, int position, const std::string& module_path)
{
    refuse(exit_refused, module_path, 0,
           "song " + std::to_string(song_number) + " plays more than " + std::to_string(most_rows_in_entry) +
               " rows at position " + hex_number(position) + " without leaving it, more than a block may hold");
}

tracker_song play_song_from(int song_number, int first_position, int frames_per_second, tracker_songs& found,
                            first_plays& firsts, const std::string& module_path)
{
    // loop_entry 0: a song that ends at song_length, or at a row only an earlier song played,
    // loops to its start.
    tracker_song played{{}, 0, 0};
    // firsts is shared between songs, so it is cleared for each one.
    for (int position = 0; position < position_count; ++position)
        for (int row = 0; row < row_count; ++row)
            firsts.entry[position][row] = -1;
    song_clock clock = start_clock();
    int position = first_position;
    int row = 0;
    while (position < song.song_length) {
        int entry_number = static_cast<int>(played.entries.size());
        // Checked before found.played, so a row this song played itself becomes its loop point.
        if (firsts.entry[position][row] >= 0) {
            played.loop_entry = split_for_loop(played, firsts.entry[position][row], firsts.index[position][row]);
            break;
        }
        if (found.played[position][row])
            break;
        tracker_entry entry{position, row, {}};
        pattern_loops loops{};
        next_step next{false, position, row};
        while (!next.leaves) {
            // Refused before the row that would pass most_rows_in_entry is added.
            if (entry.rows.size() == most_rows_in_entry)
                refuse_endless_entry(song_number, position, module_path);
            // Only the first play of a row is kept, with its index within the entry, so a loop
            // returns to where the row was first heard.
            if (firsts.entry[position][row] < 0) {
                firsts.entry[position][row] = entry_number;
                firsts.index[position][row] = static_cast<int>(entry.rows.size());
            }
            // The pace is set before the row's ticks are counted, so a speed or tempo set on a row
            // already applies to that row.
            set_pace(clock, position, row);
            entry.rows.push_back({row, next_frame(clock)});
            pass_ticks(clock, row_ticks(clock, position, row), frames_per_second);
            next = step_after(position, row, loops);
            row = next.row;
        }
        played.entries.push_back(std::move(entry));
        position = next.position;
    }
    // The end is placed like a row's start, so it comes at least one frame after the last row.
    played.end_frame = next_frame(clock);
    // Rows are marked only once the song is done, so during play found.played holds just the
    // earlier songs.
    for (const tracker_entry& entry : played.entries)
        for (const tracker_row& at : entry.rows)
            found.played[entry.position][at.row] = true;
    return played;
}

bool any_row_played(const tracker_songs& found, int position)
{
    for (int row = 0; row < row_count; ++row)
        if (found.played[position][row])
            return true;
    return false;
}

}  // namespace

std::string hex_number(long long value)
{
    char text[32];
    // At least two upper-case hexadecimal digits after a dollar sign: 14 gives "$0E".
    std::snprintf(text, sizeof text, "$%02llX", value);
    return text;
}

tracker_songs find_tracker_songs(int frames_per_second, const std::string& module_path)
{
    tracker_songs found{};
    found.frames_per_second = frames_per_second;
    // first_plays is allocated on the heap and reused for every song.
    auto firsts = std::make_unique<first_plays>();
    // Positions are taken in order, so each new song starts at the lowest position not yet played.
    for (int position = 0; position < song.song_length; ++position)
        if (!any_row_played(found, position))
            found.songs.push_back(play_song_from(static_cast<int>(found.songs.size()), position, frames_per_second,
                                                 found, *firsts, module_path));
    return found;
}
