#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/KVConnectivityServiceContext.h"
#include "platform/foundation/Value.h"
#include "platform/services/WatchSessionDelegate.h"

namespace platform {
class UserDefaults;
class WatchSession;
}  // namespace platform

// The watch mirroring service: hands the statements that changed the shared tables, the group
// defaults, timer events and the database file to the watch, and applies on the main thread
// what the watch sends back. A dictionary goes as a live message while the watch is reachable
// (falling back once to its other route when that fails), else as a user-info transfer or the
// application context; before the session is activated it waits in a pending list.
//
// The whole database is due on the watch from the moment the phone or the watch needs it until a
// copy made after that moment has reached the watch without an error. That is kept in the
// standard defaults, so a copy that found no room, failed on its way or was cut off by the
// program's end is sent again at the next start or activation.
class KVConnectivityService : public platform::WatchSessionDelegate {
public:
    // While one lives, a copy of the database the watch asks for is only marked due: the start
    // holds the database until its ladder has brought it up to date.
    class DatabaseHold {
    public:
        DatabaseHold();
        ~DatabaseHold();
        DatabaseHold(const DatabaseHold&) = delete;
        DatabaseHold& operator=(const DatabaseHold&) = delete;
    };

    static constexpr const char* kSessionWatchStateDidChangeNotification =
        "KVConnectivityServiceSessionWatchStateDidChangeNotification";

    static constexpr const char* kMessageKey = "messageKey";
    static constexpr const char* kQueryKey = "query";
    static constexpr const char* kNotificationKey = "notification";
    static constexpr const char* kUserDefaultsKey = "userDefaults";
    static constexpr const char* kWillPrepareForceExport = "willPrepareForceExport";
    static constexpr const char* kDidPrepareForceExport = "didPrepareForceExport";
    static constexpr const char* kExerciseImage = "exerciseImage";
    static constexpr const char* kExerciseName = "exerciseName";
    static constexpr const char* kExerciseQuery = "exerciseQuery";

    static constexpr const char* kWatchCheck = "WatchCheck";
    static constexpr const char* kWorkoutTimerStarted = "WKworkoutTimerStarted";
    static constexpr const char* kWorkoutTimerStopped = "WKworkoutTimerStopped";
    static constexpr const char* kBreakTimerStarted = "WKbreakTimerStarted";
    static constexpr const char* kBreakTimerStopped = "WKbreakTimerStopped";
    static constexpr const char* kWorkoutTimerStartDate = "WKworkoutTimerStartDate";
    static constexpr const char* kWorkoutTimerSavedDate = "WKworkoutTimerSavedDate";
    static constexpr const char* kWorkoutTimerRunning = "WKworkoutTimerRunning";
    static constexpr const char* kWorkoutCaloriesDouble = "WKworkoutCaloriesDouble";
    static constexpr const char* kBreakTimerStartDate = "WKbreakTimerStartDate";
    static constexpr const char* kBreakTimerRunning = "WKbreakTimerRunning";
    static constexpr const char* kTimerSeconds = "TimerSeconds";
    static constexpr const char* kFinishImportUserDefaults = "finishImportUserDefaults";
    // The standard-defaults key that is true while the whole database is due on the watch.
    static constexpr const char* kDatabaseDueKey = "WatchDatabaseDue";
    // The standard-defaults key that is true from before a run's first commit to the database
    // until a clean end with nothing left on its way to the watch: the statements of a run that
    // ended otherwise may never have reached it.
    static constexpr const char* kStatementsOwedKey = "WatchStatementsOwed";

    // The tables the watch mirrors; statements from the watch may change rows of these only.
    static const std::vector<std::string>& mirroredTables();

    static KVConnectivityService& defaultService();

    void activate();

    void sessionActivationDidCompleteWithStateError(
        platform::WatchSession& session, platform::WatchSessionActivationState activationState,
        const std::optional<platform::WatchSessionError>& error) override;
    void sessionDidBecomeInactive(platform::WatchSession& session) override;
    void sessionDidDeactivate(platform::WatchSession& session) override;
    void sessionWatchStateDidChange(platform::WatchSession& session) override;
    void sessionDidReceiveMessage(platform::WatchSession& session,
                                  const platform::Dictionary& message) override;
    void sessionDidReceiveApplicationContext(platform::WatchSession& session,
                                             const platform::Dictionary& applicationContext) override;
    void sessionDidReceiveUserInfo(platform::WatchSession& session,
                                   const platform::Dictionary& userInfo) override;
    void sessionDidFinishFileTransferError(
        platform::WatchSession& session,
        const std::shared_ptr<platform::WatchSessionFileTransfer>& fileTransfer,
        const std::optional<platform::WatchSessionError>& error) override;

