// The real kelvaro at a hard limit of 1,024 open files while silent connections keep arriving on
// its port.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalog/KVCatalogWorkouts.h"
#include "host/HostServer.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr rlim_t kDescriptorLimit = 1024;
constexpr int kConnectionsPerSecond = 150;
constexpr auto kCrowdTime = 15s;

// Connects to the port at a steady rate and sends nothing, holding every connection while it lives.
class SilentCrowd {
public:
    explicit SilentCrowd(int port) : thread_([this, port] { arrive(port); }) {}
    ~SilentCrowd() {
        stopping_ = true;
        thread_.join();
        for (const int socket : sockets_) {
            ::close(socket);
        }
    }
    SilentCrowd(const SilentCrowd&) = delete;
    SilentCrowd& operator=(const SilentCrowd&) = delete;

private:
    void arrive(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto next = std::chrono::steady_clock::now();
        while (!stopping_) {
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
            sockets_.push_back(socket);
            next += std::chrono::microseconds(1'000'000 / kConnectionsPerSecond);
            std::this_thread::sleep_until(next);
        }
    }

    std::atomic<bool> stopping_ = false;
    std::vector<int> sockets_;
    std::thread thread_;
};

std::size_t openDescriptors(pid_t pid) {
    std::error_code error;
    fs::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? 0 : std::size_t(std::distance(entries, fs::directory_iterator()));
}

bool holdsWorkout(const fs::path& database, const std::string& name) {
    sqlite3* connection = nullptr;
    sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, "SELECT 1 FROM WORKOUT WHERE workout_name = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool held = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return held;
}

// Saves that each add a workout to the database, by the URL that asks for it.
std::vector<std::pair<std::string, std::string>> workoutSaves() {
    return {{"kelvarovelde://insertroutinechest", KVCatalogWorkouts::routineChest().workouts.front().name},
            {"kelvarovelde://insertroutineback", KVCatalogWorkouts::routineBack().workouts.front().name},
            {"kelvarovelde://insertroutineshoulders",
             KVCatalogWorkouts::routineShoulders().workouts.front().name},
            {"kelvarovelde://insertroutinelegs", KVCatalogWorkouts::routineLegs().workouts.front().name}};
}

class DescriptorCrowdTest : public FreshInstallation {
protected:
    fs::path errorFile() const { return dataDirectory().parent_path() / "kelvaro.err"; }
    fs::path database() const { return dataDirectory() / "AppGroups" / "group.apple.watch" / "database.sql"; }
};

}  // namespace

// At 1,024 open files, 150 new silent connections a second took every descriptor, and a fifth to a
// third of the saves failed. The server leaves the reserve free for the program's own files, and
// every save that was answered is kept.
TEST_F(DescriptorCrowdTest, ACrowdOnThePortLeavesTheReserveFreeAndEverySaveIsKept) {
    // A request that the program cuts off mid-write must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    RunningProgram program(dataDirectory(), errorFile(), rlimit{kDescriptorLimit, kDescriptorLimit});
    const auto saves = workoutSaves();
    std::vector<std::string> answered;
    std::size_t mostOpen = 0;
    {
        const SilentCrowd crowd(program.port());
        const auto end = std::chrono::steady_clock::now() + kCrowdTime;
        auto save = saves.begin();
        while (std::chrono::steady_clock::now() < end) {
            mostOpen = std::max(mostOpen, openDescriptors(program.pid()));
            if (save != saves.end() &&
                program.postOnce("/api/openURL", nlohmann::json{{"url", save->first}}.dump(), 1s) == 200) {
                answered.push_back(save->second);
                ++save;
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    // The program's own files come on top of what the server leaves the crowd.
    EXPECT_LE(mostOpen, kDescriptorLimit - HostServer::reservedDescriptors / 2);
    EXPECT_FALSE(answered.empty());
    const int status = program.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const auto& workout : answered) {
        EXPECT_TRUE(holdsWorkout(database(), workout)) << workout;
    }
}
