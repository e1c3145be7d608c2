#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

// Pictures referenced by the view tree, kept by hash so that a host can serve their PNG bytes
// under "/api/image/<hash>". The most recently referenced pictures are kept.
class SnapshotImages {
public:
    static constexpr std::size_t capacity = 512;

    // Keeps the picture and answers its reference "/api/image/<hash>".
    static std::string reference(const Image& image);
    static std::optional<Image> find(const std::string& hash);
    static void clear();
};

}  // namespace platform
