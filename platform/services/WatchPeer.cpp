/*
 * Acts as the watch end of a watch session. Its switches decide whether messages reach the phone
 * through WatchSession, and incoming messages are logged, applied to a local SQLite copy of the
 * phone's database, or tracked as timer state. The copy lives at Watch/database.sql under the data
 * directory, and query statements are replayed into it through a row write authorizer given the
 * mirrored tables. Whenever the copy is missing or stale, the peer asks the phone for a whole new
 * one, with a growing interval between asks. Staleness is kept both in memory and as a mark file
 * beside the copy; mutex_ guards the state, databaseMutex_ guards the connection, and the two are
 * not held together.
 */
#include "platform/services/WatchPeer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskGroup.h"
#include "platform/services/SQLiteFileReplacement.h"
#include "platform/services/SQLiteRegularFiles.h"
#include "platform/services/SQLiteResultCode.h"
#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "platform/services/WatchSession.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Each connection waits up to five seconds for a lock on the copy before a statement gives up as
// busy.
constexpr int kBusyTimeoutMilliseconds = 5000;
// Handed to every SQLiteRowWriteAuthorizer as the tables that writes to the copy are checked
// against.
const std::vector<std::string> kMirroredTables = {"EXERCISE", "WORKOUT", "LOG", "TRACKER"};

// Returns nullopt for a missing key or a value of another type, so a number under "messageKey"
// reads as no kind.
std::optional<std::string> textOf(const Dictionary& dictionary, const std::string& key) {
    const auto found = dictionary.find(key);
    if (found == dictionary.end() || !found->second.isString()) {
        return std::nullopt;
    }
    return *found->second.asString();
}

std::optional<Date> dateOf(const Dictionary& dictionary, const std::string& key) {
    const auto found = dictionary.find(key);
    if (found == dictionary.end() || !found->second.isDate()) {
        return std::nullopt;
    }
    return *found->second.asDate();
}

// Reachability and failing live messages do not enter here; only pairing, the installed app and
// being awake allow a send.
bool canSend(const WatchPeerState& watch) {
    return watch.paired && watch.watchAppInstalled && !watch.asleep;
}

// Collapses each doubled single quote to one, as in an SQL literal: "Farmer''s" becomes
// "Farmer's", and four quotes become two because the search resumes after the kept quote.
std::string withSingleQuotes(std::string text) {
    for (std::size_t at = text.find("''"); at != std::string::npos; at = text.find("''", at + 1)) {
        text.erase(at, 1);
    }
    return text;
}

}  // namespace

WatchPeer::WatchPeer(WatchSession& session) : session_(session) {}

void WatchPeer::setPaired(bool paired) {
    change([paired](WatchPeerState& state) { state.paired = paired; });
}

void WatchPeer::setWatchAppInstalled(bool installed) {
    change([installed](WatchPeerState& state) { state.watchAppInstalled = installed; });
}

void WatchPeer::setReachable(bool reachable) {
    change([reachable](WatchPeerState& state) { state.reachable = reachable; });
}

void WatchPeer::setAsleep(bool asleep) {
    change([asleep](WatchPeerState& state) { state.asleep = asleep; });
}

void WatchPeer::setFailsLiveMessages(bool fails) {
    change([fails](WatchPeerState& state) { state.failsLiveMessages = fails; });
}

// Snapshots the switches before and after the edit under the lock, then notifies the session
// outside it. Only the step from unable to able to send triggers an ask for a copy; staying able,
// or losing the ability, does not.
void WatchPeer::change(const std::function<void(WatchPeerState&)>& edit) {
    WatchPeerState before;
    WatchPeerState after;
    {
        std::lock_guard lock(mutex_);
        before = switchesLocked();
        edit(state_);
        after = switchesLocked();
    }
    session_.peerDidChange(before, after);
    if (!canSend(before) && canSend(after)) {
        askForCopyUnlessCurrent();
    }
}

// When activation finds no copy on disk, the first ask starts here.
void WatchPeer::sessionDidActivate() {
    askForCopyUnlessCurrent();
}

