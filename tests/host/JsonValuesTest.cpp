/*
 * Tests that JsonValues turns parsed JSON into platform values: an object becomes a Dictionary
 * with each member converted by kind, and anything other than an object is refused at the top with
 * std::invalid_argument.
 */
#include "host/JsonValues.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using platform::Value;

TEST(JsonValuesTest, ConvertsEveryKindOfJsonValue) {
    const json input = json::parse(R"({"flag":true,"count":3,"big":5000000000,"weight":72.5,"name":"Legs",
                                       "sets":[1,"two"],"nested":{"a":1},"gone":null})");
    // The null under "gone" has no entry here, so a null member of an object is dropped; 3 is
    // expected as Value(3) and 5000000000, beyond 32 bits, as Value(5000000000LL).
    const platform::Dictionary expected = {
        {"flag", Value(true)},
        {"count", Value(3)},
        {"big", Value(5000000000LL)},
        {"weight", Value(72.5)},
        {"name", Value("Legs")},
        {"sets", Value(platform::List{Value(1), Value("two")})},
        {"nested", Value(platform::Dictionary{{"a", Value(1)}})},
    };
    EXPECT_EQ(JsonValues::dictionary(input), expected);
}

TEST(JsonValuesTest, RefusesWhatIsNoDictionary) {
    EXPECT_THROW(JsonValues::dictionary(json::array({1})), std::invalid_argument);
    EXPECT_THROW(JsonValues::dictionary("text"), std::invalid_argument);
    // A bare null, or a null inside a list, is refused, unlike a null member of an object.
    EXPECT_THROW(JsonValues::value(nullptr), std::invalid_argument);
    EXPECT_THROW(JsonValues::value(json::array({nullptr})), std::invalid_argument);
}
