/*
 * Lists every place a start needs, with the fixed folders first, then each folder on the way from
 * the data folder to a database, then the database files. Each name is followed through its links
 * with LinkChain, and what is found is compared with the kind that belongs there. The first
 * mismatch becomes a sentence naming the place, what stands wrong and what to do. The companions
 * of the database are checked only after every place has passed. The order of the list decides
 * which problem is told when several exist.
 */
#include "host/PlacesInTheWay.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/KVDatabase.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/LinkChain.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/Keychain.h"

namespace {

namespace fs = std::filesystem;
using platform::LinkChain;
using Leads = LinkChain::Leads;

// A name the start needs, what belongs there, and what the program keeps there.
struct Place {
    // The name is followed as it stands.
    fs::path name;
    // True when a folder belongs at the name, false when a file does.
    bool folder;
    // Fills the message's "so <holds> cannot be opened".
    const char* holds;
};

// What stands wrong at a place, and what the person can do about it.
struct Problem {
    // Follows the place's name in the message.
    std::string what;
    // Followed by ", and start again" in the message.
    std::string action;
};

// The folders between folder and a file below it, the highest first; none for a file elsewhere.
std::vector<fs::path> foldersBetween(const fs::path& folder, const fs::path& file) {
    // lexically_relative works on the names alone. With data "/d" and file "/d/a/b/x.db" it gives
    // "a/b", so the result is {"/d/a", "/d/a/b"}. A file outside data gives a path starting with
    // "..", and paths that cannot be related give an empty one; both answer none.
    const fs::path below = file.parent_path().lexically_relative(folder);
    if (below.empty() || *below.begin() == "..") {
        return {};
    }
    std::vector<fs::path> between;
    fs::path reached = folder;
    for (const auto& step : below) {
        // A file directly in the folder gives the relative path ".", which is skipped here, so no
        // folders are answered.
        if (step != "." && !step.empty()) {
            reached /= step;
            between.push_back(reached);
        }
    }
    return between;
}

// Places are matched by name only, so a folder shared by two databases is listed once, with the
// holds text of the first.
void addOnce(std::vector<Place>& places, Place place) {
    if (std::none_of(places.begin(), places.end(),
                     [&place](const Place& added) { return added.name == place.name; })) {
        places.push_back(std::move(place));
    }
}

// The data folder and the folders the program keeps elsewhere, then each folder on the way from the
// data folder to a database, then the databases.
std::vector<Place> neededPlaces() {
    const fs::path data = platform::FileLocations::dataDirectoryName();
    std::vector<Place> files;
    // The files are gathered first so that the folders on their way can be taken from them, but
    // they are appended last.
    for (const auto& database : KVDatabase::databaseFiles()) {
        files.push_back({database, false, "the database"});
    }
    files.push_back({platform::HealthStoreDatabase::defaultFile(), false, "the health store"});

    std::vector<Place> places = {
        {data, true, "the program's data"},
        {platform::Keychain::folder(), true, "the keychain"},
        {platform::CloudDrive::containerDirectory(), true, "the cloud drive"},
    };
    // The folders on the way come after the three fixed folders and before the files, so a folder
    // is always checked before what lies below it.
    for (const auto& file : files) {
        for (const auto& folder : foldersBetween(data, file.name)) {
            addOnce(places, {folder, true, file.holds});
        }
    }
    // The files are appended without addOnce, so each database file stays in the list.
    places.insert(places.end(), files.begin(), files.end());
    return places;
}

// Whether both names are the one entry in a folder, a link not followed.
bool sameEntry(const fs::path& one, const fs::path& other) {
    // lstat does not follow links, so the names match only when they are the same directory entry,
    // compared by device and inode.
    struct stat first {};
    struct stat second {};
    return ::lstat(one.c_str(), &first) == 0 && ::lstat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string kindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::regular:
            return "a file";
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "something unknown";
    }
}

// When the place's own name is a link, the message names the link's target; otherwise the entry at
// the name is the wrong kind itself.
Problem wrongKind(const Place& place, const LinkChain::End& end) {
    const std::string belongs = place.folder ? "a folder" : "a file";
    const std::string stands = kindOf(end.type) + ", not " + belongs;
    if (LinkChain::isLink(place.name)) {
        return {"is a link to " + end.path.string() + ", which is " + stands,
                "point the link at " + belongs + " or remove it"};
    }
    return {"is " + stands, "move it away"};
}

Problem linkToNothing(const Place& place, const LinkChain::End& end) {
    // The place itself may be the dangling link, or a link further along the way (end.link) may
    // lead to the missing end.brokenAt.
    if (LinkChain::isLink(place.name)) {
        return {"is a link to " + end.path.string() + ", which is not there",
                "bring it back or remove the link"};
    }
    return {"leads through the link " + end.link.string() + " to " + end.brokenAt.string() +
                ", which is not there",
            "bring it back or remove that link"};
}

Problem loop(const Place& place, const LinkChain::End& end) {
    // When the chain broke at the place's own entry, the place loops to itself; otherwise a link
    // on its way does.
    if (sameEntry(place.name, end.brokenAt)) {
        return {"is a link that leads back to itself", "remove the link"};
    }
    return {"leads through " + end.brokenAt.string() + ", a link that leads round in a loop",
            "remove that link"};
}

std::optional<Problem> problemAt(const Place& place) {
    const auto end = LinkChain::follow(place.name);
    switch (end.leads()) {
        // Nothing stands at the name yet, which is not a problem.
        case Leads::Nothing:
            return std::nullopt;
        case Leads::File:
        case Leads::Folder:
        case Leads::OtherKind:
            // OtherKind never equals File or Folder, so it always ends in wrongKind, as does a
            // file where a folder belongs and the reverse.
            if (end.leads() == (place.folder ? Leads::Folder : Leads::File)) {
                return std::nullopt;
            }
            return wrongKind(place, end);
        case Leads::LinkToNothing:
            return linkToNothing(place, end);
        case Leads::Loop:
            return loop(place, end);
        case Leads::BelowNoFolder:
            // An entry on the way to the name is something other than a folder, so nothing can lie
            // below it.
            return Problem{"leads through " + end.brokenAt.string() + ", which is " + kindOf(end.type) +
                               ", not a folder",
                           "move it away"};
        case Leads::Unreachable:
            // The error's own message, such as a denied permission, goes into the text.
            return Problem{"cannot be reached (" + end.error.message() + ")", "let the program reach it"};
    }
    // Reached only for a value outside the listed ones.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PlacesInTheWay::reason() {
    // The sentence reads "<name> <what>, so <holds> cannot be opened; <action>, and start again",
    // and only the first problem found is told.
    for (const auto& place : neededPlaces()) {
        if (const auto problem = problemAt(place)) {
            return place.name.string() + " " + problem->what + ", so " + place.holds + " cannot be opened; " +
                   problem->action + ", and start again";
        }
    }
    // The companions are checked only when every needed place stood right.
    if (const auto companion = KVDatabase::companionInTheWay()) {
        return companion->string() +
               " is no regular file, so the database beside it cannot be opened; move it away and start "
               "again";
    }
    return std::nullopt;
}
