// The converter's message kinds: each named once, each of a severity; what a
// run noted, and a quiet console that writes nothing but notes all the same
// (as Toneproof reads modules).

#include "console.h"
#include "io_failure.h"
#include "message_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(MessageKinds, EachKindHasANameOfItsOwnAndASeverity)
{
    std::set<std::string> names;
    for (const message_kind_entry& kind : message_kinds) {
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_TRUE(std::set<std::string>({"caution", "warning", "error"}).count(severity_name(kind.severity)))
            << kind.name;
    }
    EXPECT_STREQ(severity_name(message_kinds[message_too_low].severity), "warning");
    EXPECT_STREQ(severity_name(message_kinds[message_ends_early].severity), "caution");
}

// Programs that read the kinds know them by name; the names of the refusals
// of modules stand in their order.
TEST(MessageKinds, AnotherTrackersFormatIsAnErrorOfItsOwnAfterTheLongerHeader)
{
    EXPECT_STREQ(message_kinds[message_longer_header].name, "longer-header");
    EXPECT_STREQ(message_kinds[message_longer_header + 1].name, "other-format");
    EXPECT_STREQ(severity_name(message_kinds[message_other_format].severity), "error");
}

TEST(MessageKinds, AQuietConsoleWritesNothingAndNotesTheMessages)
{
    ::testing::internal::CaptureStdout();
    open_quiet_console();
    forget_messages();
    console_write("progress");
    print_message(message_too_low, "a warning");
    print_message(message_channel_count, " >> Error: the reason");
    print_failure_report(failure_report{"Runtime error 2 at $00000001", "song.mod", "No such file", ""});
    std::string printed = ::testing::internal::GetCapturedStdout();
    open_console();
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(message_was_printed(message_too_low));
    EXPECT_TRUE(message_was_printed(message_channel_count));
    EXPECT_FALSE(message_was_printed(message_lost));
    EXPECT_STREQ(refusal_reason(), " >> Error: the reason");
    forget_messages();
    EXPECT_FALSE(message_was_printed(message_too_low));
    EXPECT_STREQ(refusal_reason(), "");
}

}  // namespace
