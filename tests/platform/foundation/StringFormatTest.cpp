/*
 * Checks stringWithFormat against a table: %@ takes the next argument and %n$@ the n-th, a missing
 * argument gives empty text, %% gives one %, and anything else stays as written.
 */
#include "platform/foundation/StringFormat.h"

#include <gtest/gtest.h>

using platform::stringWithFormat;

namespace {

TEST(StringFormatTest, FillsTextPlaceholdersAndLeavesEverythingElseAsWritten) {
    struct Case {
        const char* format;
        std::vector<std::string> arguments;
        const char* expected;
    };
    // In "%3$@|%@" the third argument is missing and the plain %@ still takes the first, so
    // positional placeholders leave the sequential count alone.
    const std::vector<Case> cases = {
        {"%@: %@ + %@", {"Monday", "Chest", "Biceps"}, "Monday: Chest + Biceps"},
        {"%2$@ %1$@", {"Tag", "1"}, "1 Tag"},
        {"%@ and %@", {"one"}, "one and "},
        {"%3$@|%@", {"a"}, "|a"},
        {"%d %s %n %x %1$d", {"a"}, "%d %s %n %x %1$d"},
        {"100%% sure, 50%", {}, "100% sure, 50%"},
        {"%0$@ %@", {"a"}, "%0$@ a"},
        {"trailing %", {}, "trailing %"},
        {"no placeholders", {"unused"}, "no placeholders"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(stringWithFormat(entry.format, entry.arguments), entry.expected) << entry.format;
    }
}

}  // namespace
