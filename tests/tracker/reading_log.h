#pragma once
// The reading's reports as the tracker's tests define them
// (tracker/reading_report.h): each report is a line of one log, and a
// refusal or a failed operation throws what it says, so a test sees what the
// reader said without any program's console.

#include "tracker/reading_report.h"

#include <string>

namespace reading_log {

// "reading <path>", each step, "caution <kind>: <words>", "refused <kind>: <words>",
// "failed <error> <operation>: <path>"; one a line. The patterns say nothing.
extern std::string text;

// What a refusal or a failed operation throws.
struct ended {
    int error_number;  // 0 for a refusal
    std::string line;  // as in the log
};

}  // namespace reading_log
