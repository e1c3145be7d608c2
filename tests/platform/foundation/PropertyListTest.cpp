/*
 * Checks that a binary property list written by libplist reads back with keyed-archive object
 * references as plain integers and a 64-bit unsigned value as its signed counterpart, and that XML
 * output writes a negative integer as it is.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>

#include "platform/foundation/PropertyList.h"

namespace {

// A binary property list as another program writes it, with a keyed archive's object reference.
std::string binaryWithReference(std::uint64_t reference) {
    plist_t dictionary = plist_new_dict();
    plist_dict_set_item(dictionary, "root", plist_new_uid(reference));
    // -5 stored as unsigned becomes 2^64 − 5, so reading it back as -5 needs the bits to be taken
    // as a signed 64-bit value.
    plist_dict_set_item(dictionary, "offset", plist_new_uint(static_cast<std::uint64_t>(std::int64_t{-5})));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(dictionary, &bytes, &length);
    std::string binary(bytes, length);
    std::free(bytes);
    plist_free(dictionary);
    return binary;
}

TEST(PropertyListTest, ReadsObjectReferencesAndNegativeIntegers) {
    const auto value = platform::PropertyList::valueFromBytes(binaryWithReference(7));
    ASSERT_TRUE(value && value->isDictionary());
    EXPECT_EQ(value->asDictionary()->at("root").integerValue(), 7);
    EXPECT_EQ(value->asDictionary()->at("offset").integerValue(), -5);
    const auto xml = platform::PropertyList::xmlFromValue(platform::Value(platform::Dictionary{{"n", -5}}));
    EXPECT_NE(xml.find("<integer>-5</integer>"), std::string::npos);
}

}  // namespace
