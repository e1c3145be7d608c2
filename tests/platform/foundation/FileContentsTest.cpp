#include "platform/foundation/FileContents.h"

#include <sys/stat.h>

#include <fstream>

#include "support/FifoInTheWay.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class FileContentsTest : public FreshInstallation {};

// Whatever stands under a path, reading it gives the bytes of a regular file or nothing, at once.
TEST_F(FileContentsTest, ReadGivesTheBytesOfARegularFileAndNothingForAnythingElse) {
    const auto file = dataDirectory() / "file";
    std::ofstream(file, std::ios::binary) << std::string("a\0b", 3);
    const auto pipe = dataDirectory() / "pipe";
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
    std::filesystem::create_symlink("loop", loop);

    for (const std::filesystem::path& path : {dataDirectory() / "pipe", folder, loop}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(fifo.endsAtOnce([&] {
            EXPECT_FALSE(FileContents::write(path, "bytes"));
            EXPECT_FALSE(FileContents::writeDurably(path, "bytes"));
            EXPECT_FALSE(FileContents::append(path, "bytes"));
        }));
    }
    EXPECT_TRUE(fifo.isStillThere());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(loop)));

    const auto file = dataDirectory() / "file";
    EXPECT_TRUE(FileContents::append(file, "first"));
    EXPECT_TRUE(FileContents::append(file, " second"));
    EXPECT_EQ(FileContents::read(file), (Data{'f', 'i', 'r', 's', 't', ' ', 's', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_TRUE(FileContents::write(file, "new"));
    EXPECT_EQ(FileContents::read(file), (Data{'n', 'e', 'w'}));
}

}  // namespace
