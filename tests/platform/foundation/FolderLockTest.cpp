#include "platform/foundation/FolderLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "support/FifoInTheWay.h"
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

// While it lives, the calling thread, and a process it forks, obeys the file modes as an ordinary
// user does, also when it runs as root: its capability to override them is set aside.
class FileModesApply {
public:
    FileModesApply() {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        syscall(SYS_capset, &header_, reduced);
    }
    ~FileModesApply() { syscall(SYS_capset, &header_, saved_); }
    FileModesApply(const FileModesApply&) = delete;
    FileModesApply& operator=(const FileModesApply&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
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

// Taking the lock needs no right to write its file: a lock file the user may only read still keeps
// a second program out.
TEST_F(FolderLockTest, AReadOnlyLockFileStillKeepsAnotherProcessOut) {
    const fs::path folder = dataDirectory() / "data";
    const fs::path file = folder / FolderLock::kFileName;
    { const FolderLock made(folder); }
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const FileModesApply modes;
    ASSERT_LT(::open(file.c_str(), O_RDWR | O_CLOEXEC), 0) << "the test may still write the lock file";

    LockingChild child(folder);
    ASSERT_TRUE(child.held());
    const FolderLock second(folder);
    EXPECT_EQ(second.state(), State::InUse) << second.problem();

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

// A FIFO at the lock file (one the user may only read, as the lock file may be) kept the start
// waiting in an open for good. It is opened without waiting, and locks as a file does.
TEST_F(FolderLockTest, AFifoAtTheLockFileNeverHoldsUpTheLock) {
    const fs::path folder = dataDirectory() / "data";
    const FifoInTheWay fifo(folder / FolderLock::kFileName);
    fs::permissions(folder / FolderLock::kFileName, fs::perms::owner_read);
    EXPECT_TRUE(fifo.endsAtOnce([&] {
        const FileModesApply modes;
        const FolderLock first(folder);
        EXPECT_EQ(first.state(), State::Held) << first.problem();
        EXPECT_EQ(FolderLock(folder).state(), State::InUse);
    }));
    EXPECT_TRUE(fifo.isStillThere());
}

}  // namespace
