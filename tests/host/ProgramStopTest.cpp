// The real kelvaro, started in a fresh data directory and stopped with a signal while a timer runs:
// it must end by itself with exit code 0 and leave its settings written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/RequestGuard.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

// One started kelvaro: its address, its token, and its end.
class RunningProgram {
public:
    RunningProgram(const fs::path& dataDirectory, const fs::path& errorFile) {
        int output[2];
        if (pipe(output) != 0) {
            throw std::runtime_error("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> arguments = {KELVARO_EXECUTABLE, "--edition", "velde", "--data-dir",
                                              dataDirectory,      "--port",    "0"};
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, KELVARO_EXECUTABLE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        if (spawned != 0) {
            close(output[0]);
            throw std::runtime_error("kelvaro could not be started");
        }
        output_ = fdopen(output[0], "r");
        readAddress();
    }

    ~RunningProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) {
            fclose(output_);
        }
    }

    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    json post(const std::string& path, const std::string& body) {
        httplib::Client client("127.0.0.1", port_);
        const auto answer =
            client.Post(path, {{RequestGuard::tokenHeader, token_}}, body, "application/json");
        if (!answer || answer->status != 200) {
            ADD_FAILURE() << path << " " << body << " was not answered";
            return {};
        }
        return json::parse(answer->body);
    }

    json panel() {
        httplib::Client client("127.0.0.1", port_);
        const auto answer = client.Get("/api/panel", {{RequestGuard::tokenHeader, token_}});
        return answer && answer->status == 200 ? json::parse(answer->body) : json{};
    }

    // Sends the signal and answers the wait status once the program has ended.
    int stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "kelvaro did not end after the signal";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        return status;
    }

private:
    void readAddress() {
        const std::regex address(R"(^Kelvaro: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)\s*$)");
        char line[512];
        while (fgets(line, sizeof line, output_)) {
            std::cmatch match;
            if (std::regex_match(line, match, address)) {
                port_ = std::stoi(match[1]);
                token_ = match[2];
                return;
            }
        }
        throw std::runtime_error("kelvaro printed no address");
    }

    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    int port_ = 0;
    std::string token_;
};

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

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class ProgramStopTest : public FreshInstallation {
protected:
    // A fresh installation for each start.
    fs::path installation(int signal) const {
        return dataDirectory().parent_path() / ("stopped-by-" + std::to_string(signal));
    }
    static fs::path standardSettings(const fs::path& installation) {
        return installation / "Library" / "Preferences" / "app.kelvaro.velde.plist";
    }
    static fs::path groupSettings(const fs::path& installation) {
        return installation / "AppGroups" / "group.apple.watch" / "Library" / "Preferences" /
               "group.apple.watch.plist";
    }
    fs::path errorFile() const { return dataDirectory().parent_path() / "kelvaro.err"; }

    std::string errors() const {
        std::ifstream stream(errorFile());
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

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

}  // namespace
