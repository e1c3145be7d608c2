#include "platform/foundation/FileContents.h"

#include <sys/stat.h>

#include <fstream>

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

}  // namespace
