/*
 * Keeps one process-wide session under a mutex and writes each session start and each event as one
 * JSON object on its own line of the log file. startSession must run first: it stores the key that
 * lineOfKind dereferences, and logEvent drops events while no key is set. A user or version set at
 * any time appears in every later line, and endSession clears all three values.
 */
#include "platform/services/Analytics.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

namespace {

// Shared by every call; each field is read or written only while its mutex is held.
struct Session {
    std::mutex mutex;
    std::optional<std::string> applicationKey;
    std::string userID;
    std::string appVersion;
};

Session& session() {
    static Session shared;
    return shared;
}

// Called with the session's mutex held, so lines of different threads never mix.
void appendLine(const nlohmann::json& line) {
    FileContents::append(Analytics::logFilePath(), line.dump() + '\n');
}

// Builds the fields common to every line; "user" and "version" are left out while they are empty.
// Precondition: applicationKey is set, as startSession and the check in logEvent ensure.
nlohmann::json lineOfKind(const std::string& kind) {
    nlohmann::json line = {
        {"type", kind}, {"time", Clock::now().secondsSince1970}, {"application", *session().applicationKey}};
    if (!session().userID.empty()) {
        line["user"] = session().userID;
    }
    if (!session().appVersion.empty()) {
        line["version"] = session().appVersion;
    }
    return line;
}

}  // namespace

void Analytics::startSession(const std::string& applicationKey) {
    std::lock_guard lock(session().mutex);
    session().applicationKey = applicationKey;
    appendLine(lineOfKind("session"));
}

void Analytics::endSession() {
    std::lock_guard lock(session().mutex);
    session().applicationKey.reset();
    session().userID.clear();
    session().appVersion.clear();
}

void Analytics::setUserID(const std::string& userID) {
    std::lock_guard lock(session().mutex);
    session().userID = userID;
}

void Analytics::setAppVersion(const std::string& version) {
    std::lock_guard lock(session().mutex);
    session().appVersion = version;
}

void Analytics::logEvent(const std::string& name, const Parameters& parameters) {
    std::lock_guard lock(session().mutex);
    if (!session().applicationKey) {
        return;
    }
    nlohmann::json line = lineOfKind("event");
    line["name"] = name;
    // The map becomes a JSON object, so {"screen": "home"} is written as
    // "parameters":{"screen":"home"}.
    line["parameters"] = parameters;
    appendLine(line);
}

// Creates Logs on every call and ignores any error, so the caller always gets the path.
std::filesystem::path Analytics::logFilePath() {
    const auto folder = FileLocations::dataDirectory() / "Logs";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / "analytics.log";
}

}  // namespace platform
