/*
 * Checks the shared web image cache against a loopback HTTP server. It covers downloading
 * pictures, keeping them in memory and on disk, expiring them by age, and turning non-pictures
 * into errors. Each test starts from a fresh installation with an empty memory cache and a maximum
 * age of 3000000 clock units. The banner handler counts its requests, so a test can tell a cache
 * hit from a new fetch. download() starts a request and drains the main run loop, so the
 * completion has run before the result is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "LoopbackServer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/services/WebImageCache.h"
#include "support/TestEnvironment.h"

namespace {

using platform::WebImageCache;

class WebImageCacheTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        cache().clearMemory();
        // The first test advances the clock by exactly this amount and then by one more, so a
        // picture whose age equals the limit must still count as fresh.
        cache().setMaxCacheAge(3000000);
        const platform::Data png = platform::Image::filled(platform::Color{1, 0, 0, 1}, {2, 3}).pngData();
        loopback_.server().Get("/banner.png",
                               [this, png](const httplib::Request&, httplib::Response& response) {
                                   // Atomic because the server's handler threads and the test
                                   // thread both touch the count.
                                   ++requests_;
                                   response.set_content(std::string(png.begin(), png.end()), "image/png");
                               });
        loopback_.server().Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html></html>", "text/html");
        });
    }

    static WebImageCache& cache() { return WebImageCache::sharedImageCache(); }

    struct Result {
        std::optional<platform::Image> image;
        std::optional<std::string> error;
    };

    Result download(const std::string& path) {
        Result result;
        cache().downloadImageWithURL(loopback_.url(path), [&result](std::optional<platform::Image> image,
                                                                    std::optional<std::string> error) {
            EXPECT_TRUE(platform::RunLoop::main().isMainThread());
            result = {std::move(image), std::move(error)};
        });
        // The completion is delivered through the main run loop, so draining it here is what fills
        // in the Result before the caller reads it.
        platform::RunLoop::main().runUntilIdle();
        return result;
    }

    LoopbackServer loopback_;
    std::atomic<int> requests_{0};
};

TEST_F(WebImageCacheTest, ADownloadedPictureIsKeptUntilItIsOlderThanTheMaximumAge) {
    const auto first = download("/banner.png");
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->pixelWidth(), 2);
    EXPECT_TRUE(cache().diskImageExistsWithKey(loopback_.url("/banner.png")));

    platform::Clock::advance(3000000);
    // Dropping the memory copy forces the next download to read from disk. The request count
    // staying at 1 shows that the disk entry was still valid at the limit.
    cache().clearMemory();
    EXPECT_TRUE(download("/banner.png").image);
    EXPECT_EQ(requests_, 1);

    platform::Clock::advance(1);
    // One unit past the limit, the entry counts as gone and its file has been removed, so the next
    // download fetches again and the count reaches 2.
    EXPECT_FALSE(cache().diskImageExistsWithKey(loopback_.url("/banner.png")));
    EXPECT_FALSE(std::filesystem::exists(cache().cachePathForKey(loopback_.url("/banner.png"))));
    EXPECT_TRUE(download("/banner.png").image);
    EXPECT_EQ(requests_, 2);
}

TEST_F(WebImageCacheTest, WhatIsNoPictureIsAnErrorAndNotKept) {
    for (const char* path : {"/page.html", "/missing.png"}) {
        const auto result = download(path);
        EXPECT_FALSE(result.image) << path;
        EXPECT_TRUE(result.error) << path;
        EXPECT_FALSE(cache().diskImageExistsWithKey(loopback_.url(path))) << path;
    }
}

TEST_F(WebImageCacheTest, ClearingTheDiskForgetsEveryPicture) {
    ASSERT_TRUE(download("/banner.png").image);
    cache().clearDisk();
    cache().clearMemory();
    EXPECT_FALSE(cache().imageFromCacheForKey(loopback_.url("/banner.png")));
    // The cache folder must be left with no files at all, not just without this key.
    EXPECT_TRUE(std::filesystem::is_empty(cache().folder()));
}

}  // namespace
