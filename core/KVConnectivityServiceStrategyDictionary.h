#pragma once

#include <optional>
#include <string>

#include "core/KVConnectivityServiceHandling.h"
#include "core/KVConnectivityServiceTimerTarget.h"
#include "platform/foundation/Value.h"

namespace platform {
class SerialQueue;
}

namespace platform {
class UserDefaults;
}

// Applies one dictionary received from the watch, on the main thread: timer events drive the
// application delegate's timers and the timer keys of the group defaults, "userDefaults" is
// copied into the group defaults, "query" is run on the local database and
// "didPrepareForceExport" sends the database file.
class KVConnectivityServiceStrategyDictionary : public KVConnectivityServiceHandling {
public:
    KVConnectivityServiceStrategyDictionary();

    void handle() override;
    void analyzeMessageDictinary();

    // Runs a statement from the watch on the local database; it may read anything and change
    // rows of the mirrored tables only, within SQLiteRowWriteAuthorizer's limits. It starts once no
    // save of the phone's waits for a lock. Returns whether it ran. Thread safe: it uses a
    // connection of its own.
    static bool runWatchQuery(const std::string& query);

    std::optional<platform::Dictionary> messageDictionary;
    KVConnectivityServiceTimerTarget* appDelegate;

private:
    void breakTimerStarted();
    void breakTimerStopped();
    void workoutTimerStarted();
    void workoutTimerStopped();
    static void saveFinishedTraining(const platform::Dictionary& finished);
    void importUserDefaults();
    void replayQuery();
    static platform::SerialQueue& watchStatementQueue();

    std::optional<platform::Value> messageValue(const std::string& key) const;
};
