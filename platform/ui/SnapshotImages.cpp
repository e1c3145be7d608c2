/*
 * Backs image references with one process-wide least-recently-used cache, keyed by image hash and
 * limited in bytes.
 */
#include "platform/ui/SnapshotImages.h"

#include "platform/foundation/LeastRecentlyUsedCache.h"

namespace platform {

namespace {

LeastRecentlyUsedCache<std::string, Image>& store() {
    // A function-local static, built on first use with byteCapacity as its limit.
    static LeastRecentlyUsedCache<std::string, Image> instance(SnapshotImages::byteCapacity);
    return instance;
}

}  // namespace

std::string SnapshotImages::reference(const Image& image) {
    const std::string& hash = image.hash();
    // Each picture is charged its byteCount against the capacity.
    store().insert(hash, image, image.byteCount());
    // The path ends in the same hash used as the key, so a host can pass that tail to find.
    return "/api/image/" + hash;
}

std::optional<Image> SnapshotImages::find(const std::string& hash) {
    return store().find(hash);
}

void SnapshotImages::clear() {
    store().clear();
}

}  // namespace platform
