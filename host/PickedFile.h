#pragma once

#include <filesystem>

#include "host/PickedPicture.h"

// A picked picture written to a fresh file of its own in a folder; the file is removed again
// when the object ends.
class PickedFile {
public:
    // Creates the folder where needed; throws std::runtime_error when the file cannot be written.
    PickedFile(const PickedPicture& picture, const std::filesystem::path& folder);
    ~PickedFile();
    PickedFile(const PickedFile&) = delete;
    PickedFile& operator=(const PickedFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
