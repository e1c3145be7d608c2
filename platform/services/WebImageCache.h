#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace platform {

// Pictures downloaded from web addresses, kept in memory and in Caches/WebImages under a hash
// of the address. A file older than the maximum age counts as missing and is removed when met.
// Safe to use from any thread.
class WebImageCache {
public:
    using Completion = std::function<void(std::optional<Image>, std::optional<std::string> error)>;
    static constexpr double kDefaultMaxCacheAge = 7 * 24 * 3600;

    static WebImageCache& sharedImageCache();

    void setMaxCacheAge(double seconds);
    double maxCacheAge() const;

    bool diskImageExistsWithKey(const std::string& url);
    std::optional<Image> imageFromCacheForKey(const std::string& url);
    // False when the data is no picture.
    bool storeImageData(const Data& data, const std::string& url);
    void clearMemory();
    void clearDisk();

    // The cached picture, else a download through the HTTP client on a background queue. The
    // completion runs on the main thread.
    void downloadImageWithURL(const std::string& url, Completion completion);

    std::filesystem::path folder() const;
    std::filesystem::path cachePathForKey(const std::string& url) const;

private:
    WebImageCache() = default;
    bool isFresh(const std::filesystem::path& file) const;

    mutable std::mutex mutex_;
    double maxCacheAge_ = kDefaultMaxCacheAge;
    std::map<std::string, Image> memory_;
};

}  // namespace platform
