#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/FileIdentity.h"
#include "platform/foundation/Value.h"
#include "platform/services/WatchPeerState.h"
#include "platform/services/WatchRoute.h"

struct sqlite3;

namespace platform {

class SQLiteRowWriteAuthorizer;
class WatchSession;

// The companion watch, in this process. It keeps a mirrored copy in its own folder of the data
// directory: it runs every received "query" statement on its copy of database.sql (reading and
// changing rows of EXERCISE, WORKOUT, LOG and TRACKER only), takes a received database file as its
// new copy, keeps the received "userDefaults" as its defaults and follows the phone's timer events.
// It answers "willPrepareForceExport" with "didPrepareForceExport", and it can start and stop its
// own timers and send settings and statements to the phone. A watch without a copy asks for one on
// its own with "didPrepareForceExport": when the session comes up, when it becomes able to take
// transfers, and when a statement finds no copy to run on. Each ask has the phone build a whole
// copy, so while none arrives it asks again on its own after kCopyRequestInterval seconds, then
// after twice as long at each ask up to kCopyRequestCeiling, and never more often; taking a copy
// leaves that back-off as it is, and it starts anew only once the watch's storage comes back (room
// for a copy, or a change stored after one was not). A statement or a received picture it could not
// store for a reason of storage (a full disk, an I/O error, a lock, a file it could not open,
// memory) leaves its copy short of the phone's: it keeps the copy, marks it stale (across its
// restarts; a mark it could not write is tried again at each ask) and asks for a new one in the same
// way until one arrives. So does a received database it cannot write (its disk is full): the copy
// it holds stays, and none is left to a watch that held none. A new copy is written beside the one
// the watch holds, so it asks only once its folder has room for a copy as large as that one and as
// the last one it could not write: it looks for room every kCopyRequestInterval seconds and asks
// within as long once room has come back. A statement the guard refuses or SQLite rejects for what
// it says is only counted. Its switches are set by tests and by the watch panel of the page.
class WatchPeer {
public:
    static constexpr std::size_t kReceivedLimit = 500;
    static constexpr double kCopyRequestInterval = 6;
    // Asks the phone cannot answer (its database damaged) cost it at most one every few minutes.
    static constexpr double kCopyRequestCeiling = 192;

    explicit WatchPeer(WatchSession& session);

    void setPaired(bool paired);
    void setWatchAppInstalled(bool installed);
    void setReachable(bool reachable);
    void setAsleep(bool asleep);
    void setFailsLiveMessages(bool fails);
    WatchPeerState state() const;

    std::filesystem::path folder() const;
    std::filesystem::path databasePath() const;
    Dictionary defaults() const;

    // The watch's own actions. Each returns whether the phone was told (its session must be
    // activated and the watch paired, installed and awake).
    bool startWorkoutTimer();
    bool stopWorkoutTimer();
    bool startBreakTimer(std::int64_t seconds);
    bool stopBreakTimer();
    bool sendUserDefaults(const Dictionary& userDefaults, WatchRoute route = WatchRoute::Message);
    // Runs the statement on the watch's copy first, as the watch does with its own changes.
    bool sendQuery(const std::string& query, const std::optional<std::string>& notification = std::nullopt,
                   WatchRoute route = WatchRoute::Message);
    bool send(const Dictionary& message, WatchRoute route);

private:
    friend class WatchSession;

    void reset();
    // The switches only, without the lists.
    WatchPeerState switches() const;
    WatchPeerState switchesLocked() const;
    void change(const std::function<void(WatchPeerState&)>& edit);
    Dictionary receive(const Dictionary& dictionary, WatchRoute route);
    void receiveFile(const std::filesystem::path& file, const std::optional<Dictionary>& metadata);

    // What became of a change the watch was to make on its copy.
    enum class CopyChange { Made, Refused, NotStored, WithoutCopy };

    void sessionDidActivate();
    // Asks the phone for a copy when the watch has none or holds a stale one, and asks again later
    // while it may still have none then.
    void askForCopyUnlessCurrent();
    // Seconds from the last ask to the next one.
    double intervalAfterAsksLocked() const;
    // Room in the watch's folder for a copy beside the one it holds, as large as that one and as the
    // last one it could not write.
    bool hasRoomForCopy() const;
    // Once the storage that was short has come back, the next asks count from none.
    void restartBackOffIfLocked(bool& storageWasShort);
    void askAgainAtLocked(Date due);
    void apply(const Dictionary& message);
    void followTimer(const std::string& kind, const Dictionary& message);
    // Runs a statement on the copy and counts what became of it; the caller asks for a copy after.
    void replay(const std::string& statement);
    void setPicture(const std::string& exerciseName, const std::string& base64);
    // Runs change, which answers SQLite's result code (SQLITE_DONE when it stored everything), on
    // the copy under the guard; a failure of storage marks the copy stale.
    CopyChange changeCopy(const std::function<int(SQLiteRowWriteAuthorizer&)>& change);
    void takeDatabase(const std::filesystem::path& file);
    void writeDefaults(const Dictionary& userDefaults);
    // The open copy while its file stays the same one; null when there is no copy or it could not
    // be opened (openResult then tells SQLite's reason).
    sqlite3* copyLocked(int& openResult);
    std::filesystem::path staleMarkPath() const;
    void markCopyStale();
    // Writes the mark beside a stale copy unless it is written; one it could not write is tried
    // again at the next ask.
    void writeStaleMarkUnlessWritten();
    bool isCopyStale() const;

    struct CopyCloser {
        void operator()(sqlite3* connection) const;
    };

    WatchSession& session_;
    mutable std::mutex mutex_;
    WatchPeerState state_;
    std::mutex databaseMutex_;
    std::unique_ptr<sqlite3, CopyCloser> copy_;
    std::optional<FileIdentity> copyIdentity_;
    std::optional<Date> lastCopyRequest_;
    // When the ask that follows the last one is due, while one is waiting on the main run loop.
    std::optional<Date> nextCopyRequest_;
    // The asks the back-off counts.
    int asksInBackOff_ = 0;
    // The size of the last received copy it could not write, until one is taken.
    std::optional<std::uintmax_t> roomNeeded_;
    // The last look found no room for a copy.
    bool roomWasShort_ = false;
    // Something could not be stored since the last change that was.
    bool storeFailed_ = false;
    // Set when a change could not be stored; the mark beside the copy keeps it across restarts.
    bool copyStale_ = false;
    bool staleMarkWritten_ = false;
};

}  // namespace platform
