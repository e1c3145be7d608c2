// The real kelvaro started under low limits of open files.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/RequestGuard.h"
#include "support/LoweredDescriptorLimit.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"

namespace {

// The soft and hard limits of open files of the process, as it tells them.
std::pair<std::string, std::string> openFileLimits(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.starts_with("Max open files")) {
            std::istringstream values(line.substr(std::string("Max open files").size()));
            std::string soft;
            std::string hard;
            values >> soft >> hard;
            return {soft, hard};
        }
    }
    return {};
}

// What a window of the page loads: the page, its style sheets and scripts, and the tree.
const std::vector<std::string> kPageFiles = {"/",         "/app.css",          "/panel.css", "/app.js",
                                             "/panel.js", "/panel-sharing.js", "/device.js"};

// A browser window on the program: its update stream, held open, and six kept-open connections,
// as many as a browser opens to one server.
class BrowserWindow {
public:
    explicit BrowserWindow(const RunningProgram& program) : program_(program) {
        constexpr int browserConnections = 6;
        for (int index = 0; index < browserConnections; ++index) {
            connections_.push_back(std::make_unique<httplib::Client>("127.0.0.1", program.port()));
            connections_.back()->set_keep_alive(true);
        }
    }
    ~BrowserWindow() {
        if (updates_ >= 0) {
            ::close(updates_);
        }
    }
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    // Opens the update stream on a connection of its own; answers its status line.
    std::string openUpdates() {
        updates_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(program_.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::string request =
            "GET /api/updates HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(program_.port()) + "\r\n" +
            RequestGuard::tokenHeader + ": " + program_.token() + "\r\n\r\n";
        if (::connect(updates_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::send(updates_, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
            return "not sent";
        }
        std::string answer;
        char received[512];
        for (ssize_t length = 0; answer.find("\r\n") == std::string::npos &&
                                 (length = ::recv(updates_, received, sizeof(received), 0)) > 0;) {
            answer.append(received, std::size_t(length));
        }
        return answer.substr(0, answer.find("\r\n"));
    }

    // Loads the page's files over each connection in turn; each is expected to be answered.
    void expectLoaded(const std::string& limits) {
        for (const auto& connection : connections_) {
            for (const auto& file : kPageFiles) {
                const auto answer = connection->Get(file);
                EXPECT_TRUE(answer && answer->status == 200)
                    << limits << " " << file << " " << (answer ? answer->status : -1);
            }
            const auto tree = connection->Get("/api/tree", {{RequestGuard::tokenHeader, program_.token()}});
            EXPECT_TRUE(tree && tree->status == 200) << limits << " " << (tree ? tree->status : -1);
        }
    }

private:
    const RunningProgram& program_;
    std::vector<std::unique_ptr<httplib::Client>> connections_;
    int updates_ = -1;
};

// Six connections held open at once, as many as a browser opens to one server: on each, the page's
// files and a tree read are answered, twice.
void expectServedAsByABrowser(const RunningProgram& program, const std::string& limits) {
    BrowserWindow window(program);
    window.expectLoaded(limits);
    window.expectLoaded(limits);
}

std::string described(const rlimit& limits) {
    return "soft " + std::to_string(limits.rlim_cur) + ", hard " + std::to_string(limits.rlim_max);
}

class DescriptorLimitTest : public FreshInstallation {
protected:
    std::filesystem::path dataDirectoryFor(const rlimit& limits) const {
        return dataDirectory() /
               ("limit-" + std::to_string(limits.rlim_cur) + "-" + std::to_string(limits.rlim_max));
    }
    std::filesystem::path errorFile() const { return dataDirectory().parent_path() / "kelvaro.err"; }
};

}  // namespace

// At the common default of 1,024 open files, a few hundred silent connections took every
// descriptor the server had, and the page's requests waited behind them.
TEST_F(DescriptorLimitTest, TheProgramRaisesItsSoftLimitOfOpenFilesToTheHardLimit) {
    rlimit current{};
    ::getrlimit(RLIMIT_NOFILE, &current);
    if (current.rlim_max <= 256) {
        GTEST_SKIP() << "the hard limit leaves nothing to raise";
    }
    const auto program = [&] {
        const LoweredDescriptorLimit lowered(256);
        return std::make_unique<RunningProgram>(dataDirectory(),
                                                dataDirectory().parent_path() / "kelvaro.err");
    }();
    const auto [soft, hard] = openFileLimits(program->pid());
    EXPECT_FALSE(hard.empty());
    EXPECT_EQ(soft, hard);
}

// Under a hard limit of 128 open files or fewer the program said it was ready, then answered every
// request, the page's included, that the server was busy: the descriptors it kept free for its own
// files left none for a connection. Under a limit that leaves room for them and for a browser's
// connections it serves; a soft limit below a high hard one is raised.
TEST_F(DescriptorLimitTest, UnderALowLimitOfOpenFilesThatLeavesRoomThePageIsServed) {
    for (const rlimit limits : {rlimit{64, 64}, rlimit{100, 100}, rlimit{128, 128}, rlimit{150, 150},
                                rlimit{1024, 1024}, rlimit{64, 1024}}) {
        const RunningProgram program(dataDirectoryFor(limits), errorFile(), limits);
        expectServedAsByABrowser(program, described(limits));
        EXPECT_EQ(openFileLimits(program.pid()),
                  std::pair(std::to_string(limits.rlim_max), std::to_string(limits.rlim_max)));
    }
}

// Under a limit too low for the program's own files and a browser's connections, the start says so
// and ends instead of saying it is ready. The limit it names is the one it checks, the smallest that
// serves: a start one below it is refused as well, a start under it serves. It named 68 where 60
// and 64 served.
TEST_F(DescriptorLimitTest, UnderALimitOfOpenFilesTooLowToServeTheStartSaysSoAndNamesTheSmallestThatServes) {
    const std::filesystem::path installation = dataDirectory() / "installation";
    {
        RunningProgram first(installation, errorFile());
        const auto deadline = std::chrono::steady_clock::now() + RunningProgram::kPatience;
        while (!std::filesystem::exists(installation / "AppGroups" / "group.apple.watch" / "database.sql") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const int status = first.stop(SIGTERM);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto limitNamedUnder = [&](rlim_t limit) -> rlim_t {
        const rlimit limits{limit, limit};
        const auto status =
            RunningProgram::runToEnd(RunningProgram::arguments(installation), errorFile(), limits);
        EXPECT_TRUE(status) << described(limits) << ": kelvaro did not end";
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
            << described(limits) << ": " << status.value_or(-1);
        const std::string said = RunningProgram::textOf(errorFile());
        EXPECT_NE(said.find("open-file limit of " + std::to_string(limit) + " is too low"), std::string::npos)
            << said;
        std::smatch needed;
        return std::regex_search(said, needed, std::regex(R"(needs (\d+) or more)")) ? std::stoul(needed[1])
                                                                                     : 0;
    };
    for (const rlim_t limit : {32, 48}) {
        EXPECT_GT(limitNamedUnder(limit), limit);
    }
    // A descriptor another thread holds for a moment can make a start count one more than its own:
    // the smallest limit named over a few starts is the one for the start's own descriptors, and a
    // start under it may need a second try.
    rlim_t named = limitNamedUnder(59);
    for (int again = 0; again < 2; ++again) {
        named = std::min(named, limitNamedUnder(59));
    }
    ASSERT_GT(named, 59u);
    EXPECT_GE(limitNamedUnder(named - 1), named);
    const rlimit enough{named, named};
    std::optional<RunningProgram> program;
    for (int attempt = 0; attempt < 3 && !program; ++attempt) {
        try {
            program.emplace(installation, errorFile(), enough);
        } catch (const std::runtime_error&) {
        }
    }
    ASSERT_TRUE(program) << described(enough) << ": " << RunningProgram::textOf(errorFile());
    expectServedAsByABrowser(*program, described(enough));
}

// Under a limit of 64 open files, which the start accepts, a second browser window was answered
// that the server was busy for most of the page's files: the first window's connections, idle
// between requests, held the room the server leaves connections beside the program's own files.
// A connection short of room now waits while an idle one is closed for it, and each window, the
// first again after the second, loads the whole page beside both update streams.
TEST_F(DescriptorLimitTest, UnderALimitOf64OpenFilesTwoBrowserWindowsLoadTheWholePage) {
    const rlimit limits{64, 64};
    const RunningProgram program(dataDirectoryFor(limits), errorFile(), limits);
    BrowserWindow first(program);
    EXPECT_EQ(first.openUpdates(), "HTTP/1.1 200 OK");
    first.expectLoaded("first window");
    BrowserWindow second(program);
    EXPECT_EQ(second.openUpdates(), "HTTP/1.1 200 OK");
    second.expectLoaded("second window");
    first.expectLoaded("first window again");
}
