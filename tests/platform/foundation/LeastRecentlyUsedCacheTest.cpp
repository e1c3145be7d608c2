/*
 * Checks a cache that keeps each value with a byte size the caller gives, and drops the least
 * recently used entries once the sizes add up to more than the capacity. Each test builds its own
 * cache and inserts with explicit sizes. It reads back through find, which also counts as a use.
 */
#include "platform/foundation/LeastRecentlyUsedCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

using Cache = LeastRecentlyUsedCache<std::string, int>;

// Goes through find, so asking whether a key is kept also makes that key the most recently used.
bool isKept(Cache& cache, const std::string& key) {
    return cache.find(key).has_value();
}

TEST(LeastRecentlyUsedCacheTest, TheLeastRecentlyUsedGoOnceTheBytesPassTheCapacity) {
    Cache cache(100);
    cache.insert("a", 1, 40);
    cache.insert("b", 2, 40);
    EXPECT_EQ(cache.find("a"), 1);  // now more recent than "b"

    cache.insert("c", 3, 20);  // exactly the capacity
    // This find makes "b" the most recent, so the order of use becomes a, c, b.
    EXPECT_TRUE(isKept(cache, "b"));
    cache.insert("d", 4, 1);  // "a" was used before "b" and "c"

    // 40 + 40 + 20 + 1 = 101 passes 100, and dropping "a" alone brings the total down to 61, so
    // the other three stay.
    EXPECT_FALSE(isKept(cache, "a"));
    EXPECT_TRUE(isKept(cache, "b"));
    EXPECT_TRUE(isKept(cache, "c"));
    EXPECT_TRUE(isKept(cache, "d"));
}

TEST(LeastRecentlyUsedCacheTest, InsertingUnderAKeptKeyReplacesItsValueAndItsBytes) {
    Cache cache(100);
    cache.insert("a", 1, 90);
    cache.insert("a", 2, 10);
    cache.insert("b", 3, 90);  // fits only if the first 90 bytes of "a" were given back

    EXPECT_EQ(cache.find("a"), 2);
    EXPECT_EQ(cache.find("b"), 3);
}

TEST(LeastRecentlyUsedCacheTest, AValueLargerThanTheCapacityStaysUntilTheNextComes) {
    Cache cache(100);
    cache.insert("small", 1, 10);
    // 500 passes the capacity on its own, so "small" goes, yet "huge" stays as the only entry.
    cache.insert("huge", 2, 500);
    EXPECT_FALSE(isKept(cache, "small"));
    EXPECT_TRUE(isKept(cache, "huge"));

    cache.insert("small", 1, 10);
    EXPECT_FALSE(isKept(cache, "huge"));
    EXPECT_TRUE(isKept(cache, "small"));
}

TEST(LeastRecentlyUsedCacheTest, ClearingGivesBackEveryByte) {
    Cache cache(100);
    cache.insert("a", 1, 100);
    cache.clear();
    EXPECT_FALSE(isKept(cache, "a"));
    cache.insert("b", 2, 60);
    cache.insert("c", 3, 40);
    EXPECT_TRUE(isKept(cache, "b"));
    EXPECT_TRUE(isKept(cache, "c"));
}

TEST(LeastRecentlyUsedCacheTest, AValueThatLeavesStaysWholeInItsHolder) {
    LeastRecentlyUsedCache<std::string, std::shared_ptr<const std::string>> cache(10);
    cache.insert("a", std::make_shared<const std::string>("pixels"), 10);
    const auto held = cache.find("a");
    cache.insert("b", std::make_shared<const std::string>("other"), 10);

    EXPECT_FALSE(cache.find("a"));
    ASSERT_TRUE(held);
    EXPECT_EQ(**held, "pixels");
}

}  // namespace
