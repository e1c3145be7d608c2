/*
 * Checks how a Value reads as bool, integer, double and text across numbers, texts and other
 * kinds. A further test covers doubles too large or undefined for an integer being bounded when
 * read as one.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

struct Reading {
    Value value;
    bool boolValue;
    std::int64_t integerValue;
    double doubleValue;
    std::optional<std::string> stringValue;
};

TEST(ValueTest, ReadsNumbersAndTextsLikeThePlatform) {
    // Doubles truncate toward zero, so 2.5 gives 2 and −2.9 gives −2, while 30.0 reads as the text
    // "30". Texts parse a leading number after spaces, so " 12.75kg" gives 12 and 12.75, and "YES"
    // and "true" are true yet read as integer 0. A 20-digit text bounds the integer at the int64
    // maximum while the double is 1e20. Dates, lists and data have no text and read as false and
    // 0.
    const std::vector<Reading> readings{
        {Value(true), true, 1, 1, "1"},
        {Value(false), false, 0, 0, "0"},
        {Value(30), true, 30, 30, "30"},
        {Value(-7), true, -7, -7, "-7"},
        {Value(2.5), true, 2, 2.5, "2.5"},
        {Value(-2.9), true, -2, -2.9, "-2.9"},
        {Value(30.0), true, 30, 30, "30"},
        {Value(0.0), false, 0, 0, "0"},
        {Value("YES"), true, 0, 0, "YES"},
        {Value("true"), true, 0, 0, "true"},
        {Value("NO"), false, 0, 0, "NO"},
        {Value("false"), false, 0, 0, "false"},
        {Value(" 12.75kg"), true, 12, 12.75, " 12.75kg"},
        {Value("-003"), true, -3, -3, "-003"},
        {Value("0"), false, 0, 0, "0"},
        {Value(""), false, 0, 0, ""},
        {Value("99999999999999999999"), true, std::numeric_limits<std::int64_t>::max(), 1e20,
         "99999999999999999999"},
        {Value(Date{5}), false, 0, 0, std::nullopt},
        {Value(List{Value(1)}), false, 0, 0, std::nullopt},
        {Value(Data{1, 2}), false, 0, 0, std::nullopt},
    };
    for (const auto& reading : readings) {
        const std::string shown = reading.value.stringValue().value_or("(no text)");
        EXPECT_EQ(reading.value.boolValue(), reading.boolValue) << shown;
        EXPECT_EQ(reading.value.integerValue(), reading.integerValue) << shown;
        EXPECT_DOUBLE_EQ(reading.value.doubleValue(), reading.doubleValue) << shown;
        EXPECT_EQ(reading.value.stringValue(), reading.stringValue) << shown;
    }
}

// ±1e300 bound to the int64 maximum and minimum, and NaN reads as 0.
TEST(ValueTest, HugeAndUndefinedDoublesReadAsBoundedIntegers) {
    EXPECT_EQ(Value(1e300).integerValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value(-1e300).integerValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).integerValue(), 0);
}

}  // namespace
