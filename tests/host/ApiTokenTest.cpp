/*
 * Tests that ApiToken::random() yields 64 lower-case hex characters that differ between calls, and
 * that matches() accepts only the exact token text, with an empty token matching nothing.
 */
#include "host/ApiToken.h"

#include <gtest/gtest.h>

TEST(ApiTokenTest, RandomTokensAreDistinctLowerCaseHexOf32Bytes) {
    const ApiToken first = ApiToken::random();
    const ApiToken second = ApiToken::random();
    EXPECT_EQ(first.text().size(), 64u);
    EXPECT_EQ(first.text().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first.text(), second.text());
}

TEST(ApiTokenTest, MatchesOnlyTheWholeToken) {
    const ApiToken token("0123abcd");
    EXPECT_TRUE(token.matches("0123abcd"));
    for (const char* other : {"", "0123abc", "0123abcde", "0123ABCD", "1123abcd", "0123abcc"}) {
        EXPECT_FALSE(token.matches(other)) << other;
    }
}

TEST(ApiTokenTest, AnEmptyTokenMatchesNothing) {
    EXPECT_FALSE(ApiToken("").matches(""));
}
