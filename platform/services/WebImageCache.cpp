/*
 * Caches downloaded pictures on disk under a hash of their address, and keeps decoded copies in a
 * memory map keyed by the address. Every read first checks the file's age: a stale file is deleted
 * together with its memory entry, so a memory copy is served only while its file is fresh.
 * Downloads run on a global queue, store the bytes through storeImageData, and read them back
 * through the cache before the completion is posted to the main queue. The mutex guards the
 * maximum age and the memory map; file work runs outside it.
 */
#include "platform/services/WebImageCache.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/services/HTTPClient.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits: stable across runs and builds.
std::string hashOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char byte : text) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    // Sixteen lowercase hex digits plus the terminator fill the buffer exactly, and the result
    // names the cache file.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Turns a Date's seconds since 1970 into a file time by way of system_clock. dateOfFileTime
// reverses it, so writing a file and checking its age use the same scale.
fs::file_time_type fileTime(Date date) {
    const auto since1970 = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(date.secondsSince1970));
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(since1970));
}

Date dateOfFileTime(fs::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    return Date{std::chrono::duration<double>(system.time_since_epoch()).count()};
}

}  // namespace

WebImageCache& WebImageCache::sharedImageCache() {
    static WebImageCache cache;
    return cache;
}

void WebImageCache::setMaxCacheAge(double seconds) {
    std::lock_guard lock(mutex_);
    maxCacheAge_ = seconds;
}

double WebImageCache::maxCacheAge() const {
    std::lock_guard lock(mutex_);
    return maxCacheAge_;
}

fs::path WebImageCache::folder() const {
    const fs::path folder = FileLocations::caches() / "WebImages";
    std::error_code ignored;
    // Created on every call so that writes do not fail for a missing folder. A creation error is
    // ignored and shows up later as a failed read or write.
    fs::create_directories(folder, ignored);
    return folder;
}

fs::path WebImageCache::cachePathForKey(const std::string& url) const {
    return folder() / hashOf(url);
}

bool WebImageCache::isFresh(const fs::path& file) const {
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    // A file whose time cannot be read counts as stale. With the default age of 604800 seconds, a
    // file written 604801 seconds ago is stale.
    return !error && Clock::now().secondsSince(dateOfFileTime(written)) <= maxCacheAge();
}

bool WebImageCache::diskImageExistsWithKey(const std::string& url) {
    const fs::path file = cachePathForKey(url);
    std::error_code error;
    if (!fs::exists(file, error)) {
        return false;
    }
    if (!isFresh(file)) {
        fs::remove(file, error);
        std::lock_guard lock(mutex_);
        memory_.erase(url);
        return false;
    }
    return true;
}

std::optional<Image> WebImageCache::imageFromCacheForKey(const std::string& url) {
    if (!diskImageExistsWithKey(url)) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(mutex_);
        // Reached only once the file has passed the age check above.
        if (const auto found = memory_.find(url); found != memory_.end()) {
            return found->second;
        }
    }
    const auto data = FileContents::read(cachePathForKey(url));
    auto image = data ? Image::decode(*data) : std::nullopt;
    if (image) {
        std::lock_guard lock(mutex_);
        memory_.insert_or_assign(url, *image);
    }
    return image;
}

bool WebImageCache::storeImageData(const Data& data, const std::string& url) {
    const auto image = Image::decode(data);
    if (!image) {
        return false;
    }
    const bool stored = FileContents::replace(cachePathForKey(url), [&data](const fs::path& temporary) {
        if (!FileContents::write(temporary,
                                 std::string_view(reinterpret_cast<const char*>(data.data()), data.size()))) {
            return false;
        }
        std::error_code error;
        // Stamps the file with Clock::now(), the same clock isFresh measures against. If this
        // fails, the file keeps the time of the actual write.
        fs::last_write_time(temporary, fileTime(Clock::now()), error);
        return true;
    });
    if (!stored) {
        return false;
    }
    std::lock_guard lock(mutex_);
    memory_.insert_or_assign(url, *image);
    return true;
}

void WebImageCache::clearMemory() {
    std::lock_guard lock(mutex_);
    memory_.clear();
}

void WebImageCache::clearDisk() {
    std::error_code error;
    // Removes every file in the folder and ignores errors. The memory map is left as it is, but
    // imageFromCacheForKey will not serve it, because the disk check fails first.
    for (const auto& entry : fs::directory_iterator(folder(), error)) {
        fs::remove(entry.path(), error);
    }
}

void WebImageCache::downloadImageWithURL(const std::string& url, Completion completion) {
    DispatchQueue::global(QueuePriority::Default, [this, url, completion = std::move(completion)] {
        std::optional<Image> image = imageFromCacheForKey(url);
        std::optional<std::string> error;
        if (!image) {
            const HTTPResponse response = HTTPClient::get(url);
            if (!response.succeeded()) {
                // Uses the client's error text if there is one; otherwise a 404 reply gives "HTTP
                // status 404".
                error = response.error.value_or("HTTP status " + std::to_string(response.statusCode));
            } else if (!storeImageData(Data(response.body.begin(), response.body.end()), url)) {
                error = "The response is no picture.";
            } else {
                // Reads the stored picture back through the cache, which finds the memory entry
                // storeImageData has just inserted.
                image = imageFromCacheForKey(url);
            }
        }
        DispatchQueue::main([completion, image, error] { completion(image, error); });
    });
}

}  // namespace platform