// Returns at once while a copy exists and is not stale. Otherwise it first writes any pending
// stale mark; if the watch lacks room for a copy, it retries after the base interval without
// counting an ask. With room, a back-off interrupted by a shortage starts over, and an ask within
// the current interval since the last one is deferred to the end of that interval.
void WatchPeer::askForCopyUnlessCurrent() {
    if (FileIdentity::of(databasePath()) && !isCopyStale()) {
        return;
    }
    writeStaleMarkUnlessWritten();
    const Date now = Clock::now();
    if (!hasRoomForCopy()) {
        std::lock_guard lock(mutex_);
        roomWasShort_ = true;
        askAgainAtLocked(now.addingSeconds(kCopyRequestInterval));
        return;
    }
    std::optional<Date> previous;
    {
        std::lock_guard lock(mutex_);
        restartBackOffIfLocked(roomWasShort_);
        if (lastCopyRequest_ && now.secondsSince(*lastCopyRequest_) < intervalAfterAsksLocked()) {
            askAgainAtLocked(lastCopyRequest_->addingSeconds(intervalAfterAsksLocked()));
            return;
        }
        // Claims the slot before sending, which happens outside the lock, so a concurrent call
        // treats this ask as the latest.
        previous = std::exchange(lastCopyRequest_, now);
    }
    const bool asked = send({{"messageKey", "didPrepareForceExport"}}, WatchRoute::Message);
    std::lock_guard lock(mutex_);
    if (asked) {
        ++state_.copiesRequested;
        ++asksInBackOff_;
        askAgainAtLocked(now.addingSeconds(intervalAfterAsksLocked()));
    } else {
        // Becoming able to send asks at once, where the interval allows.
        lastCopyRequest_ = previous;
    }
}

// The first ask, and the first after a back-off restart, each wait one interval, and each later
// ask doubles the wait. For example, with asksInBackOff_ at 3 the wait is kCopyRequestInterval ×
// 4, never above kCopyRequestCeiling.
double WatchPeer::intervalAfterAsksLocked() const {
    return std::min(kCopyRequestCeiling, std::ldexp(kCopyRequestInterval, std::max(asksInBackOff_ - 1, 0)));
}

// The watch's storage came back: a copy may be stored now, whatever the asks before came to.
void WatchPeer::restartBackOffIfLocked(bool& storageWasShort) {
    // Resets the count only when the flag was set, clearing the flag in the same step.
    if (std::exchange(storageWasShort, false)) {
        asksInBackOff_ = 0;
    }
}

// Looking costs the watch nothing, where an ask costs the phone a whole copy. A new copy is written
// beside the one the watch holds before it takes that one's place.
bool WatchPeer::hasRoomForCopy() const {
    // The space needed is the larger of the size of a copy that could not be taken and the size of
    // the copy already held. When neither is known, it reports room. Example: a held copy of 8 MB
    // and a refused one of 10 MB need 10 MB available.
    std::uintmax_t needed = 0;
    {
        std::lock_guard lock(mutex_);
        needed = roomNeeded_.value_or(0);
    }
    std::error_code error;
    const auto held = fs::file_size(databasePath(), error);
    if (!error) {
        needed = std::max(needed, held);
    }
    if (needed == 0) {
        return true;
    }
    const auto space = fs::space(folder(), error);
    // When free space cannot be read, it also reports room, so asks continue.
    return error || space.available >= needed;
}

// One ask waits at a time, the earliest due; one the run loop dropped (a test's reset) is replaced
// once it is late.
void WatchPeer::askAgainAtLocked(Date due) {
    // Due times are pushed 10 ms later so that, when the callback runs, the interval check in
    // askForCopyUnlessCurrent finds the whole interval passed.
    constexpr double kPastTheInterval = 0.01;
    due = due.addingSeconds(kPastTheInterval);
    const Date now = Clock::now();
    // Keeps the waiting ask when it is late by no more than that margin and the new one is due no
    // earlier. An earlier due, or a waiting ask late enough that its callback was lost, is
    // replaced.
    if (nextCopyRequest_ && now.secondsSince(*nextCopyRequest_) <= kPastTheInterval &&
        due.secondsSince(*nextCopyRequest_) >= 0) {
        return;
    }
    nextCopyRequest_ = due;
    TaskGroup::Scope outsideAnyAction(nullptr);
    // A callback whose due no longer matches nextCopyRequest_ has been superseded and returns; the
    // current one clears the slot before asking, so the ask can schedule the next one.
    RunLoop::main().postDelayed(due.secondsSince(now), [this, due] {
        {
            std::lock_guard lock(mutex_);
            if (nextCopyRequest_ != due) {
                return;
            }
            nextCopyRequest_.reset();
        }
        askForCopyUnlessCurrent();
    });
}

