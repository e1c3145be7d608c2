#include "platform/ui/SnapshotImages.h"

#include <list>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct Store {
    std::mutex mutex;
    std::list<std::string> order;  // most recent first
    std::unordered_map<std::string, std::pair<Image, std::list<std::string>::iterator>> images;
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
    auto found = s.images.find(hash);
    if (found != s.images.end()) {
        s.order.erase(found->second.second);
        s.images.erase(found);
    }
    s.order.push_front(hash);
    s.images.emplace(hash, std::make_pair(image, s.order.begin()));
    while (s.order.size() > capacity) {
        s.images.erase(s.order.back());
        s.order.pop_back();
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
    return found->second.first;
}

void SnapshotImages::clear() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.images.clear();
    s.order.clear();
}

}  // namespace platform
