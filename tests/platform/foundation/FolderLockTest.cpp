#include "platform/foundation/FolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::FolderLock;
using State = FolderLock::State;

using FolderLockTest = FreshInstallation;

// A child process that holds the folder's lock until it is killed.
class LockingChild {
public:
    explicit LockingChild(const fs::path& folder) {
        int ready[2];
        if (pipe(ready) != 0) {
            throw std::runtime_error("no pipe");
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const FolderLock lock(folder);
            const char held = lock.state() == State::Held ? 'y' : 'n';
            if (write(ready[1], &held, 1) != 1) {
                _exit(1);
            }
            pause();
            _exit(0);
        }
        close(ready[1]);
        char held = 'n';
        held_ = read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~LockingChild() { kill(SIGKILL); }
    LockingChild(const LockingChild&) = delete;
    LockingChild& operator=(const LockingChild&) = delete;

    bool held() const { return held_; }
    void kill(int signal) {
        if (pid_ > 0) {
            ::kill(pid_, signal);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndTheFileStaysForTheNext) {
    const fs::path folder = dataDirectory() / "data";
    {
        const FolderLock first(folder);
        ASSERT_EQ(first.state(), State::Held);
        EXPECT_TRUE(fs::is_regular_file(folder / FolderLock::kFileName));

        const FolderLock second(folder);
        EXPECT_EQ(second.state(), State::InUse);
        EXPECT_TRUE(second.problem().empty());

        FolderLock moved(FolderLock(dataDirectory() / "other"));
        EXPECT_EQ(moved.state(), State::Held);
        EXPECT_EQ(FolderLock(dataDirectory() / "other").state(), State::InUse) << "a move keeps the lock";
    }
    EXPECT_TRUE(fs::exists(folder / FolderLock::kFileName));
    EXPECT_EQ(FolderLock(folder).state(), State::Held) << "the lock went with its holder";
}

TEST_F(FolderLockTest, AnotherProcessIsKeptOutUntilItsHolderIsKilled) {
    const fs::path folder = dataDirectory() / "data";
    LockingChild child(folder);
    ASSERT_TRUE(child.held());
    const auto before = fs::last_write_time(folder / FolderLock::kFileName);

    EXPECT_EQ(FolderLock(folder).state(), State::InUse);
    EXPECT_EQ(fs::last_write_time(folder / FolderLock::kFileName), before) << "a refused lock writes nothing";

    child.kill(SIGKILL);
    EXPECT_EQ(FolderLock(folder).state(), State::Held);
}

TEST_F(FolderLockTest, MakesTheMissingFoldersAPrivateOneForTheUserOnly) {
    const FolderLock open(dataDirectory() / "a" / "b");
    ASSERT_EQ(open.state(), State::Held);
    const FolderLock keychain(dataDirectory() / "a" / "keychain", true);
    ASSERT_EQ(keychain.state(), State::Held);
    EXPECT_EQ(fs::status(dataDirectory() / "a" / "keychain").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(FolderLockTest, AFolderThatCannotBeMadeIsUnavailable) {
    std::ofstream(dataDirectory() / "file") << "not a folder";
    const FolderLock lock(dataDirectory() / "file" / "data");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_FALSE(lock.problem().empty());
}

}  // namespace
