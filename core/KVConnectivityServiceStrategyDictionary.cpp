/*
 * Acts on one dictionary received from the watch, choosing an action by the string under
 * messageKey and ignoring any other name. Timer events copy the watch's dates and running flags
 * into the group defaults, then start or stop the shared timer target, which may be absent; a
 * stopped workout is also saved as a training. User defaults from the watch overwrite group
 * entries key by key. Statements from the watch run one after another on a serial queue, each on
 * its own connection limited to the mirrored tables, before their optional notification is posted
 * on the main thread. A database request is passed to the default service.
 */
#include "core/KVConnectivityServiceStrategyDictionary.h"

#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVHealthWorkoutWriter.h"
#include "core/KVOpenWorkout.h"
#include "core/KVReview.h"
#include "core/PhoneWritesFirst.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "platform/services/SerialQueue.h"

using Service = KVConnectivityService;

KVConnectivityServiceStrategyDictionary::KVConnectivityServiceStrategyDictionary()
    : appDelegate(KVConnectivityServiceTimerTarget::shared()) {}

// With no dictionary set there is nothing to act on, so handle returns without effect.
void KVConnectivityServiceStrategyDictionary::handle() {
    if (messageDictionary) {
        analyzeMessageDictinary();
    }
}

// Returns a copy of the entry under key, or nothing when it is absent; callers check its type.
// Every caller here is reached through handle's check, since this reads messageDictionary without
// one.
std::optional<platform::Value> KVConnectivityServiceStrategyDictionary::messageValue(
    const std::string& key) const {
    const auto found = messageDictionary->find(key);
    if (found == messageDictionary->end()) {
        return std::nullopt;
    }
    return found->second;
}

void KVConnectivityServiceStrategyDictionary::analyzeMessageDictinary() {
    const auto kind = messageValue(Service::kMessageKey);
    // A missing or non-string messageKey, or a name that matches none of the branches below,
    // leaves everything unchanged.
    if (!kind || !kind->isString()) {
        return;
    }
    const std::string& name = *kind->asString();
    if (name == Service::kDidPrepareForceExport) {
        KVConnectivityService::defaultService().transferDatabaseIncludingUserDefaults();
    } else if (name == Service::kBreakTimerStarted) {
        breakTimerStarted();
    } else if (name == Service::kBreakTimerStopped) {
        breakTimerStopped();
    } else if (name == Service::kWorkoutTimerStarted) {
        workoutTimerStarted();
    } else if (name == Service::kWorkoutTimerStopped) {
        workoutTimerStopped();
    } else if (name == Service::kUserDefaultsKey) {
        importUserDefaults();
    } else if (name == Service::kQueryKey) {
        replayQuery();
    }
}

void KVConnectivityServiceStrategyDictionary::breakTimerStarted() {
    const auto start = messageValue(Service::kBreakTimerStartDate);
    if (!start || !start->isDate()) {
        return;
    }
    const auto seconds = messageValue(Service::kTimerSeconds);
    // A missing TimerSeconds counts as zero, which makes end equal to start, so the break is
    // treated as over unless start lies in the future.
    const std::int64_t timerSeconds = seconds ? seconds->integerValue() : 0;
    // A start of 10:00:00 with 90 seconds gives an end of 10:01:30; handled at 10:01:00 it counts
    // down to that end, handled at 10:02:00 it falls through to clearing.
    const platform::Date end = start->asDate()->addingSeconds(static_cast<double>(timerSeconds));
    auto& defaults = KVDefaults::group();
    if (platform::Clock::now() < end) {
        defaults.setObject(Service::kBreakTimerStartDate, *start);
        defaults.setInteger(Service::kTimerSeconds, timerSeconds);
        defaults.setBool(Service::kBreakTimerRunning, true);
        defaults.synchronize();
        // The countdown starts only when the target exists and none is running, so a repeated
        // message does not restart it.
        if (appDelegate && !appDelegate->isBreakTimerActive()) {
            appDelegate->startBreakTimerCountingDownToDate(end);
        }
        return;
    }
    // A break that has already ended is recorded as stopped; the stored TimerSeconds is left as it
    // was.
    defaults.setBool(Service::kBreakTimerRunning, false);
    defaults.removeObjectForKey(Service::kBreakTimerStartDate);
    defaults.synchronize();
}

void KVConnectivityServiceStrategyDictionary::breakTimerStopped() {
    auto& defaults = KVDefaults::group();
    defaults.removeObjectForKey(Service::kBreakTimerStartDate);
    defaults.setBool(Service::kBreakTimerRunning, false);
    defaults.synchronize();
    // The defaults are cleared even when there is no timer target to stop.
    if (appDelegate) {
        appDelegate->stopBreakTimer();
    }
}

void KVConnectivityServiceStrategyDictionary::workoutTimerStarted() {
    auto& defaults = KVDefaults::group();
    // Each date is taken from the message or removed, so dates from an earlier workout never
    // remain when the watch leaves them out.
    for (const char* key : {Service::kWorkoutTimerStartDate, Service::kWorkoutTimerSavedDate}) {
        if (const auto value = messageValue(key)) {
            defaults.setObject(key, *value);
        } else {
            defaults.removeObjectForKey(key);
        }
    }
    defaults.setBool(Service::kWorkoutTimerRunning, true);
    defaults.synchronize();
    // Without a stored start date, now becomes both the start and the saved date, so the count-up
    // always has a starting point.
    auto start = defaults.dateForKey(Service::kWorkoutTimerStartDate);
    if (!start) {
        start = platform::Clock::now();
        defaults.setObject(Service::kWorkoutTimerStartDate, *start);
        defaults.setObject(Service::kWorkoutTimerSavedDate, *start);
    }
    defaults.setBool(Service::kWorkoutTimerRunning, true);
    defaults.synchronize();
    // As with the break timer, a count-up that is already running is left alone.
    if (appDelegate && !appDelegate->isWorkoutTimerActive()) {
        appDelegate->startWorkoutTimerCountingUpFromDate(*start);
    }
    platform::NotificationCenter::defaultCenter().post(Service::kWorkoutTimerStarted);
}

