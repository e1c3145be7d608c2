// The real kelvaro, started in a fresh data directory and stopped with a signal while a timer runs
// or a fetch waits: it must end by itself with exit code 0 and leave its settings written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/PropertyList.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"
#include "tests/platform/services/SilentServer.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kPatience = RunningProgram::kPatience;

void writeSettings(const fs::path& file, const platform::Dictionary& settings) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << platform::PropertyList::xmlFromValue(settings);
}

platform::Dictionary settingsIn(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    const auto root = platform::PropertyList::valueFromBytes(bytes.str());
    return root && root->isDictionary() ? *root->asDictionary() : platform::Dictionary{};
}

bool isTrue(const platform::Dictionary& settings, const std::string& key) {
    const auto found = settings.find(key);
    return found != settings.end() && found->second.boolValue();
}

bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}

void waitSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class ProgramStopTest : public FreshInstallation {
protected:
    // A fresh installation for each number.
    fs::path installation(int number) const {
        return dataDirectory().parent_path() / ("installation-" + std::to_string(number));
    }
    static fs::path standardSettings(const fs::path& installation) {
        return installation / "Library" / "Preferences" / "app.kelvaro.velde.plist";
    }
    static fs::path groupSettings(const fs::path& installation) {
        return installation / "AppGroups" / "group.apple.watch" / "Library" / "Preferences" /
               "group.apple.watch.plist";
    }
    fs::path errorFile() const { return dataDirectory().parent_path() / "kelvaro.err"; }

    std::string errors() const { return RunningProgram::textOf(errorFile()); }

    // Stops the program with the signal and expects a clean end.
    void expectCleanStop(RunningProgram& program, int signal) {
        const int status = program.stop(signal);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << errors();
        EXPECT_EQ(WEXITSTATUS(status), 0) << errors();
    }
};

TEST_F(ProgramStopTest, AStopWhileARestRunsEndsCleanlyAndKeepsTheRestForTheNextStart) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path directory = installation(signal);
        RunningProgram program(directory, errorFile());
        program.post("/api/panel", R"({"watchTimer":"startBreak","seconds":600})");
        ASSERT_TRUE(eventually([&] { return !program.panel()["device"]["backgroundTasks"].empty(); }));

        expectCleanStop(program, signal);
        const auto group = settingsIn(groupSettings(directory));
        EXPECT_TRUE(isTrue(group, "WKbreakTimerRunning"));
        EXPECT_TRUE(group.count("WKbreakTimerStartDate"));
        EXPECT_EQ(group.at("TimerSeconds").integerValue(), 600);
    }
}

TEST_F(ProgramStopTest, AStopWhileTheWorkoutTimerRunsEndsCleanlyAndTheTimerRunsOnAfterIt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path directory = installation(signal);
        RunningProgram program(directory, errorFile());
        program.post("/api/panel", R"({"watchTimer":"startWorkout"})");
        ASSERT_TRUE(
            eventually([&] { return isTrue(settingsIn(standardSettings(directory)), "localActiveFlag"); }));

        expectCleanStop(program, signal);
        const auto standard = settingsIn(standardSettings(directory));
        EXPECT_TRUE(isTrue(standard, "localActiveFlag"));
        EXPECT_TRUE(standard.count("localStartCountDate"));
        // Written when the stopping program goes to the background.
        EXPECT_TRUE(settingsIn(groupSettings(directory)).count("LastActiveDate"));
    }
}

// Stops land over the first two seconds of a start: before, while and after its database work
// begins on a worker one second after launch. However late a stop comes on a loaded machine, each
// must end the program cleanly.
constexpr std::array kSecondsAfterAddress = {0.0, 0.9, 1.0, 1.05, 1.2, 1.6};

TEST_F(ProgramStopTest, AStopAtAnyMomentOfAFirstStartEndsCleanly) {
    int run = 0;
    for (const double seconds : kSecondsAfterAddress) {
        SCOPED_TRACE(seconds);
        RunningProgram program(installation(++run), errorFile());
        waitSeconds(seconds);
        expectCleanStop(program, SIGTERM);
    }
    // Aimed at the database build itself, which begins once the start has noted the first step.
    for (const double seconds : {0.0, 0.1}) {
        SCOPED_TRACE(seconds);
        const fs::path directory = installation(++run);
        RunningProgram program(directory, errorFile());
        ASSERT_TRUE(eventually([&] { return settingsIn(standardSettings(directory)).count("DBversion") > 0; },
                               std::chrono::milliseconds(2)));
        waitSeconds(seconds);
        expectCleanStop(program, SIGTERM);
    }
}

TEST_F(ProgramStopTest, AStopAtAnyMomentOfAnOrdinaryStartEndsCleanly) {
    const fs::path directory = installation(0);
    {
        RunningProgram first(directory, errorFile());
        ASSERT_TRUE(eventually([&] {
            const auto standard = settingsIn(standardSettings(directory));
            return standard.count("DBversion") && standard.at("DBversion").integerValue() == 43;
        }));
        expectCleanStop(first, SIGTERM);
    }
    for (const double seconds : kSecondsAfterAddress) {
        SCOPED_TRACE(seconds);
        RunningProgram program(directory, errorFile());
        waitSeconds(seconds);
        expectCleanStop(program, SIGTERM);
    }
}

// A stop never waits on the network: the house promotion's fetch from a server that never answers is
// abandoned, and the program ends at once with its folders free for the next start.
TEST_F(ProgramStopTest, AStopWhileThePromotionCheckWaitsOnASilentServerEndsAtOnceAndFreesTheFolders) {
    SilentServer silent;
    const fs::path directory = installation(0);
    writeSettings(standardSettings(directory), {{"PromotionServerAddress", silent.url("/")}});
    RunningProgram program(directory, errorFile());
    ASSERT_TRUE(silent.awaitConnection());

    const auto signalled = std::chrono::steady_clock::now();
    expectCleanStop(program, SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(10))
        << "far within the fetch's own limit of 30 s";

    RunningProgram next(directory, errorFile());
    expectCleanStop(next, SIGTERM);
}

}  // namespace
