#pragma once
// Exit statuses of the converter beyond the I/O error numbers, which a failed
// file or console operation uses as its status (see io_failure.h).

constexpr int exit_complete = 0;
constexpr int exit_usage = 1;
constexpr int exit_module_refused = 65;      // beyond the song model, or not four channels
constexpr int exit_output_refused = 73;  // an output name is the input file itself, or leaves its folder
