// Blobfold's refusals: each kind named once, an error; a run notes the kind
// and the line that says why, and the next run starts without them.

#include "blobfold/message_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(BlobfoldRefusals, EachKindHasANameOfItsOwnAndIsAnError)
{
    std::set<std::string> names;
    for (const message_kind_entry& kind : message_kinds) {
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_STREQ(severity_name(kind.severity), "error") << kind.name;
    }
}

TEST(BlobfoldRefusals, TheLineThatSaysWhyIsNotedUntilTheNextRun)
{
    ::testing::internal::CaptureStdout();
    forget_messages();
    print_message(message_listing_not_text, "Listing file is not text (it holds a NUL byte): fx.bin");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Listing file is not text (it holds a NUL byte): fx.bin\n");
    EXPECT_TRUE(message_was_printed(message_listing_not_text));
    EXPECT_FALSE(message_was_printed(message_invalid_label));
    EXPECT_STREQ(refusal_reason(), "Listing file is not text (it holds a NUL byte): fx.bin");
    forget_messages();
    EXPECT_FALSE(message_was_printed(message_listing_not_text));
    EXPECT_STREQ(refusal_reason(), "");
}

}  // namespace
