/*
 * Checks RegularFile, which opens a path with open(2) flags and gives a descriptor only when the
 * target is a regular file. Pipes, directories, symlink loops and devices give nothing, without
 * blocking and without being changed, while a link to a regular file is followed and creation,
 * truncation and mode work as asked.
 */
#include "platform/foundation/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/FifoInTheWay.h"
#include "support/TestEnvironment.h"

using platform::RegularFile;

namespace {

namespace fs = std::filesystem;

class RegularFileTest : public FreshInstallation {
protected:
    fs::path file(const std::string& name, const std::string& contents) const {
        const fs::path path = dataDirectory() / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
};

// Whatever stands under the path, opening it never waits and gives a regular file or nothing; what
// is not one is left as it was, also when the open would create or truncate.
TEST_F(RegularFileTest, OpensARegularFileOrNothingAtOnceAndLeavesAnythingElseAsItWas) {
    const FifoInTheWay fifo(dataDirectory() / "pipe");
    const fs::path folder = dataDirectory() / "folder";
    fs::create_directories(folder);
    const fs::path loop = dataDirectory() / "loop";
    // A link that points to itself, so following it never reaches a file.
    fs::create_symlink("loop", loop);
    const fs::path device = dataDirectory() / "device";
    fs::create_symlink("/dev/null", device);

    for (const fs::path& path : {dataDirectory() / "pipe", folder, loop, device}) {
        for (const int flags :
             {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT, O_WRONLY | O_APPEND}) {
            SCOPED_TRACE(path.string() + " " + std::to_string(flags));
            // Each open runs inside fifo.endsAtOnce, which must report true, so an open that waits
            // for a writer on the pipe fails the test.
            EXPECT_TRUE(fifo.endsAtOnce([&] { EXPECT_FALSE(RegularFile(path, flags).isOpen()); }));
        }
    }
    EXPECT_TRUE(fifo.isStillThere());
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(loop)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(device)));
}

TEST_F(RegularFileTest, ARegularFileIsOpenedAsAskedAndALinkIsFollowedToIt) {
    const fs::path kept = file("kept", "twelve bytes");
    const RegularFile reading(kept, O_RDONLY);
    ASSERT_TRUE(reading.isOpen());
    EXPECT_EQ(reading.status().st_size, 12);
    // The descriptor is expected in blocking mode with close-on-exec set.
    EXPECT_EQ(::fcntl(reading.descriptor(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(reading.descriptor(), F_GETFD) & FD_CLOEXEC, 0);

    const fs::path link = dataDirectory() / "link";
    fs::create_symlink(kept, link);
    {
        // Truncation goes through the link to its target, so the 12 bytes of kept drop to 0.
        const RegularFile truncated(link, O_WRONLY | O_TRUNC);
        ASSERT_TRUE(truncated.isOpen());
        EXPECT_EQ(truncated.status().st_size, 0);
    }
    EXPECT_EQ(fs::file_size(kept), 0u);

    const fs::path missing = dataDirectory() / "missing";
    EXPECT_FALSE(RegularFile(missing, O_RDONLY).isOpen());
    EXPECT_FALSE(fs::exists(missing));
    // Mode 0600 leaves only owner read and write once every other permission bit is masked off.
    EXPECT_TRUE(RegularFile(missing, O_WRONLY | O_CREAT, 0600).isOpen());
    EXPECT_EQ(fs::status(missing).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
