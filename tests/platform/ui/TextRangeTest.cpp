/*
 * Checks that TextRange::changeBetween finds the smallest range of the old text to replace and the
 * text to put there. It also checks that TextRange::replacing with those two gives back the new
 * text.
 */
#include "platform/ui/TextRange.h"

#include <gtest/gtest.h>

using namespace platform;

struct TextChange {
    std::string name;
    std::string before;
    std::string after;
    TextRange range;
    std::string replacement;
};

// Lets gtest name a case by its name field when it reports it.
void PrintTo(const TextChange& change, std::ostream* out) {
    *out << change.name;
}

class TextRangeChangeTest : public ::testing::TestWithParam<TextChange> {};

TEST_P(TextRangeChangeTest, FindsTheSmallestEditAndReplaysIt) {
    const TextChange& change = GetParam();
    std::string replacement;
    TextRange range = TextRange::changeBetween(change.before, change.after, replacement);
    EXPECT_EQ(range, change.range);
    EXPECT_EQ(replacement, change.replacement);
    EXPECT_EQ(TextRange::replacing(change.before, range, replacement), change.after);
}

// Ranges are a start and a length, so "123" to "13" replaces {1, 1} with nothing. For "aaa" to
// "aa" the common prefix is matched first, so the last character is the one removed. The multibyte
// case replaces both bytes from 0.
INSTANTIATE_TEST_SUITE_P(
    Edits, TextRangeChangeTest,
    ::testing::Values(TextChange{"TypingAtTheEnd", "12", "123", {2, 0}, "3"},
                      TextChange{"DeletingInside", "123", "13", {1, 1}, ""},
                      TextChange{"PastingIntoEmpty", "", "abc", {0, 0}, "abc"},
                      TextChange{"RepeatedCharacters", "aaa", "aa", {2, 1}, ""},
                      TextChange{"ReplacingOne", "5,5", "5.5", {1, 1}, "."},
                      TextChange{"WholeMultibyteCharacter", "\xC3\xA4", "\xC3\xB6", {0, 2}, "\xC3\xB6"}),
    [](const ::testing::TestParamInfo<TextChange>& info) { return info.param.name; });

TEST(TextRangeTest, ReplacingClampsARangeOutsideTheText) {
    // Start 5 lies past the two characters of "ab", so the range is clamped and "c" is appended.
    EXPECT_EQ(TextRange::replacing("ab", {5, 3}, "c"), "abc");
}
