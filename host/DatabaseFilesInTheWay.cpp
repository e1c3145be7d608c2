/*
 * Builds the message that stops a start, or answers nothing. It checks the program's own database
 * entry first and the health store's default file second, and it names the entry and what the
 * person must do.
 */
#include "host/DatabaseFilesInTheWay.h"

#include "core/KVDatabase.h"
#include "platform/foundation/LinkChain.h"
#include "platform/services/HealthStoreDatabase.h"

namespace {

// Shared by both databases: it names the link and the target at the end of its chain, which does
// not exist.
std::string linkToNothing(const std::filesystem::path& link, const std::filesystem::path& target) {
    return link.string() + " is a link to " + target.string() +
           ", which is not there, so the database cannot be opened; bring it back or remove the link, "
           "and start again";
}

std::string linkBackRound(const std::filesystem::path& link, const std::string& opened) {
    return link.string() + " is a link that leads back to itself, so " + opened +
           " cannot be opened; remove the link, and start again";
}

}  // namespace

// Order decides which message wins. For the program's own entry, a missing target comes before a
// loop, and a loop before any other entry in the way. The health store is looked at only when the
// program's own entry is clear.
std::optional<std::string> DatabaseFilesInTheWay::reason() {
    if (const auto inTheWay = KVDatabase::fileInTheWay()) {
        if (inTheWay->missingTarget) {
            return linkToNothing(inTheWay->entry, *inTheWay->missingTarget);
        }
        if (inTheWay->leadsBackRound) {
            return linkBackRound(inTheWay->entry, "the database");
        }
        return inTheWay->entry.string() +
               " is no regular file, so the database beside it cannot be opened; move it away and start "
               "again";
    }
    const auto healthStore = platform::HealthStoreDatabase::defaultFile();
    if (const auto missing = platform::LinkChain::missingEndOf(healthStore)) {
        return linkToNothing(healthStore, *missing);
    }
    if (platform::LinkChain::loops(healthStore)) {
        return linkBackRound(healthStore, "the health store");
    }
    return std::nullopt;
}