// isCopyStale takes mutex_ itself, so it is called before the lock; the snapshot adds the mark
// file's view to the in-memory flag.
WatchPeerState WatchPeer::state() const {
    const bool stale = isCopyStale();
    std::lock_guard lock(mutex_);
    WatchPeerState snapshot = state_;
    snapshot.copyStale = stale;
    return snapshot;
}

WatchPeerState WatchPeer::switches() const {
    std::lock_guard lock(mutex_);
    return switchesLocked();
}

// Copies only the five switches and leaves counters, logs and timer fields at their defaults, so
// change compares and reports just those.
WatchPeerState WatchPeer::switchesLocked() const {
    WatchPeerState switches;
    switches.paired = state_.paired;
    switches.watchAppInstalled = state_.watchAppInstalled;
    switches.reachable = state_.reachable;
    switches.asleep = state_.asleep;
    switches.failsLiveMessages = state_.failsLiveMessages;
    return switches;
}

// Closes the connection under databaseMutex_ and releases that lock before clearing state under
// mutex_. The database file and any stale mark stay on disk, so isCopyStale can still report a
// mark left there.
void WatchPeer::reset() {
    {
        std::lock_guard databaseLock(databaseMutex_);
        copy_.reset();
    }
    std::lock_guard lock(mutex_);
    state_ = WatchPeerState();
    lastCopyRequest_.reset();
    nextCopyRequest_.reset();
    asksInBackOff_ = 0;
    roomNeeded_.reset();
    roomWasShort_ = false;
    storeFailed_ = false;
    copyStale_ = false;
    staleMarkWritten_ = false;
}

