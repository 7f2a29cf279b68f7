// The converter's message kinds: each named once, each of a severity; what a
// run noted, and what the module reader says printed and noted as its kind.

#include "tonewright/console.h"
#include "tonewright/message_kinds.h"
#include "tonewright/run_end.h"
#include "tracker/reading_report.h"

#include <gtest/gtest.h>

#include <iterator>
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
    EXPECT_STREQ(severity_name(message_kinds[message_of(reading_ends_early)].severity), "caution");
}

// Programs that read the kinds know them by name; the names of the refusals
// of modules stand in their order.
TEST(MessageKinds, AnotherTrackersFormatIsAnErrorOfItsOwnAfterTheLongerHeader)
{
    EXPECT_STREQ(message_kinds[message_of(reading_longer_header)].name, "longer-header");
    EXPECT_STREQ(message_kinds[message_of(reading_longer_header) + 1].name, "other-format");
    EXPECT_STREQ(severity_name(message_kinds[message_of(reading_other_format)].severity), "error");
}

// What the module reader says (tracker/reading_report.h) Tonewright prints
// as a line with its mark, noted under the kind of its name: each refusal of
// a module an error that ends the run with status 65, each caution a caution.
TEST(MessageKinds, WhatTheReaderSaysIsPrintedWithItsMarkAndNotedByKind)
{
    struct case_row {
        reading_message what;
        const char* kind;
    };
    const case_row cases[] = {
        {reading_song_too_long, "song-too-long"},
        {reading_pattern_beyond_model, "pattern-beyond-model"},
        {reading_channel_count, "channel-count"},
        {reading_longer_header, "longer-header"},
        {reading_other_format, "other-format"},
        {reading_unknown_tracker_id, "unknown-tracker-id"},
        {reading_ends_early, "ends-early"},
        {reading_more_than_one_loop, "more-than-one-loop"},
        {reading_loop_beyond_song, "loop-beyond-song"},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(reading_message_count));
    short_string words;
    clear(words);
    append(words, "the words");
    for (const case_row& test : cases) {
        message_kind kind = message_of(test.what);
        EXPECT_STREQ(message_kinds[kind].name, test.kind);
        bool refusal = message_kinds[kind].severity == severity_error;
        ::testing::internal::CaptureStdout();
        open_console();
        forget_messages();
        int status = 0;
        try {
            if (refusal)
                report_refusal(test.what, words);
            else
                report_caution(test.what, words);
        } catch (const run_ended& end) {
            status = end.status;
        }
        std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, refusal ? " >> Error: the words\n" : " >> Caution: the words\n") << test.what;
        EXPECT_EQ(status, refusal ? 65 : 0) << test.what;
        EXPECT_TRUE(message_was_printed(kind)) << test.what;
        EXPECT_STREQ(refusal_reason(), refusal ? " >> Error: the words" : "") << test.what;
        EXPECT_EQ(refusal, test.what < reading_unknown_tracker_id) << test.what;
    }
    forget_messages();
    EXPECT_FALSE(message_was_printed(message_of(reading_ends_early)));
}

}  // namespace