void KVConnectivityServiceStrategyDictionary::workoutTimerStopped() {
    auto& defaults = KVDefaults::group();
    platform::Dictionary finished;
    // The values are read before they are removed, so finished holds what the running workout
    // stored; keys that were absent are simply left out of it.
    for (const char* key : {Service::kWorkoutTimerStartDate, Service::kWorkoutTimerSavedDate,
                            Service::kWorkoutCaloriesDouble}) {
        if (const auto value = defaults.objectForKey(key)) {
            finished[key] = *value;
        }
        defaults.removeObjectForKey(key);
    }
    defaults.setBool(Service::kWorkoutTimerRunning, false);
    defaults.synchronize();
    if (appDelegate) {
        appDelegate->stopWorkoutTimer();
    }
    // Saving comes before the notification, so the training is written even with no observer, and
    // finished then travels with the notification.
    saveFinishedTraining(finished);
    platform::NotificationCenter::defaultCenter().post(Service::kWorkoutTimerStopped, {}, finished);
}

// The training the watch ended is written here, whether or not a screen hears the notification.
void KVConnectivityServiceStrategyDictionary::saveFinishedTraining(const platform::Dictionary& finished) {
    // The review event is logged for every stop, even one with no start date to save.
    KVReview::defaultReview().logEvent(KVReview::KVEventTypeUserStoppedWorkoutTimer);
    const auto start = finished.find(Service::kWorkoutTimerStartDate);
    if (start == finished.end() || !start->second.isDate()) {
        return;
    }
    const auto calories = finished.find(Service::kWorkoutCaloriesDouble);
    // Absent calories count as zero, and the open workout's name falls back to the brand name.
    KVHealthWorkoutWriter::saveTrainingEndingNow(
        *start->second.asDate(), calories == finished.end() ? 0 : calories->second.doubleValue(),
        KVOpenWorkout::name().value_or(KVHealthWorkoutWriter::kBrandName));
}

void KVConnectivityServiceStrategyDictionary::importUserDefaults() {
    const auto userDefaults = messageValue(Service::kUserDefaultsKey);
    auto& defaults = KVDefaults::group();
    // Each entry overwrites the group value under the same key, while keys the watch did not send
    // are kept. A missing or non-dictionary value copies nothing, yet the defaults are still
    // synchronized and the notification still posted.
    if (userDefaults && userDefaults->isDictionary()) {
        for (const auto& [key, value] : *userDefaults->asDictionary()) {
            defaults.setObject(key, value);
        }
    }
    defaults.synchronize();
    platform::NotificationCenter::defaultCenter().post(Service::kFinishImportUserDefaults);
}

// The statement runs on a queue of its own, in arrival order, so that a slow one never holds up
// the screen; its notification follows on the main loop once the statement has run, so an
// observer that reads the database sees the change.
void KVConnectivityServiceStrategyDictionary::replayQuery() {
    const auto query = messageValue(Service::kQueryKey);
    const auto notification = messageValue(Service::kNotificationKey);
    std::optional<std::string> name;
    if (notification && notification->isString()) {
        name = *notification->asString();
    }
    // The name is captured by value, so the closure can run after the message is gone.
    const auto post = [name] {
        if (name) {
            platform::NotificationCenter::defaultCenter().post(*name);
        }
    };
    // With no string statement there is nothing to run, and the notification goes out at once on
    // the calling thread.
    if (!query || !query->isString()) {
        post();
        return;
    }
    // The statement is copied into the closure; runWatchQuery's result is not checked, so the
    // notification follows even when the statement failed or never ran.
    watchStatementQueue().async([statement = *query->asString(), post] {
        runWatchQuery(statement);
        platform::DispatchQueue::main(post);
    });
}

// A function-local static, created on first use and shared by every instance, so statements from
// all messages keep a single order.
platform::SerialQueue& KVConnectivityServiceStrategyDictionary::watchStatementQueue() {
    static platform::SerialQueue queue;
    return queue;
}

bool KVConnectivityServiceStrategyDictionary::runWatchQuery(const std::string& query) {
    // Each statement first waits as waitWhilePhoneWaits decides, then opens a fresh connection for
    // itself alone.
    PhoneWritesFirst::waitWhilePhoneWaits();
    SQLiteConnection connection;
    // A database that cannot be opened drops the statement and returns false.
    if (!connection.open(KVDatabase::databasePath())) {
        return false;
    }
    // Its own waits for a lock are not the phone's.
    sqlite3_busy_timeout(connection.handle(), SQLiteConnection::kBusyTimeoutMilliseconds);
    // The authorizer is given the mirrored tables, so the statement may change rows of those
    // tables only; run's result is returned.
    return platform::SQLiteRowWriteAuthorizer(connection.handle(), Service::mirroredTables()).run(query);
}