// Creates the Watch folder on each call, ignoring errors, so callers use it to make sure the
// folder exists before writing into it.
fs::path WatchPeer::folder() const {
    const fs::path folder = FileLocations::dataDirectory() / "Watch";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

fs::path WatchPeer::databasePath() const {
    return FileLocations::dataDirectory() / "Watch" / "database.sql";
}

fs::path WatchPeer::staleMarkPath() const {
    return FileLocations::dataDirectory() / "Watch" / "database.sql.stale";
}

// The mark is written where it can be; the flag holds it meanwhile.
void WatchPeer::markCopyStale() {
    {
        std::lock_guard lock(mutex_);
        copyStale_ = true;
        // storeFailed_ makes the next successful change restart the back-off.
        storeFailed_ = true;
    }
    writeStaleMarkUnlessWritten();
}

// Returns when nothing is stale or the mark is already on disk. A failed write leaves
// staleMarkWritten_ false, so a later ask tries again.
void WatchPeer::writeStaleMarkUnlessWritten() {
    {
        std::lock_guard lock(mutex_);
        if (!copyStale_ || staleMarkWritten_) {
            return;
        }
    }
    folder();
    const bool written = FileContents::replace(staleMarkPath(), "");
    std::lock_guard lock(mutex_);
    staleMarkWritten_ = staleMarkWritten_ || written;
}

bool WatchPeer::isCopyStale() const {
    {
        std::lock_guard lock(mutex_);
        if (copyStale_) {
            return true;
        }
    }
    std::error_code error;
    // symlink_status counts a mark that is a dangling link; an error while reading the status
    // counts as no mark.
    return fs::exists(fs::symlink_status(staleMarkPath(), error));
}

// When statements are still unfinalized, sqlite3_close_v2 defers the close until they are
// finalized.
void WatchPeer::CopyCloser::operator()(sqlite3* connection) const {
    sqlite3_close_v2(connection);
}

// Callers hold databaseMutex_. The open connection is reused while the file identity matches, and
// a replaced or removed file closes it. No file gives nullptr with openResult left at SQLITE_OK,
// which changeCopy reads as no copy, while a failed open gives nullptr with the error code. The
// file is opened read-write only, never created, through the regular-files VFS.
sqlite3* WatchPeer::copyLocked(int& openResult) {
    openResult = SQLITE_OK;
    const auto identity = FileIdentity::of(databasePath());
    if (!identity) {
        copy_.reset();
        return nullptr;
    }
    if (copy_ && identity == copyIdentity_) {
        return copy_.get();
    }
    sqlite3* raw = nullptr;
    openResult =
        sqlite3_open_v2(identity->path.c_str(), &raw, SQLITE_OPEN_READWRITE, SQLiteRegularFiles::vfsName());
    // Taking ownership before checking the result lets the deleter close a handle that
    // sqlite3_open_v2 returns even on failure.
    copy_.reset(raw);
    if (openResult != SQLITE_OK) {
        copy_.reset();
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMilliseconds);
    copyIdentity_ = identity;
    return raw;
}

// Missing, unparseable or non-dictionary contents all give an empty dictionary.
Dictionary WatchPeer::defaults() const {
    const auto bytes = FileContents::read(folder() / "defaults.plist");
    const auto value =
        bytes ? PropertyList::valueFromBytes(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    return value && value->isDictionary() ? *value->asDictionary() : Dictionary();
}

// The local timer state is set from the phone-side kind and the same dates before the watch-side
// message goes out, so state shows the timer running even when the send fails.
bool WatchPeer::startWorkoutTimer() {
    const Date now = Clock::now();
    const Dictionary message = {{"messageKey", "WKworkoutTimerStarted"},
                                {"WKworkoutTimerStartDate", now},
                                {"WKworkoutTimerSavedDate", now}};
    followTimer("iOSworkoutTimerStarted", message);
    return send(message, WatchRoute::Message);
}

bool WatchPeer::stopWorkoutTimer() {
    followTimer("iOSworkoutTimerStopped", {});
    return send({{"messageKey", "WKworkoutTimerStopped"}}, WatchRoute::Message);
}

bool WatchPeer::startBreakTimer(std::int64_t seconds) {
    const Date now = Clock::now();
    const Dictionary message = {{"messageKey", "WKbreakTimerStarted"},
                                {"WKbreakTimerStartDate", now},
                                {"TimerSeconds", Value(seconds)}};
    followTimer("iOSbreakTimerStarted", message);
    return send(message, WatchRoute::Message);
}

bool WatchPeer::stopBreakTimer() {
    followTimer("iOSbreakTimerStopped", {});
    return send({{"messageKey", "WKbreakTimerStopped"}}, WatchRoute::Message);
}

bool WatchPeer::sendUserDefaults(const Dictionary& userDefaults, WatchRoute route) {
    return send({{"messageKey", "userDefaults"}, {"userDefaults", userDefaults}}, route);
}

// The phone gets the statement before any request for a copy, so the copy it sends holds it.
bool WatchPeer::sendQuery(const std::string& query, const std::optional<std::string>& notification,
                          WatchRoute route) {
    replay(query);
    Dictionary message = {{"messageKey", "query"}, {"query", query}};
    if (notification) {
        message["notification"] = *notification;
    }
    const bool sent = send(message, route);
    askForCopyUnlessCurrent();
    return sent;
}

// Returns false without calling the session when the switches forbid sending; otherwise it returns
// the session's result.
bool WatchPeer::send(const Dictionary& message, WatchRoute route) {
    if (!canSend(switches())) {
        return false;
    }
    return session_.deliverFromPeer(message, route);
}

// Logs every dictionary, keeping only the newest kReceivedLimit of them, along with the latest
// application context. apply runs after the lock is released because it takes locks of its own,
// and the reply is always an empty dictionary.
Dictionary WatchPeer::receive(const Dictionary& dictionary, WatchRoute route) {
    {
        std::lock_guard lock(mutex_);
        state_.received.push_back({route, dictionary});
        if (state_.received.size() > kReceivedLimit) {
            state_.received.pop_front();
        }
        if (route == WatchRoute::ApplicationContext) {
            state_.applicationContext = dictionary;
        }
    }
    apply(dictionary);
    return {};
}

// A message without a string messageKey falls through to followTimer, which ignores unknown kinds.
// A query's notification text is kept even when the query itself is missing. A
// willPrepareForceExport is answered directly, without the interval between asks.
void WatchPeer::apply(const Dictionary& message) {
    const std::string kind = textOf(message, "messageKey").value_or("");
    if (kind == "query") {
        const auto query = textOf(message, "query");
        if (query) {
            replay(*query);
            askForCopyUnlessCurrent();
        }
        if (const auto notification = textOf(message, "notification")) {
            std::lock_guard lock(mutex_);
            state_.notifications.push_back(*notification);
        }
    } else if (kind == "userDefaults") {
        const auto found = message.find("userDefaults");
        if (found != message.end() && found->second.isDictionary()) {
            writeDefaults(*found->second.asDictionary());
        }
    } else if (kind == "willPrepareForceExport") {
        send({{"messageKey", "didPrepareForceExport"}}, WatchRoute::Message);
    } else {
        followTimer(kind, message);
    }
}

void WatchPeer::followTimer(const std::string& kind, const Dictionary& message) {
    std::lock_guard lock(mutex_);
    if (kind == "iOSworkoutTimerStarted") {
        state_.workoutTimerRunning = true;
        state_.workoutTimerStartDate = dateOf(message, "WKworkoutTimerStartDate");
        state_.workoutTimerSavedDate = dateOf(message, "WKworkoutTimerSavedDate");
    } else if (kind == "iOSworkoutTimerStopped") {
        state_.workoutTimerRunning = false;
        state_.workoutTimerStartDate.reset();
        state_.workoutTimerSavedDate.reset();
    } else if (kind == "iOSbreakTimerStarted") {
        const auto seconds = message.find("TimerSeconds");
        state_.breakTimerRunning = true;
        state_.breakTimerStartDate = dateOf(message, "WKbreakTimerStartDate");
        // A missing TimerSeconds counts as 0.
        state_.breakTimerSeconds = seconds == message.end() ? 0 : seconds->second.integerValue();
    } else if (kind == "iOSbreakTimerStopped") {
        state_.breakTimerRunning = false;
        state_.breakTimerStartDate.reset();
        state_.breakTimerSeconds = 0;
    }
}

// Counts each statement by what happened to it in the copy.
void WatchPeer::replay(const std::string& statement) {
    const CopyChange change = changeCopy([&statement](SQLiteRowWriteAuthorizer& authorizer) {
        // Success is reported as SQLITE_DONE so that changeCopy treats it like a completed step.
        return authorizer.run(statement) ? SQLITE_DONE : authorizer.failureCode();
    });
    std::lock_guard lock(mutex_);
    switch (change) {
        case CopyChange::Made:
            ++state_.statementsApplied;
            break;
        case CopyChange::Refused:
            ++state_.statementsRefused;
            break;
        case CopyChange::NotStored:
            ++state_.statementsNotStored;
            break;
        case CopyChange::WithoutCopy:
            ++state_.statementsWithoutCopy;
            break;
    }
}

// Both values are bound as text with SQLITE_TRANSIENT, so SQLite makes its own copies; the outcome
// is not counted here.
void WatchPeer::setPicture(const std::string& exerciseName, const std::string& base64) {
    changeCopy([&exerciseName, &base64](SQLiteRowWriteAuthorizer& authorizer) {
        const auto statement = authorizer.prepare("UPDATE EXERCISE SET image = ?1 WHERE name = ?2");
        if (!statement) {
            return authorizer.failureCode();
        }
        sqlite3_bind_text(statement.get(), 1, base64.c_str(), static_cast<int>(base64.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(statement.get(), 2, exerciseName.c_str(), static_cast<int>(exerciseName.size()),
                          SQLITE_TRANSIENT);
        return sqlite3_step(statement.get());
    });
}

// Runs the change under databaseMutex_, then classifies the result. No file means WithoutCopy, and
// SQLITE_DONE means Made, restarting the back-off if an earlier store had failed. A storage
// failure marks the copy stale, and any other code, including an open that failed for another
// reason, counts as Refused.
WatchPeer::CopyChange WatchPeer::changeCopy(const std::function<int(SQLiteRowWriteAuthorizer&)>& change) {
    int result = SQLITE_OK;
    {
        std::lock_guard databaseLock(databaseMutex_);
        if (sqlite3* copy = copyLocked(result)) {
            SQLiteRowWriteAuthorizer authorizer(copy, kMirroredTables);
            result = change(authorizer);
        } else if (result == SQLITE_OK) {
            return CopyChange::WithoutCopy;
        }
    }
    if (result == SQLITE_DONE) {
        std::lock_guard lock(mutex_);
        restartBackOffIfLocked(storeFailed_);
        return CopyChange::Made;
    }
    if (!SQLiteResultCode::isStorageFailure(result)) {
        return CopyChange::Refused;
    }
    markCopyStale();
    return CopyChange::NotStored;
}

// A file without metadata is a whole database; with metadata, only exerciseImage files are handled
// and any other is ignored.
void WatchPeer::receiveFile(const fs::path& file, const std::optional<Dictionary>& metadata) {
    if (!metadata) {
        takeDatabase(file);
        return;
    }
    if (textOf(*metadata, "messageKey") != "exerciseImage") {
        return;
    }
    const auto picture = FileContents::read(file);
    const auto name = textOf(*metadata, "exerciseName");
    if (const auto query = textOf(*metadata, "exerciseQuery")) {
        // Replayed first, so the picture update below runs against the rows the query leaves.
        replay(*query);
    }
    if (picture && name) {
        // Doubled quotes in the name are collapsed before binding, since a bound parameter is
        // compared exactly as given.
        setPicture(withSingleQuotes(*name), Base64::encode(*picture));
    } else if (name) {
        // The received file could not be read (no descriptor left, an I/O error): the picture is
        // missing from the copy as surely as one SQLite could not store.
        markCopyStale();
    }
    {
        std::lock_guard lock(mutex_);
        // Counted whether or not the picture was stored.
        ++state_.picturesReceived;
    }
    askForCopyUnlessCurrent();
}

// Closes the connection before the file is replaced. On failure, it records the refused file's
// size as the room the next copy needs, or none when the size cannot be read, marks an existing
// copy stale and asks again. On success, the mark and every staleness and room flag are cleared.
void WatchPeer::takeDatabase(const fs::path& file) {
    bool taken = false;
    {
        std::lock_guard databaseLock(databaseMutex_);
        copy_.reset();
        folder();
        taken = SQLiteFileReplacement::replaceWithCopy(databasePath(), file);
    }
    if (!taken) {
        std::error_code error;
        const auto size = fs::file_size(file, error);
        {
            std::lock_guard lock(mutex_);
            roomNeeded_ = error ? std::nullopt : std::optional<std::uintmax_t>(size);
        }
        // The copy it holds stays until a new one finds room beside it, short of the phone's: the
        // statements that follow were written for the copy it could not take.
        if (FileIdentity::of(databasePath())) {
            markCopyStale();
        }
        askForCopyUnlessCurrent();
        return;
    }
    std::error_code ignored;
    // Removal errors are ignored; a mark left behind keeps isCopyStale true.
    fs::remove(staleMarkPath(), ignored);
    std::lock_guard lock(mutex_);
    copyStale_ = false;
    staleMarkWritten_ = false;
    roomNeeded_.reset();
    roomWasShort_ = false;
    ++state_.databasesReceived;
}

// Stored for defaults() to read back.
void WatchPeer::writeDefaults(const Dictionary& userDefaults) {
    FileContents::replace(folder() / "defaults.plist", PropertyList::xmlFromValue(userDefaults),
                          FileContents::Durability::Atomic);
}

}  // namespace platform
