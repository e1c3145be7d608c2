/*
 * Checks number formatting and parsing with a locale's separators: rounding to a fraction digit
 * limit, optional grouping, and strict reading of whole strings.
 */
#include "platform/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds a formatter for one locale; grouping is off unless asked for, so most cases print no
// thousands separators.
NumberFormatter formatter(const std::string& identifier, int fractionDigits, bool grouping = false) {
    NumberFormatter numbers(Locale::withIdentifier(identifier));
    numbers.setMaximumFractionDigits(fractionDigits);
    numbers.setUsesGroupingSeparator(grouping);
    return numbers;
}

TEST(NumberFormatterTest, RoundsHalfToEvenWithTheLocalesSeparators) {
    struct Case {
        std::string identifier;
        double number;
        int fractionDigits;
        bool grouping;
        std::string expected;
    };
    // Ties go to the even digit (2.5 gives 2, 3.5 gives 4), and trailing zeros are left off, so
    // 12.0 with three digits prints "12".
    const std::vector<Case> cases{
        {"en_US", 250.25, 1, false, "250.2"},
        {"en_US", 250.35, 1, false, "250.4"},
        {"en_US", 2.5, 0, false, "2"},
        {"en_US", 3.5, 0, false, "4"},
        {"de_DE", 1234.5678, 3, false, "1234,568"},
        {"de_DE", 1234.5, 3, true, "1.234,5"},
        {"en_US", 1234567.0, 0, true, "1,234,567"},
        {"en_US", 12.0, 3, false, "12"},
        {"ar_EG", 12.75, 1, false, "12.8"},
        {"fa_IR", 3.25, 1, false, "3.2"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(
            formatter(each.identifier, each.fractionDigits, each.grouping).stringFromNumber(each.number),
            each.expected)
            << each.identifier << " " << each.number;
    }
}

TEST(NumberFormatterTest, ReadsOnlyWholeNumbersOfItsLocale) {
    EXPECT_EQ(formatter("de_DE", 3).numberFromString("12,5"), 12.5);
    EXPECT_EQ(formatter("en_US", 3).numberFromString("12.5"), 12.5);
    EXPECT_EQ(formatter("en_US", 3).numberFromString("-0.25"), -0.25);
    // The text must be a number as a whole: trailing units, letters, inner spaces and the empty
    // string all give nothing.
    for (const std::string text : {"", "12,5kg", "abc", "1 2"}) {
        EXPECT_EQ(formatter("de_DE", 3).numberFromString(text), std::nullopt) << text;
    }
}

}  // namespace
