#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/services/WatchSessionTransfer.h"

namespace platform {

// A file on its way to the watch; the watch reads it when the transfer is delivered.
class WatchSessionFileTransfer : public WatchSessionTransfer {
public:
    WatchSessionFileTransfer(std::filesystem::path file, std::optional<Dictionary> metadata)
        : file_(std::move(file)), metadata_(std::move(metadata)) {}

    const std::filesystem::path& file() const { return file_; }
    const std::optional<Dictionary>& metadata() const { return metadata_; }

private:
    const std::filesystem::path file_;
    const std::optional<Dictionary> metadata_;
};

}  // namespace platform
