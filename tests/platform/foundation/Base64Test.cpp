/*
 * Checks the Base64 encoder and decoders in three ways: against fixed vectors, with the URL-safe
 * alphabet and optional padding, and on a round trip of all 256 byte values. It also checks that
 * the decoder skips white space but refuses malformed text. Each test compares encoded text with
 * the expected string and decoded bytes with the original; a refused decode is an empty optional,
 * which EXPECT_FALSE checks.
 */
#include "platform/foundation/Base64.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

Data bytesOf(const std::string& text) {
    return Data(text.begin(), text.end());
}

TEST(Base64Test, EncodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors{
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::encode(bytesOf(plain)), encoded);
        // The streamed text names the vector in a failure message, since the loop would otherwise
        // hide which one broke.
        EXPECT_EQ(Base64::decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64Test, UrlSafeAlphabetWithAndWithoutPadding) {
    // These bytes encode to '+' and '/' in the standard alphabet, so the same input shows where
    // the URL-safe '-' and '_' take their place.
    const Data bytes{0xfb, 0xff, 0xbf, 0x01};
    EXPECT_EQ(Base64::encode(bytes), "+/+/AQ==");
    EXPECT_EQ(Base64::encodeURLSafe(bytes, true), "-_-_AQ==");
    EXPECT_EQ(Base64::encodeURLSafe(bytes, false), "-_-_AQ");
    EXPECT_EQ(Base64::decodeURLSafe("-_-_AQ"), bytes);
    EXPECT_EQ(Base64::decodeURLSafe("-_-_AQ=="), bytes);
    // Each decoder refuses the other alphabet's characters rather than mapping them.
    EXPECT_FALSE(Base64::decodeURLSafe("+/+/AQ=="));
    EXPECT_FALSE(Base64::decode("-_-_AQ=="));
}

TEST(Base64Test, EveryByteRoundTrips) {
    Data bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    EXPECT_EQ(Base64::decode(Base64::encode(bytes)), bytes);
    EXPECT_EQ(Base64::decodeURLSafe(Base64::encodeURLSafe(bytes, false)), bytes);
}

TEST(Base64Test, DecodingSkipsWhiteSpaceAndRefusesMalformedText) {
    EXPECT_EQ(Base64::decode("Zm9v\r\nYmFy\n"), bytesOf("foobar"));
    EXPECT_EQ(Base64::decode(" Zm9v YmE= "), bytesOf("fooba"));
    EXPECT_EQ(Base64::decodeURLSafe("Zm9v\nYg"), bytesOf("foob"));
    // Standard decoding needs padding: "Zg" fails here, though unpadded URL-safe text decodes.
    // Both decoders refuse partial, excess or misplaced padding and data after it.
    for (const std::string malformed :
         {"Zm9v!", "Zg", "Zg=", "Z", "Zm9vY", "=Zg=", "Zg==Zg==", "Zg===", "Zm9v="}) {
        EXPECT_FALSE(Base64::decode(malformed)) << malformed;
    }
    for (const std::string malformed : {"Z", "Zg=", "Zm9vY", "Zg===", "Zg==Zg"}) {
        EXPECT_FALSE(Base64::decodeURLSafe(malformed)) << malformed;
    }
}

}  // namespace
