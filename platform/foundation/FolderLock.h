#pragma once

#include <filesystem>
#include <string>

namespace platform {

// An exclusive advisory lock on the file kFileName in a folder, held while the object lives. The
// kernel lets it go when the process ends, however it ends, so no lock outlives its program. The
// file itself stays: taking the lock again needs no new file, and a lock file the user may only read
// locks as well.
class FolderLock {
public:
    static constexpr const char* kFileName = "kelvaro.lock";

    enum class State {
        Held,
        // Another holder has it.
        InUse,
        // The folder or its lock file could not be made or opened.
        Unavailable,
    };

    // Creates the folder (readable by the user only when private) and the lock file where they are
    // missing, and tries the lock once, without waiting.
    explicit FolderLock(const std::filesystem::path& folder, bool privateFolder = false);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Why the lock is unavailable; empty otherwise.
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path folder_;
    int descriptor_ = -1;
    State state_ = State::Unavailable;
    std::string problem_;
};

}  // namespace platform