    void sendMessage(const platform::Dictionary& message);
    void sendApplicationContext(const platform::Dictionary& applicationContext);
    void sendUserInfo(const platform::Dictionary& userInfo);
    // Sends a private copy named database.sql, so transfers under way never share a file. Null when
    // the watch cannot take transfers or the copy could not be made.
    std::shared_ptr<platform::WatchSessionFileTransfer> sendFile(
        const std::filesystem::path& file, const std::optional<platform::Dictionary>& metadata);
    bool isWatchAppInstalled();
    // The answer to the watch's "didPrepareForceExport": the database, due until it has arrived,
    // and the group defaults. While the database is held, or while it is damaged or cannot be read,
    // the copy is only marked due.
    void transferDatabaseIncludingUserDefaults();
    void needExportUserDefaultsToWatchAsApplicationContext();
    void needExportUserDefaultsToWatchAsUserInfo();
    void needExportQuery(const std::string& query, const std::optional<std::string>& andSendNotification);
    // Marks the database due and asks the watch to get ready for it.
    void forceExportDatabase();
    void markDatabaseDue();
    // At the start: the whole database becomes due when the last run ended owing statements, and
    // from now on the first commit to the database marks them owed before it commits.
    void keepWhatCommitsOweTheWatch();
    // At a clean end: clears the mark when nothing sent is still on its way to the watch.
    void forgetOwedStatementsWhenDelivered();
    // Asks the watch to get ready for the database when it is due, unless the database is held or
    // a copy of it is on its way.
    void sendDueDatabase();
    void sendMessageOrUserInfo(const platform::Dictionary& dictionary);
    void sendMessageOrApplicationContext(const platform::Dictionary& dictionary);

    std::vector<platform::Dictionary> arrayOfMessageOrApplicationContext() const;
    std::vector<platform::Dictionary> arrayOfMessageOrUserInfo() const;
    // Null where the device supports no watch.
    platform::WatchSession* session() const;
    // Where the private copies of sendFile lie, one folder each.
    static std::filesystem::path transfersFolder();

    KVConnectivityServiceContext context;

private:
    enum class Fallback { ApplicationContext, UserInfo };
    struct Pending {
        platform::Dictionary dictionary;
        Fallback fallback;
    };

    KVConnectivityService();
    void sendMessageOr(const platform::Dictionary& dictionary, Fallback fallback);
    // Sends the copy that makeCopy makes (false when it could not) under a private name.
    std::shared_ptr<platform::WatchSessionFileTransfer> sendPrivateCopy(
        const std::optional<platform::Dictionary>& metadata,
        const std::function<bool(const std::filesystem::path&)>& makeCopy);
    bool mayReachWatch(platform::WatchSession* session) const;
    void deliver(platform::WatchSession& session, const platform::Dictionary& dictionary, Fallback fallback);
    void sendByFallback(platform::WatchSession& session, const platform::Dictionary& dictionary,
                        Fallback fallback);
    void drainPendingLists();
    std::optional<Pending> takeNextPending();
    void receive(const platform::Dictionary& dictionary);
    void reportWatchOnce(platform::WatchSession& session);
    void askWatchToPrepareForDatabase();
    bool isDatabaseHeld() const;
    void noteDelivered(const std::shared_ptr<platform::WatchSessionFileTransfer>& fileTransfer);
    void markStatementsOwedBeforeCommitTo(const std::filesystem::path& file);

    mutable std::mutex pendingMutex_;
    std::deque<Pending> arrayOfMessageOrApplicationContext_;
    std::deque<Pending> arrayOfMessageOrUserInfo_;
    bool draining_ = false;
    // The hold count, and the transfer of the latest copy made since the database became due.
    mutable std::mutex databaseMutex_;
    int databaseHolds_ = 0;
    std::shared_ptr<platform::WatchSessionFileTransfer> databaseTransfer_;
    std::mutex owedMutex_;
    // The mark of this run is written.
    bool statementsOwedMarked_ = false;
};
