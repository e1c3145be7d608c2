#include "platform/foundation/LinkChain.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/TestEnvironment.h"

using platform::LinkChain;

namespace {

namespace fs = std::filesystem;

using LinkChainTest = FreshInstallation;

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

}  // namespace
