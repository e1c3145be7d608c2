// The real kelvaro started with a soft limit of open files below its hard limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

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

class DescriptorLimitTest : public FreshInstallation {};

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
