/*
 * Lets rename tests see a cross-device failure with or without a second real file system.
 * renamesApartFrom wraps a rename step so that any rename crossing the folder's edge answers
 * cross_device_link at once, and hands every other rename on to the wrapped step.
 * onOneFileSystemAndApart pairs the plain step with the wrapped one, so a test can run once under
 * each. FolderOnAnotherFileSystem makes a real folder under /dev/shm, but only when that lies on
 * another device than the given path, and removes it with the object.
 */
#include "support/AnotherFileSystem.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

bool isWithin(const fs::path& item, const fs::path& folder) {
    const fs::path relative = item.lexically_normal().lexically_relative(folder.lexically_normal());
    // Paths are compared by their letters and are never resolved. For item /a/b/c and folder /a/b
    // the result is "c", so the item is within. For /a/x it is "../x", so it is not. The folder
    // itself gives ".", which counts as within. Paths that cannot be related give an empty result,
    // which counts as outside.
    return !relative.empty() && *relative.begin() != "..";
}

std::optional<dev_t> deviceOf(const fs::path& item) {
    struct stat status {};
    return ::stat(item.c_str(), &status) == 0 ? std::optional(status.st_dev) : std::nullopt;
}

}  // namespace

platform::FileRename::Step renamesApartFrom(const fs::path& folder, platform::FileRename::Step next) {
    return [folder, next = std::move(next)](const fs::path& from, const fs::path& to) {
        // Only a rename with exactly one end inside the folder fails; both ends inside or both
        // outside go on.
        if (isWithin(from, folder) != isWithin(to, folder)) {
            return std::make_error_code(std::errc::cross_device_link);
        }
        // Without a next step, the rename is let through with no error.
        return next ? next(from, to) : std::error_code{};
    };
}

std::vector<NamedRenameStep> onOneFileSystemAndApart(const fs::path& folder,
                                                     const platform::FileRename::Step& step) {
    return {{"on one file system", step},
            {"with " + folder.filename().string() + " on another", renamesApartFrom(folder, step)}};
}

FolderOnAnotherFileSystem::FolderOnAnotherFileSystem(const fs::path& beside) {
    const fs::path shared = "/dev/shm";
    const auto here = deviceOf(beside);
    const auto there = deviceOf(shared);
    // When either stat fails or the devices match, folder_ stays empty and folder() answers none.
    if (!here || !there || *here == *there) {
        return;
    }
    std::string pattern = (shared / "kelvaro-test-XXXXXX").string();
    // mkdtemp fills in the X's of the buffer in place, so after success pattern holds the name it
    // made.
    if (::mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    }
}

FolderOnAnotherFileSystem::~FolderOnAnotherFileSystem() {
    if (folder_) {
        std::error_code ignored;
        // Errors are dropped so that removal in the destructor never throws.
        fs::remove_all(*folder_, ignored);
    }
}
