/*
 * Tests FileContents, which reads, writes, appends and replaces whole files and takes only regular
 * files. Each test builds what stands at a path: a FIFO with no writer, a folder, a link loop,
 * /dev/null, a missing name, or a small mounted file system with little room. It then checks that
 * calls give an empty result or false without waiting or throwing, and without changing what was
 * there. The last test checks the error each writing call reports when room runs out partway, and
 * that nothing of the failed write remains.
 */
#include "platform/foundation/FileContents.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/FifoInTheWay.h"
#include "support/SmallFileSystem.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class FileContentsTest : public FreshInstallation {};

// Whatever stands under a path, reading it gives the bytes of a regular file or nothing, at once.
TEST_F(FileContentsTest, ReadGivesTheBytesOfARegularFileAndNothingForAnythingElse) {
    const auto file = dataDirectory() / "file";
    // The explicit length keeps the embedded NUL, so the read must return all three bytes.
    std::ofstream(file, std::ios::binary) << std::string("a\0b", 3);
    const auto pipe = dataDirectory() / "pipe";
    // A FIFO with no writer: opening it for reading in the usual way would block.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    EXPECT_EQ(FileContents::read(file), (Data{'a', '\0', 'b'}));
    for (const std::filesystem::path& path :
         {dataDirectory(), std::filesystem::path("/dev/null"), dataDirectory() / "missing", pipe}) {
        SCOPED_TRACE(path);
        std::optional<Data> bytes;
        EXPECT_NO_THROW(bytes = FileContents::read(path));
        EXPECT_FALSE(bytes);
    }
}

// Writing into a FIFO, a folder or a link loop never waits and changes nothing there.
TEST_F(FileContentsTest, WritesTakeOnlyARegularFileAndNeverWait) {
    const FifoInTheWay fifo(dataDirectory() / "pipe");
    const auto folder = dataDirectory() / "folder";
    std::filesystem::create_directories(folder);
    const auto loop = dataDirectory() / "loop";
    // A link naming itself, so any open that follows it fails with a loop.
    std::filesystem::create_symlink("loop", loop);

    for (const std::filesystem::path& path : {dataDirectory() / "pipe", folder, loop}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(fifo.endsAtOnce([&] {
            EXPECT_FALSE(FileContents::write(path, "bytes"));
            EXPECT_FALSE(FileContents::writeDurably(path, "bytes"));
            EXPECT_FALSE(FileContents::append(path, "bytes"));
        }));
    }
    // The FIFO, the folder and the link must all remain as they were; nothing replaced or followed
    // them.
    EXPECT_TRUE(fifo.isStillThere());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(loop)));

    const auto file = dataDirectory() / "file";
    // Append creates the missing file and then adds to its end, while write below truncates it
    // first.
    EXPECT_TRUE(FileContents::append(file, "first"));
    EXPECT_TRUE(FileContents::append(file, " second"));
    EXPECT_EQ(FileContents::read(file), (Data{'f', 'i', 'r', 's', 't', ' ', 's', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_TRUE(FileContents::write(file, "new"));
    EXPECT_EQ(FileContents::read(file), (Data{'n', 'e', 'w'}));
}

// Writes into a folder with some room but not enough fail for want of room and say so: ENOSPC, not
// the input/output error of a write cut short. A replacement leaves the target as it was and no
// temporary beside it.
TEST_F(FileContentsTest, AWriteThatFindsSomeRoomButNotEnoughSaysThereIsNoRoom) {
    const auto disk = dataDirectory() / "disk";
    // A file system of 1 MiB under disk; where mounting isn't possible the test is skipped rather
    // than failed.
    SmallFileSystem small(disk, 1 << 20);
    if (!small.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    const std::string bytes(512 << 10, 'd');
    const auto source = dataDirectory() / "database.sql";
    std::ofstream(source, std::ios::binary) << bytes;
    const auto target = disk / "database.sql";
    std::ofstream(target, std::ios::binary) << "before";
    // 128 KiB left free against writes of 512 KiB, so each write starts and then runs out of room.
    small.leaveFree(128 << 10);
    // The copy variant returns its error code instead of filling an out parameter; its source lies
    // outside the small file system.
    const struct {
        const char* what;
        std::function<std::error_code()> write;
    } cases[] = {
        {"a write",
         [&] {
             std::error_code error;
             EXPECT_FALSE(FileContents::write(disk / "written", bytes, error));
             // Any partial file is removed, so the listing check holds for this case and the later
             // ones.
             std::filesystem::remove(disk / "written");
             return error;
         }},
        {"a replacement",
         [&] {
             std::error_code error;
             EXPECT_FALSE(FileContents::replace(target, bytes, FileContents::Durability::Atomic, error));
             return error;
         }},
        {"a durable replacement",
         [&] {
             std::error_code error;
             EXPECT_FALSE(FileContents::replace(target, bytes, FileContents::Durability::Durable, error));
             return error;
         }},
        {"a replacement by a copy", [&] { return FileContents::replaceWithCopy(target, source); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.write(), std::errc::no_space_on_device);
        EXPECT_EQ(FileContents::read(target), (Data{'b', 'e', 'f', 'o', 'r', 'e'}));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            names.push_back(entry.path().filename().string());
        }
        // Besides the target, only an entry named filler, which the test doesn't create itself,
        // may remain: no temporary left by a replacement.
        EXPECT_THAT(names, testing::UnorderedElementsAre("database.sql", "filler"));
    }
}

}  // namespace
