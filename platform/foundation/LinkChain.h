#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

// Where a name leads as the system follows it for open(2): one step at a time, each from the real
// folder the step before reached, ".." going up from that folder, a link's absolute target starting
// again at "/", and at most 40 links in one name.
class LinkChain {
public:
    // What a name leads to.
    enum class Leads {
        File,
        Folder,
        // A pipe, a device or a socket.
        OtherKind,
        // A step of the name's own is not there: making the folders it names makes it.
        Nothing,
        // A step a link's target names is not there.
        LinkToNothing,
        // The links go round, or are more than the system follows.
        Loop,
        // A step the way goes through is no folder.
        BelowNoFolder,
        // The system would not look at a step (no permission, a name too long).
        Unreachable,
    };

    struct End {
        // With no error, the real name reached, with no link on its way. Otherwise the real name of
        // the step where the way broke off, followed by the steps still to go.
        std::filesystem::path path;
        // What open(2) fails with: ENOENT or ENOTDIR where nothing stands, ELOOP where the links go
        // round (or are more than the system follows), else what the system said of a step.
        std::error_code error;
        // What stands at the end; where a step is no folder, what that step is.
        std::filesystem::file_type type = std::filesystem::file_type::none;
        // The real name of the step where the way broke: the one that is not there or is no folder,
        // or the link the way went round most. Empty with no error.
        std::filesystem::path brokenAt;
        // The real name of the link whose target named the step that broke; empty where the step is
        // the name's own.
        std::filesystem::path link;

        bool leadsToNothing() const;
        Leads leads() const;
    };

    static End follow(const std::filesystem::path& path);
    // The real name of what stands at path; nullopt when nothing reachable stands there.
    static std::optional<std::filesystem::path> realName(const std::filesystem::path& path);

    static bool isLink(const std::filesystem::path& path);
    // The name the links at path end at: path itself when it is no link; nullopt when they lead to
    // nothing or loop.
    static std::optional<std::filesystem::path> endOf(const std::filesystem::path& path);
    // The name the links at path end at where nothing stands, as for a link to a file on a folder
    // that is away; nullopt when path is no link, leads to something or loops.
    static std::optional<std::filesystem::path> missingEndOf(const std::filesystem::path& path);
};

}  // namespace platform
