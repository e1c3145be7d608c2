#include "platform/foundation/LinkChain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "support/TestEnvironment.h"

using platform::LinkChain;

namespace {

namespace fs = std::filesystem;

using LinkChainTest = FreshInstallation;

// What the kernel makes of a name: the real name of what it opens, else the errno of the open.
struct KernelEnd {
    std::optional<fs::path> path;
    int error = 0;
};

KernelEnd kernelEnd(const fs::path& name) {
    const int descriptor = ::open(name.c_str(), O_PATH);
    if (descriptor < 0) {
        return {std::nullopt, errno};
    }
    const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(descriptor));
    ::close(descriptor);
    return {opened, 0};
}

// A chain of links, each to the next, the last to target; the name of its first link.
fs::path chainOf(int links, const fs::path& folder, const fs::path& target) {
    const std::string name = "chain" + std::to_string(links) + "-";
    fs::create_symlink(target, folder / (name + std::to_string(links - 1)));
    for (int link = links - 2; link >= 0; --link) {
        fs::create_symlink(name + std::to_string(link + 1), folder / (name + std::to_string(link)));
    }
    return folder / (name + "0");
}

// The data folder is reached through a link (home/kv, as big/kv), and the database there is a
// relative link with ".." in it: each step goes from the real folder the step before reached, as
// the kernel goes, never from the folder the name spells. What stands where the letters lead
// (home/db) is a decoy. The real name (or the errno) of every case is the kernel's own answer; the
// name where nothing stands is written out.
TEST_F(LinkChainTest, FollowsEveryNameAsTheKernelDoes) {
    const fs::path root = dataDirectory() / "tree";
    fs::create_directories(root / "big" / "kv" / "group");
    fs::create_directories(root / "big" / "db");
    fs::create_directories(root / "home" / "db");
    std::ofstream(root / "big" / "db" / "database.sql") << "in use";
    std::ofstream(root / "home" / "db" / "database.sql") << "decoy";
    const fs::path real = *kernelEnd(root).path / "big";
    const fs::path group = real / "kv" / "group";
    // Each link: where it stands (below the tree), what it holds.
    const std::pair<const char*, fs::path> links[] = {
        {"home/kv", "../big/kv"},
        {"home/kvAbsolute", root / "big/kv"},
        {"home/kvOfKv", "kv"},
        {"big/kv/group/database.sql", "../../db/database.sql"},
        {"big/kv/group/linkToLink", "database.sql"},
        {"big/kv/group/absoluteWithUp", root / "home/kv/../db/database.sql"},
        {"big/kv/group/aboveRoot", "/.." / root.relative_path() / "big/db/database.sql"},
        {"big/kv/group/up1", ".."},
        {"big/kv/group/up2", "../.."},
        {"big/kv/group/up3", "../../.."},
        {"big/kv/group/upThroughLinks", "up1/group/up2/db"},
        {"big/kv/group/gone", "../../db/gone.sql"},
        {"big/kv/group/folderAway", "../../away/database.sql"},
        {"big/kv/group/upFromAway", "../../away/../db/database.sql"},
        {"big/kv/group/belowAFile", "database.sql/below"},
        {"big/kv/group/loop", "loop"},
        {"big/kv/group/loopA", "loopB"},
        {"big/kv/group/loopB", "loopA"},
        {"big/kv/group/spin", "spin/deeper"},
        {"big/kv/group/round", "../group/round/.."},
    };
    for (const auto& [at, target] : links) {
        fs::create_symlink(target, root / at);
    }
    const fs::path fortyLinks = chainOf(40, group, real / "db" / "database.sql");
    const fs::path fortyOneLinks = chainOf(41, group, real / "db" / "database.sql");
    const fs::path fromHere = root.lexically_relative(fs::current_path());

    const struct {
        fs::path name;
        // Where nothing stands: the name the way broke off at, with the steps still to go.
        std::optional<fs::path> missing;
    } cases[] = {
        {root / "home/kv/group/database.sql", std::nullopt},
        {root / "home/kvAbsolute/group/database.sql", std::nullopt},
        {root / "home/kvOfKv/group/database.sql", std::nullopt},
        {root / "home/kv/../db/database.sql", std::nullopt},
        {root / "home/kvOfKv/group/../../db/database.sql", std::nullopt},
        {root / "home/kv/group/linkToLink", std::nullopt},
        {root / "home/kv/group/absoluteWithUp", std::nullopt},
        {root / "home/kv/group/aboveRoot", std::nullopt},
        {root / "home/kv/group/up1", std::nullopt},
        {root / "home/kv/group/up2", std::nullopt},
        {root / "home/kv/group/up3", std::nullopt},
        {root / "home/kv/group/up2/db/database.sql", std::nullopt},
        {root / "home/kv/group/up1/../db/database.sql", std::nullopt},
        {root / "home/kv/group/upThroughLinks/database.sql", std::nullopt},
        {root / "home/kv/group/database.sql/", real / "db/database.sql/"},
        {root / "home/kv/group/", std::nullopt},
        {root / "home/kv/group/./database.sql", std::nullopt},
        {fromHere / "home/kv/group/database.sql", std::nullopt},
        {fromHere / "home/kv/../db/database.sql", std::nullopt},
        {fortyLinks, std::nullopt},
        {root / "home/kv/group/gone", real / "db/gone.sql"},
        {root / "home/kv/group/folderAway", real / "away/database.sql"},
        {root / "home/kv/group/upFromAway", real / "away/../db/database.sql"},
        {root / "home/kv/group/belowAFile", real / "db/database.sql/below"},
        {root / "home/kv/group/database.sql/..", real / "db/database.sql/.."},
        {root / "home/kv/group/nothing", real / "kv/group/nothing"},
        {root / "home/kv/group/nothing/../database.sql", real / "kv/group/nothing/../database.sql"},
        {root / "home/kv/group/loop", std::nullopt},
        {root / "home/kv/group/loopA", std::nullopt},
        {root / "home/kv/group/spin", std::nullopt},
        {root / "home/kv/group/round", std::nullopt},
        {fortyOneLinks, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name.string());
        const auto kernel = kernelEnd(testCase.name);
        const auto end = LinkChain::follow(testCase.name);
        EXPECT_EQ(end.error.value(), kernel.error) << end.error.message();
        EXPECT_EQ(LinkChain::realName(testCase.name), kernel.path);
        if (kernel.path) {
            EXPECT_EQ(end.path, *kernel.path);
            EXPECT_EQ(LinkChain::endOf(testCase.name),
                      LinkChain::isLink(testCase.name) ? kernel.path : testCase.name);
        }
        if (testCase.missing) {
            EXPECT_TRUE(end.leadsToNothing());
            EXPECT_EQ(end.path, *testCase.missing);
        }
        EXPECT_EQ(end.leads() == LinkChain::Leads::Loop, kernel.error == ELOOP);
    }
}

