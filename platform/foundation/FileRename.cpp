/*
 * Routes every rename through one optional step held in a function-local static. When a step is
 * set and answers an error, that error is returned and std::filesystem::rename never runs.
 */
#include "platform/foundation/FileRename.h"

#include <utility>

namespace platform {

namespace {

FileRename::Step& beforeEach() {
    static FileRename::Step step;
    return step;
}

}  // namespace

std::error_code FileRename::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (beforeEach()) {
        if (auto refused = beforeEach()(from, to)) {
            return refused;
        }
    }
    std::error_code error;
    // With no step set, or a step that answers no error, this is a plain rename whose error code
    // is returned unchanged.
    std::filesystem::rename(from, to, error);
    return error;
}

void FileRename::setBeforeEach(Step step) {
    beforeEach() = std::move(step);
}

}  // namespace platform
