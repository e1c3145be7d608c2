#pragma once

#include <string>

namespace platform {

// Why a file operation failed, in the words the platform shows a person.
struct FileError {
    std::string localizedDescription;
    std::string localizedFailureReason;
};

}  // namespace platform
