#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/FileError.h"

// A copy of a database that may be written meanwhile, taken as one committed state: SQLite rolls a
// hot journal back before the copy, and no commit reaches the file while the copy's read
// transaction lasts. A database whose read transaction cannot be had (its lock held past the busy
// wait, its file unreadable) is not copied.
class CommittedDatabaseCopy {
public:
    // Copies database to copy, which must not exist yet; the failure, if any.
    [[nodiscard]] static std::optional<platform::FileError> make(const std::filesystem::path& database,
                                                                 const std::filesystem::path& copy);
};
