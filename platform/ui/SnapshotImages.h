#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

// Pictures referenced by the view tree, kept by hash so that a host can serve their PNG bytes
// under "/api/image/<hash>". The most recently referenced or found pictures are kept while their
// decoded pixels (4 bytes each) take at most byteCapacity: 48 MiB, almost four whole tablet
// screens at scale 2, so that the program stays under 300 MB however long it runs. The newest
// picture is kept even when it alone is larger, so that the tree that references it can be drawn.
class SnapshotImages {
public:
    static constexpr std::size_t byteCapacity = std::size_t{48} << 20;

    // Keeps the picture and answers its reference "/api/image/<hash>".
    static std::string reference(const Image& image);
    static std::optional<Image> find(const std::string& hash);
    static void clear();
};

}  // namespace platform
