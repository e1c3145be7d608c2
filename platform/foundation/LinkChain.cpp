#include "platform/foundation/LinkChain.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one name.
constexpr int kMostLinks = 40;

// The steps of a name still to go, the next one last.
using Steps = std::vector<fs::path>;

void pushStepsOf(const fs::path& name, Steps& steps) {
    const fs::path relative = name.relative_path();
    const Steps ahead(relative.begin(), relative.end());
    steps.insert(steps.end(), ahead.rbegin(), ahead.rend());
}

LinkChain::End brokenOff(fs::path reached, const Steps& steps, std::error_code error) {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        reached /= *step;
    }
    return {std::move(reached), error};
}

std::error_code errorOf(std::errc code) {
    return std::make_error_code(code);
}

}  // namespace

bool LinkChain::End::leadsToNothing() const {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

LinkChain::End LinkChain::follow(const fs::path& path) {
    if (path.empty()) {
        return {path, errorOf(std::errc::no_such_file_or_directory)};
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) {
        return {path, error};
    }
    Steps steps;
    pushStepsOf(absolute, steps);
    fs::path reached = absolute.root_path();
    int links = 0;
    while (!steps.empty()) {
        const fs::path step = std::move(steps.back());
        steps.pop_back();
        if (step.empty() || step == ".") {
            continue;
        }
        if (step == "..") {
            reached = reached.parent_path();
            continue;
        }
        fs::path next = reached / step;
        struct stat status {};
        if (::lstat(next.c_str(), &status) != 0) {
            return brokenOff(std::move(next), steps, std::error_code(errno, std::system_category()));
        }
        if (S_ISLNK(status.st_mode)) {
            if (++links > kMostLinks) {
                return brokenOff(std::move(next), steps, errorOf(std::errc::too_many_symbolic_link_levels));
            }
            const fs::path target = fs::read_symlink(next, error);
            if (error) {
                return brokenOff(std::move(next), steps, error);
            }
            if (target.is_absolute()) {
                reached = target.root_path();
            }
            pushStepsOf(target, steps);
            continue;
        }
        if (!steps.empty() && !S_ISDIR(status.st_mode)) {
            return brokenOff(std::move(next), steps, errorOf(std::errc::not_a_directory));
        }
        reached = std::move(next);
    }
    return {reached, {}};
}

std::optional<fs::path> LinkChain::realName(const fs::path& path) {
    auto end = follow(path);
    return end.error ? std::nullopt : std::optional(std::move(end.path));
}

bool LinkChain::isLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

std::optional<fs::path> LinkChain::endOf(const fs::path& path) {
    return isLink(path) ? realName(path) : std::optional(path);
}

std::optional<fs::path> LinkChain::missingEndOf(const fs::path& path) {
    if (!isLink(path)) {
        return std::nullopt;
    }
    auto end = follow(path);
    return end.leadsToNothing() ? std::optional(std::move(end.path)) : std::nullopt;
}

bool LinkChain::loops(const fs::path& path) {
    return isLink(path) && follow(path).error == std::errc::too_many_symbolic_link_levels;
}

}  // namespace platform