// The name a link to nothing ends at, through relative links and links to links; nothing for what
// is no link, a link that leads somewhere, or a loop.
TEST_F(LinkChainTest, TellsTheNameWhereNothingStandsAtTheEndOfTheLinks) {
    const fs::path folder = dataDirectory();
    fs::create_directories(folder / "kept");
    std::ofstream(folder / "kept" / "database.sql") << "mine";
    fs::create_symlink(folder / "away" / "database.sql", folder / "absolute");
    fs::create_symlink("../away/database.sql", folder / "kept" / "relative");
    fs::create_symlink("absolute", folder / "chain");
    fs::create_symlink(folder / "kept" / "database.sql" / "below", folder / "belowAFile");
    fs::create_symlink("kept/database.sql", folder / "leads");
    fs::create_symlink("loop", folder / "loop");
    fs::create_symlink("kept", folder / "folderLink");

    const struct {
        const char* name;
        std::optional<fs::path> missing;
    } cases[] = {
        {"absolute", folder / "away" / "database.sql"},
        {"kept/relative", folder / "away" / "database.sql"},
        {"chain", folder / "away" / "database.sql"},
        {"belowAFile", folder / "kept" / "database.sql" / "below"},
        {"leads", std::nullopt},
        {"loop", std::nullopt},
        {"folderLink", std::nullopt},
        {"kept/database.sql", std::nullopt},
        {"nothing", std::nullopt},
    };
    for (const auto& link : cases) {
        SCOPED_TRACE(link.name);
        EXPECT_EQ(LinkChain::missingEndOf(folder / link.name), link.missing);
    }
}

