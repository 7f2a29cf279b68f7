#pragma once
// Modules for the tests of songs as the tracker plays them: an order list and
// the few cells that matter (notes, F, D, B, E6x, EEx), every other cell empty.

#include "tests/module_builder.h"

#include <algorithm>
#include <vector>

namespace song_modules {

namespace mb = module_builder;

struct placed {
    int pattern;
    int row;
    int channel;
    mb::cell cell;
};

inline mb::cell effect(int command, int parameter)
{
    return {0, 0, command, parameter};
}

// A note without an instrument: a plain note to the driver; 36 is C-4.
inline mb::cell note(int note_index)
{
    return {0, mb::period_of(note_index), 0, 0};
}

// A module playing the order given, with patterns 0 to the highest the order
// or the cells name.
inline mb::module module_of(const std::vector<int>& order, const std::vector<placed>& cells)
{
    mb::module module;
    module.song_length = static_cast<int>(order.size());
    module.order = order;
    int patterns = 1;
    for (int pattern : order)
        patterns = std::max(patterns, pattern + 1);
    for (const placed& at : cells)
        patterns = std::max(patterns, at.pattern + 1);
    module.patterns.assign(static_cast<std::size_t>(patterns), mb::empty_pattern());
    for (const placed& at : cells)
        mb::set_cell(module, at.pattern, at.row, at.channel, at.cell);
    return module;
}

}  // namespace song_modules
