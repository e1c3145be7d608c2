/*
 * Tests ContainedFile, which checks that a name is a single path component and finds a regular
 * file in a folder by that name and a suffix. The fixture builds a pictures folder holding plain
 * files, a subfolder, and a folder and a FIFO named like pictures. It also adds links that stay
 * inside, lead out, dangle or point at the folder itself, plus one file outside. The table test
 * shows that only entries resolving to a regular file inside the folder are found, reported at the
 * path of the name given.
 */
#include "platform/foundation/ContainedFile.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/TestEnvironment.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// A folder of pictures beside a file outside it, with every kind of entry a name can reach.
class ContainedFileTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        folder_ = dataDirectory() / "pictures";
        fs::create_directories(folder_ / "sub");
        for (const fs::path& file :
             {folder_ / "red.png", folder_ / "red", folder_ / ".png", folder_ / "...png",
              folder_ / "sub" / "deep.png", dataDirectory() / "outside.png"}) {
            std::ofstream(file) << "picture";
        }
        fs::create_directory(folder_ / "shelf.png");
        // A lookup that opened this FIFO for reading would block; ASSERT stops the fixture if it
        // can't be made.
        ASSERT_EQ(::mkfifo((folder_ / "pipe.png").c_str(), 0600), 0);
        fs::create_symlink("red.png", folder_ / "inner.png");
        fs::create_symlink("sub/deep.png", folder_ / "nested.png");
        fs::create_symlink(dataDirectory() / "outside.png", folder_ / "escape.png");
        // Both an absolute link and a relative "../" link reach the same outside file, so each way
        // of escaping is covered.
        fs::create_symlink("../outside.png", folder_ / "climb.png");
        fs::create_symlink("missing.png", folder_ / "dangling.png");
        fs::create_symlink(".", folder_ / "self.png");
    }

    fs::path folder_;
};

TEST(ContainedFileNameTest, APlainNameIsOneComponentOfAPath) {
    for (const std::string name : {"red.png", "...", " ", "Farmer's Walk", "muscleman-front-cut"}) {
        EXPECT_TRUE(ContainedFile::isPlainName(name)) << name;
    }
    using namespace std::string_literals;
    // The string literals keep embedded NULs; a name with a NUL is refused, since the system would
    // cut the path there.
    for (const std::string& name : {""s, "."s, ".."s, "a/b"s, "/"s, "/etc"s, "../red"s, "red\0x"s, "\0"s}) {
        EXPECT_FALSE(ContainedFile::isPlainName(name)) << name;
    }
}

TEST_F(ContainedFileTest, OnlyARegularFileInsideTheFolderIsFound) {
    // "inner" and "nested" are links but resolve to regular files in the folder, so they are
    // found; "nested" even reaches into sub.
    const struct {
        std::string name;
        std::string suffix;
        bool found;
    } cases[] = {
        {"red", ".png", true},
        {"red.png", "", true},
        {"inner", ".png", true},
        {"nested", ".png", true},
        {"shelf", ".png", false},
        {"pipe", ".png", false},
        {"escape", ".png", false},
        {"climb", ".png", false},
        {"dangling", ".png", false},
        {"self", ".png", false},
        {"sub", "", false},
        {"sub/deep", ".png", false},
        {"../outside", ".png", false},
        {(dataDirectory() / "outside").string(), ".png", false},
        {(folder_ / "red").string(), ".png", false},
        {"", ".png", false},
        {"..", ".png", false},
        {".", "", false},
        {std::string("red\0", 4), ".png", false},
        {std::string(1, '\0'), "", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name + testCase.suffix);
        const auto file = ContainedFile::regularFileIn(folder_, testCase.name, testCase.suffix);
        EXPECT_EQ(file.has_value(), testCase.found);
        if (file) {
            // The found path keeps the link's own name, e.g. folder_/inner.png, not red.png.
            EXPECT_EQ(*file, folder_ / (testCase.name + testCase.suffix));
        }
    }
    // /dev/null exists but is a device, not a regular file.
    EXPECT_FALSE(ContainedFile::regularFileIn("/dev", "null"));
}

}  // namespace
