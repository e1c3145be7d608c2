/*
 * Pins down TrimmingZero's text forms of numbers: stringByTrimmingZero keeps at most three
 * fraction digits, drops trailing zeros and writes the current locale's separator, while
 * stringByTrimmingZeroIndex rounds to a given number of digits, half to even.
 */
#include "core/TrimmingZero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Locale.h"
#include "support/TestEnvironment.h"

namespace {

class TrimmingZeroTest : public FreshInstallation {};

TEST_F(TrimmingZeroTest, KeepsAtMostThreeFractionDigitsWithoutTrailingZeros) {
    struct Case {
        const char* locale;
        std::string text;
        std::string expected;
    };
    // 0.0625 and 0.0635 both end in 5 and round to the even digit, and "-0.0001" gives "0" with no
    // sign. In en_US the comma of "12,5" ends the number, while de_DE reads either separator.
    const std::vector<Case> cases = {
        {"en_US", "80.000000", "80"}, {"en_US", "0.0625", "0.062"},      {"en_US", "0.0635", "0.064"},
        {"en_US", "12.3", "12.3"},    {"en_US", "176.369810", "176.37"}, {"en_US", "1234567", "1234567"},
        {"en_US", "-2.50", "-2.5"},   {"en_US", "-0.0001", "0"},         {"en_US", "abc", "0"},
        {"en_US", "", "0"},           {"en_US", "12,5", "12"},           {"de_DE", "12.5", "12,5"},
        {"de_DE", "12,5", "12,5"},    {"de_DE", "1234,5", "1234,5"},     {"de_DE", "80.000000", "80"},
    };
    for (const Case& c : cases) {
        platform::Locale::setCurrent(platform::Locale::withIdentifier(c.locale));
        EXPECT_EQ(TrimmingZero::stringByTrimmingZero(c.text), c.expected)
            << c.locale << " '" << c.text << "'";
    }
}

TEST_F(TrimmingZeroTest, RoundsHalfToEvenAtTheLastKeptDigit) {
    struct Case {
        std::string text;
        int fractionDigits;
        std::string expected;
    };
    // A negative count keeps no digits, and "0.1" to 20 digits shows the value as held in single
    // precision.
    const std::vector<Case> cases = {
        {"2.5", 0, "2"},    {"3.5", 0, "4"},    {"-2.5", 0, "-2"},
        {"0.25", 1, "0.2"}, {"0.75", 1, "0.8"}, {"2.375", 2, "2.38"},
        {"1.5", 5, "1.5"},  {"7.25", -1, "7"},  {"0.1", 20, "0.10000000149011611938"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimmingZero::stringByTrimmingZeroIndex(c.text, c.fractionDigits), c.expected)
            << c.text << " to " << c.fractionDigits;
    }
}

TEST_F(TrimmingZeroTest, ALoneDashStaysAsItIs) {
    for (const std::string dash : {" - ", "-", "\t-  "}) {
        EXPECT_EQ(TrimmingZero::stringByTrimmingZero(dash), dash);
        EXPECT_EQ(TrimmingZero::stringByTrimmingZeroIndex(dash, 1), dash);
    }
    // Two dashes are no lone dash; they are read as a number and give 0.
    EXPECT_EQ(TrimmingZero::stringByTrimmingZero("--"), "0");
}

}  // namespace