// What a name leads to, and where its way broke: the step that is not there and the link whose
// target named it (none where the step is the name's own, which making folders makes), the link a
// loop goes round (not one that only leads into it), the step that is no folder.
TEST_F(LinkChainTest, TellsWhatANameLeadsToAndWhereItsWayBreaks) {
    using Leads = LinkChain::Leads;
    const fs::path folder = *LinkChain::realName(dataDirectory()) / "layout";
    fs::create_directories(folder / "kept");
    std::ofstream(folder / "kept" / "file") << "mine";
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const std::pair<const char*, fs::path> links[] = {
        {"keptLink", "kept"},      {"fileLink", "kept/file"},
        {"gone", "away/file"},     {"goneAbsolute", folder / "away"},
        {"toGone", "gone"},        {"loop", "loop"},
        {"loopA", "loopB"},        {"loopB", "loopA"},
        {"intoLoop", "loop/file"}, {"intoFile", "kept/file/below"},
        {"pipeLink", "pipe"},
    };
    for (const auto& [at, target] : links) {
        fs::create_symlink(target, folder / at);
    }

    const struct {
        const char* name;
        Leads leads;
        fs::path brokenAt;
        fs::path link;
    } cases[] = {
        {"kept/file", Leads::File, {}, {}},
        {"fileLink", Leads::File, {}, {}},
        {"kept", Leads::Folder, {}, {}},
        {"keptLink", Leads::Folder, {}, {}},
        {"keptLink/..", Leads::Folder, {}, {}},
        {"pipe", Leads::OtherKind, {}, {}},
        {"pipeLink", Leads::OtherKind, {}, {}},
        {"nothing/below", Leads::Nothing, folder / "nothing", {}},
        {"keptLink/nothing", Leads::Nothing, folder / "kept/nothing", {}},
        {"gone", Leads::LinkToNothing, folder / "away", folder / "gone"},
        {"gone/below", Leads::LinkToNothing, folder / "away", folder / "gone"},
        {"goneAbsolute/file", Leads::LinkToNothing, folder / "away", folder / "goneAbsolute"},
        {"toGone", Leads::LinkToNothing, folder / "away", folder / "gone"},
        {"loop", Leads::Loop, folder / "loop", {}},
        {"loop/below", Leads::Loop, folder / "loop", {}},
        {"loopA", Leads::Loop, folder / "loopA", {}},
        {"intoLoop", Leads::Loop, folder / "loop", {}},
        {"kept/file/below", Leads::BelowNoFolder, folder / "kept/file", {}},
        {"intoFile", Leads::BelowNoFolder, folder / "kept/file", folder / "intoFile"},
        {"pipe/below", Leads::BelowNoFolder, folder / "pipe", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto end = LinkChain::follow(folder / testCase.name);
        EXPECT_EQ(end.leads(), testCase.leads) << end.error.message();
        EXPECT_EQ(end.brokenAt, testCase.brokenAt);
        if (testCase.leads != Leads::Loop) {
            EXPECT_EQ(end.link, testCase.link);
        }
    }
    EXPECT_EQ(LinkChain::follow(folder / "kept/file/below").type, fs::file_type::regular);
    EXPECT_EQ(LinkChain::follow(folder / "pipe/below").type, fs::file_type::fifo);
}

}  // namespace
