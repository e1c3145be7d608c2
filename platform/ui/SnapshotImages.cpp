#include "platform/ui/SnapshotImages.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

std::size_t bytesOf(const Image& image) {
    return image.bitmap().pixels.size() * sizeof(std::uint32_t);
}

struct Entry {
    Image image;
    std::list<std::string>::iterator recency;
};

struct Store {
    std::mutex mutex;
    std::list<std::string> order;  // most recent first
    std::unordered_map<std::string, Entry> images;
    std::size_t bytes = 0;

    void forget(std::string hash) {
        const auto found = images.find(hash);
        bytes -= bytesOf(found->second.image);
        order.erase(found->second.recency);
        images.erase(found);
    }
};

Store& store() {
    static Store instance;
    return instance;
}

}  // namespace

std::string SnapshotImages::reference(const Image& image) {
    Store& s = store();
    const std::string& hash = image.hash();
    std::lock_guard lock(s.mutex);
    if (s.images.count(hash) != 0) {
        s.forget(hash);
    }
    s.order.push_front(hash);
    s.images.emplace(hash, Entry{image, s.order.begin()});
    s.bytes += bytesOf(image);
    while (s.bytes > byteCapacity && s.order.size() > 1) {
        s.forget(s.order.back());
    }
    return "/api/image/" + hash;
}

std::optional<Image> SnapshotImages::find(const std::string& hash) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto found = s.images.find(hash);
    if (found == s.images.end()) {
        return std::nullopt;
    }
    return found->second.image;
}

void SnapshotImages::clear() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.images.clear();
    s.order.clear();
    s.bytes = 0;
}

}  // namespace platform
