// The real kelvaro started under low limits of open files.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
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

// Six connections held open at once, as many as a browser opens to one server: on each, the page
// and a tree read are answered.
void expectServedAsByABrowser(const RunningProgram& program, const std::string& limits) {
    constexpr int browserConnections = 6;
    std::vector<std::unique_ptr<httplib::Client>> connections;
    for (int index = 0; index < browserConnections; ++index) {
        connections.push_back(std::make_unique<httplib::Client>("127.0.0.1", program.port()));
        connections.back()->set_keep_alive(true);
    }
    for (int round = 0; round < 2; ++round) {
        for (const auto& connection : connections) {
            const auto page = connection->Get("/");
            EXPECT_TRUE(page && page->status == 200) << limits << " " << (page ? page->status : -1);
            const auto tree = connection->Get("/api/tree", {{RequestGuard::tokenHeader, program.token()}});
            EXPECT_TRUE(tree && tree->status == 200) << limits << " " << (tree ? tree->status : -1);
        }
    }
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
// and ends instead of saying it is ready; a start under the limit it names serves.
TEST_F(DescriptorLimitTest, UnderALimitOfOpenFilesTooLowToServeTheStartSaysSoAndEnds) {
    for (const rlimit limits : {rlimit{32, 32}, rlimit{48, 48}}) {
        const auto status = RunningProgram::runToEnd(RunningProgram::arguments(dataDirectoryFor(limits)),
                                                     errorFile(), limits);
        ASSERT_TRUE(status) << described(limits) << ": kelvaro did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << described(limits) << ": " << *status;
        const std::string said = RunningProgram::textOf(errorFile());
        EXPECT_NE(said.find("open-file limit of " + std::to_string(limits.rlim_cur) + " is too low"),
                  std::string::npos)
            << said;
        std::smatch needed;
        ASSERT_TRUE(std::regex_search(said, needed, std::regex(R"(needs (\d+) or more)"))) << said;
        const rlim_t named = std::stoul(needed[1]);
        const rlimit enough{named, named};
        const RunningProgram program(dataDirectoryFor(enough), errorFile(), enough);
        expectServedAsByABrowser(program, described(enough));
    }
}
