// The real kelvaro started with something other than a regular file where it keeps one of its
// own files: it gets ready, and SIGTERM ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <string>
#include <tuple>

#include "platform/foundation/FileContents.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, LinkLoop, Folder };

// The files a Velde start and stop open, under the data directory.
constexpr std::array kPlaces = {
    "Library/Preferences/app.kelvaro.velde.plist",
    "AppGroups/group.apple.watch/Library/Preferences/group.apple.watch.plist",
    "Logs/analytics.log",
    "Notifications/notifications.json",
};

void put(Kind kind, const fs::path& path) {
    fs::create_directories(path.parent_path());
    switch (kind) {
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::LinkLoop:
            fs::create_symlink(path.filename(), path);
            break;
        case Kind::Folder:
            fs::create_directory(path);
            break;
    }
}

std::string nameOf(Kind kind) {
    constexpr std::array kNames = {"Fifo", "LinkLoop", "Folder"};
    return kNames[static_cast<std::size_t>(kind)];
}

class OwnFileInTheWayTest : public FreshInstallation,
                            public ::testing::WithParamInterface<std::tuple<const char*, Kind>> {
protected:
    fs::path errorFile() const { return dataDirectory().parent_path() / "kelvaro.err"; }
    std::string errors() const {
        const auto text = platform::FileContents::read(errorFile());
        return text ? std::string(text->begin(), text->end()) : std::string();
    }
};

// A FIFO at the settings, the app group's settings or the analytics log kept the start waiting in
// an open for good, and SIGTERM did not end it.
TEST_P(OwnFileInTheWayTest, TheProgramGetsReadyAndEndsOnSigterm) {
    const auto [place, kind] = GetParam();
    put(kind, dataDirectory() / place);
    RunningProgram program(dataDirectory(), errorFile());
    const int status = program.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << errors();
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors();
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, OwnFileInTheWayTest,
                         ::testing::Combine(::testing::ValuesIn(kPlaces),
                                            ::testing::Values(Kind::Fifo, Kind::LinkLoop, Kind::Folder)),
                         [](const auto& info) {
                             std::string name = fs::path(std::get<0>(info.param)).stem().string() +
                                                nameOf(std::get<1>(info.param));
                             std::erase_if(
                                 name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

}  // namespace
