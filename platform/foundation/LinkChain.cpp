/*
 * Resolves a path one step at a time so that it can report where and why the way breaks. follow
 * keeps a stack of steps still to go, next on top, and a real folder reached so far. An lstat of
 * each step decides whether the step is a link, whose target's steps are pushed; a folder, which
 * becomes reached; or the end of the walk. brokenOff packs a break into an End, and the other
 * public functions are thin views over follow.
 */
#include "platform/foundation/LinkChain.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows in one name.
constexpr std::size_t kMostLinks = 40;

struct Step {
    fs::path name;
    // The real name of the link whose target named the step; empty for the name's own steps.
    fs::path link;
};

// The steps of a name still to go, the next one last.
using Steps = std::vector<Step>;

// Pushing in reverse leaves the first step on top: "a/b" pushes b then a. relative_path drops the
// root, so callers set reached to the root for absolute names themselves.
void pushStepsOf(const fs::path& name, const fs::path& link, Steps& steps) {
    const fs::path relative = name.relative_path();
    const std::vector<fs::path> ahead(relative.begin(), relative.end());
    for (auto step = ahead.rbegin(); step != ahead.rend(); ++step) {
        steps.push_back({*step, link});
    }
}

fs::file_type typeOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return fs::file_type::regular;
    }
    if (S_ISDIR(mode)) {
        return fs::file_type::directory;
    }
    if (S_ISFIFO(mode)) {
        return fs::file_type::fifo;
    }
    if (S_ISCHR(mode)) {
        return fs::file_type::character;
    }
    if (S_ISBLK(mode)) {
        return fs::file_type::block;
    }
    if (S_ISSOCK(mode)) {
        return fs::file_type::socket;
    }
    return fs::file_type::unknown;
}

// The way broke at step, whose real name is reached: reached with the steps still to go.
LinkChain::End brokenOff(const fs::path& reached, const Step& step, const Steps& steps, std::error_code error,
                         fs::file_type type = fs::file_type::none) {
    fs::path path = reached;
    // Steps are stored next-last, so walking them in reverse appends them in order: reached /x
    // with steps [c, b] gives /x/b/c.
    for (auto ahead = steps.rbegin(); ahead != steps.rend(); ++ahead) {
        path /= ahead->name;
    }
    return {std::move(path), error, type, reached, step.link};
}

// The link the way went round most: the loop's own, not one that only leads into it.
fs::path linkGoneRoundMost(const std::vector<fs::path>& followed) {
    // A link that only leads into a loop is counted once, while each link of the loop is counted
    // once per turn. On a tie, the first link to reach the top count stays.
    std::map<fs::path, std::size_t> visits;
    fs::path most;
    std::size_t mostVisits = 0;
    for (const auto& link : followed) {
        if (++visits[link] > mostVisits) {
            mostVisits = visits[link];
            most = link;
        }
    }
    return most;
}

std::error_code errorOf(std::errc code) {
    return std::make_error_code(code);
}

}  // namespace

bool LinkChain::End::leadsToNothing() const {
    // Only these two mean that nothing stands at the way. ELOOP or a permission error does not
    // count.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

LinkChain::Leads LinkChain::End::leads() const {
    if (!error) {
        switch (type) {
            case fs::file_type::regular:
                return Leads::File;
            case fs::file_type::directory:
                return Leads::Folder;
            default:
                return Leads::OtherKind;
        }
    }
    if (error == std::errc::no_such_file_or_directory) {
        // A missing step from the name itself gives Nothing. One named by a link's target gives
        // LinkToNothing.
        return link.empty() ? Leads::Nothing : Leads::LinkToNothing;
    }
    if (error == std::errc::not_a_directory) {
        return Leads::BelowNoFolder;
    }
    return error == std::errc::too_many_symbolic_link_levels ? Leads::Loop : Leads::Unreachable;
}

LinkChain::End LinkChain::follow(const fs::path& path) {
    if (path.empty()) {
        // An empty name answers ENOENT, as open(2) does.
        return {path, errorOf(std::errc::no_such_file_or_directory), fs::file_type::none, {}, {}};
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) {
        return {path, error, fs::file_type::none, {}, {}};
    }
    Steps steps;
    pushStepsOf(absolute, {}, steps);
    fs::path reached = absolute.root_path();
    auto reachedType = fs::file_type::directory;
    std::vector<fs::path> linksFollowed;
    while (!steps.empty()) {
        const Step step = std::move(steps.back());
        steps.pop_back();
        // Empty elements come from a trailing separator, as in "a/".
        if (step.name.empty() || step.name == ".") {
            continue;
        }
        if (step.name == "..") {
            // ".." goes up from the real folder reached, not the written name: after a link l to
            // /p/q, "l/.." is /p.
            reached = reached.parent_path();
            reachedType = fs::file_type::directory;
            continue;
        }
        fs::path next = reached / step.name;
        struct stat status {};
        // lstat rather than stat, so each link is seen here and followed step by step.
        if (::lstat(next.c_str(), &status) != 0) {
            return brokenOff(next, step, steps, std::error_code(errno, std::system_category()));
        }
        if (S_ISLNK(status.st_mode)) {
            linksFollowed.push_back(next);
            // The 41st link on one walk ends it with ELOOP.
            if (linksFollowed.size() > kMostLinks) {
                auto end = brokenOff(next, step, steps, errorOf(std::errc::too_many_symbolic_link_levels));
                end.brokenAt = linkGoneRoundMost(linksFollowed);
                return end;
            }
            const fs::path target = fs::read_symlink(next, error);
            if (error) {
                return brokenOff(next, step, steps, error);
            }
            // An absolute target starts again at its root. A relative one goes on from reached,
            // still the folder that holds the link, since next was not taken.
            if (target.is_absolute()) {
                reached = target.root_path();
            }
            pushStepsOf(target, next, steps);
            continue;
        }
        // A step that is no folder may only be the last one; with steps still to go it ends with
        // ENOTDIR and its own type.
        if (!steps.empty() && !S_ISDIR(status.st_mode)) {
            return brokenOff(next, step, steps, errorOf(std::errc::not_a_directory), typeOf(status.st_mode));
        }
        reached = std::move(next);
        reachedType = typeOf(status.st_mode);
    }
    // On success, brokenAt and link stay empty.
    return {reached, {}, reachedType, {}, {}};
}

std::optional<fs::path> LinkChain::realName(const fs::path& path) {
    auto end = follow(path);
    return end.error ? std::nullopt : std::optional(std::move(end.path));
}

bool LinkChain::isLink(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow the last step. An error gives a status that is no link, so
    // the answer is false.
    return fs::is_symlink(fs::symlink_status(path, error));
}

std::optional<fs::path> LinkChain::endOf(const fs::path& path) {
    // A name that is no link is answered as given, whether anything stands there or not.
    return isLink(path) ? realName(path) : std::optional(path);
}

std::optional<fs::path> LinkChain::missingEndOf(const fs::path& path) {
    if (!isLink(path)) {
        return std::nullopt;
    }
    auto end = follow(path);
    // Only ENOENT or ENOTDIR yields a name. A loop or a refused step gives nullopt.
    return end.leadsToNothing() ? std::optional(std::move(end.path)) : std::nullopt;
}

}  // namespace platform
