/*
 * Writes a picked picture into a file created for it under a random prefix, and tries another
 * prefix when the name is already taken. A file that cannot be written whole is removed, and the
 * destructor removes the file when the object ends.
 */
#include "host/PickedFile.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "host/ApiToken.h"

namespace {

// The file name is the first 16 characters of a random token, a dash, then the picture's name; at
// most 8 names are tried.
constexpr std::size_t uniquePrefixLength = 16;
constexpr int attempts = 8;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file that did not exist before ("x": fails when the name is taken).
File createNew(const std::filesystem::path& path) {
    // The "x" flag makes fopen fail when the name already exists, so an existing file is never
    // overwritten; the loop then tries a new prefix.
    return File(std::fopen(path.c_str(), "wbx"));
}

}  // namespace

PickedFile::PickedFile(const PickedPicture& picture, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    File file;
    for (int attempt = 0; attempt < attempts && !file; ++attempt) {
        path_ = folder / (ApiToken::random().text().substr(0, uniquePrefixLength) + "-" + picture.name());
        file = createNew(path_);
    }
    if (!file) {
        path_.clear();
        throw std::runtime_error("cannot create a file in " + folder.string());
    }
    const auto& bytes = picture.bytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // release hands the file to fclose so the unique_ptr does not close it a second time; a
    // failing close counts as a failed write, and the partly written file is removed.
    if (!written || std::fclose(file.release()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        throw std::runtime_error("cannot write " + path_.string());
    }
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
PickedFile::~PickedFile() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}
