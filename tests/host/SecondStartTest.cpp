// A second kelvaro started on folders a running one uses: it says so and ends, having changed
// nothing there, while the running one goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/foundation/FileContents.h"
#include "platform/foundation/FolderLock.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"

namespace {

namespace fs = std::filesystem;

// Every file and folder below the folder with its contents and time of its last change.
std::map<fs::path, std::string> snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> entries;
    if (!fs::exists(folder)) {
        return entries;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ostringstream state;
        state << entry.last_write_time().time_since_epoch().count();
        if (entry.is_regular_file()) {
            state << ' ' << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        }
        entries[entry.path()] = state.str();
    }
    return entries;
}

class SecondStartTest : public FreshInstallation {
protected:
    fs::path installation() const { return dataDirectory().parent_path() / "installation"; }
    fs::path keychain() const { return dataDirectory().parent_path() / "installation-keychain"; }
    fs::path errorFile(const std::string& name) const { return dataDirectory().parent_path() / name; }

    static std::string contents(const fs::path& file) {
        std::ifstream stream(file);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    // Starts a second program with the arguments and expects it to end at once, refused for the folder.
    void expectRefused(const std::vector<std::string>& arguments, const fs::path& folder) {
        const auto status = RunningProgram::runToEnd(arguments, errorFile("second.err"));
        ASSERT_TRUE(status) << "the second start ran on";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_NE(WEXITSTATUS(*status), 0);
        EXPECT_EQ(contents(errorFile("second.err")),
                  "kelvaro: " + folder.string() + " is in use by another Kelvaro\n");
    }
};

TEST_F(SecondStartTest, ASecondStartOnFoldersInUseChangesNothingAndEnds) {
    RunningProgram first(installation(), errorFile("first.err"));
    // Held still wherever it is, the first program changes nothing itself meanwhile.
    first.signal(SIGSTOP);
    // A settings write of the first program under way: its temporary beside the file it replaces.
    const fs::path settings = installation() / "Library" / "Preferences" / "app.kelvaro.velde.plist";
    fs::create_directories(settings.parent_path());
    const fs::path writeUnderWay = platform::FileContents::temporaryFor(settings, "4242");
    std::ofstream(writeUnderWay) << "half a settings file";
    const auto dataBefore = snapshot(installation());
    const auto keychainBefore = snapshot(keychain());

    expectRefused(RunningProgram::arguments(installation(), {"--edition", "torsa"}), installation());
    EXPECT_EQ(snapshot(installation()), dataBefore) << "the running program's folder is left alone";
    EXPECT_EQ(snapshot(keychain()), keychainBefore);

    // Only the keychain folder shared: refused as well.
    expectRefused(RunningProgram::arguments(installation().parent_path() / "other",
                                            {"--keychain-dir", keychain().string()}),
                  keychain());
    EXPECT_EQ(snapshot(keychain()), keychainBefore);

    first.signal(SIGCONT);
    EXPECT_FALSE(first.panel().empty()) << "the first program goes on";
    EXPECT_TRUE(fs::exists(writeUnderWay));
}

TEST_F(SecondStartTest, TheLockFileIsNoLeftoverOfTheSweep) {
    EXPECT_FALSE(platform::FileContents::temporaryNamed(platform::FolderLock::kFileName));
}

}  // namespace
