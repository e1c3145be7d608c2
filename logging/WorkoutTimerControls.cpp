/*
 * Static controls for the workout and break timers. Their state lives in the shared group defaults
 * under the WK keys, the running countdowns in KVApplicationTimers, and each Notify variant also
 * sends a message to the connected device through KVConnectivityService. Stopping a workout
 * depends on the order of its steps: the summary and the health record read the stored start,
 * saved date and calories before workoutTimerStopped removes them. startBreakTimer refuses to
 * start while a break is already running.
 */
#include "logging/WorkoutTimerControls.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/CQScale.h"
#include "core/KVApplicationTimers.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVHealthWorkoutWriter.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "logging/KVWorkoutSummaryTotalValue.h"
#include "logging/KVWorkoutSummaryViewController.h"
#include "logging/LogStatements.h"
#include "logging/SetLogRules.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace {

constexpr double kNavigationBarHeight = 44;
constexpr double kPhoneCardWidth = 300;
constexpr double kTabletCardWidth = 600;
constexpr const char* kOutsideWorkoutName = "sommmmme workkkkkout";

// Only date keys that are present are copied into the message. A break start also carries
// TimerSeconds, which startBreakTimer has just set to this rest's length.
void sendMessage(const char* messageKey, const std::vector<const char*>& dateKeys = {}) {
    platform::Dictionary message{{"messageKey", platform::Value(messageKey)}};
    auto& group = KVDefaults::group();
    for (const char* key : dateKeys) {
        if (auto date = group.dateForKey(key)) {
            message[key] = platform::Value(*date);
        }
    }
    if (std::string(messageKey) == "iOSbreakTimerStarted") {
        message["TimerSeconds"] =
            platform::Value(static_cast<long long>(group.integerForKey("TimerSeconds")));
    }
    KVConnectivityService::defaultService().sendMessageOrApplicationContext(message);
}

}  // namespace

bool WorkoutTimerControls::workoutTimerRuns() {
    auto timers = KVApplicationTimers::shared();
    return timers && timers->isWorkoutTimerActive();
}

bool WorkoutTimerControls::isSetOfRunningTraining(platform::Date logDate) {
    const auto start = KVDefaults::group().dateForKey("WKworkoutTimerStartDate");
    // A set counts only while the workout timer runs and a start date is stored; SetLogRules
    // decides whether the log date comes on or after that start.
    return workoutTimerRuns() && start && SetLogRules::isLoggedSince(logDate, *start);
}

void WorkoutTimerControls::startWorkoutTimer() {
    auto& group = KVDefaults::group();
    auto start = group.dateForKey("WKworkoutTimerStartDate");
    // A start date that is already stored is kept, so starting again continues the same workout.
    // Only a new workout sets its saved date to the same moment and clears its calories.
    if (!start) {
        start = platform::Clock::now();
        group.setObject("WKworkoutTimerStartDate", platform::Value(*start));
        group.setObject("WKworkoutTimerSavedDate", platform::Value(*start));
        group.removeObjectForKey("WKworkoutCaloriesDouble");
    }
    group.setBool("WKworkoutTimerRunning", true);
    group.synchronize();
    auto timers = KVApplicationTimers::shared();
    // The counter is started only if it is not already running, counting up from the stored start
    // and not from now.
    if (timers && !timers->isWorkoutTimerActive()) {
        timers->startWorkoutTimerCountingUpFromDate(*start);
    }
}

void WorkoutTimerControls::startWorkoutTimerNotify() {
    startWorkoutTimer();
    sendMessage("iOSworkoutTimerStarted", {"WKworkoutTimerStartDate", "WKworkoutTimerSavedDate"});
}

long WorkoutTimerControls::breakLengthForExercise(const std::string& exerciseName,
                                                  const std::string& workoutName) {
    auto& group = KVDefaults::group();
    // With LastBreaktimer set, a stored rest time for this exercise and workout comes first. Empty
    // or missing results fall back to TimerSeconds, and text that is not a number parses as 0.
    if (group.boolForKey("LastBreaktimer")) {
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        const auto stored = database.runStringSingleSelectionQuery(LogStatements::selectRestTime(
            KVStyle::normalizeString(exerciseName), KVStyle::normalizeString(workoutName)));
        database.close();
        if (stored && !stored->empty()) {
            return std::atol(stored->c_str());
        }
    }
    return long(group.integerForKey("TimerSeconds"));
}

bool WorkoutTimerControls::startBreakTimer(long seconds) {
    auto timers = KVApplicationTimers::shared();
    if (timers && timers->isBreakTimerActive()) {
        return false;
    }
    auto& group = KVDefaults::group();
    const auto now = platform::Clock::now();
    // A start left over from a rest that ran when the program ended lies in the past: that rest
    // is over, and the new one runs its whole length from now.
    auto end = group.dateForKey("WKbreakTimerStartDate").value_or(now).addingSeconds(double(seconds));
    if (end < now) {
        end = now.addingSeconds(double(seconds));
    }
    group.setObject("WKbreakTimerStartDate", platform::Value(now));
    group.setBool("WKbreakTimerRunning", true);
    group.setInteger("TimerSeconds", seconds);
    group.synchronize();
    if (timers) {
        timers->startBreakTimerCountingDownToDate(end);
    }
    sendMessage("iOSbreakTimerStarted", {"WKbreakTimerStartDate"});
    return true;
}

void WorkoutTimerControls::stopBreakTimer() {
    auto& group = KVDefaults::group();
    group.removeObjectForKey("WKbreakTimerStartDate");
    group.setBool("WKbreakTimerRunning", false);
    group.synchronize();
    if (auto timers = KVApplicationTimers::shared()) {
        timers->stopBreakTimer();
    }
}

void WorkoutTimerControls::stopBreakTimerNotify() {
    stopBreakTimer();
    sendMessage("iOSbreakTimerStopped");
}

void WorkoutTimerControls::workoutTimerStoppedNotify(
    const std::shared_ptr<platform::ViewController>& presenting, const std::string& workoutName) {
    // The summary runs first, because workoutTimerStopped removes the dates it reads.
    showSummary(presenting, workoutName);
    workoutTimerStopped(workoutName);
    sendMessage("iOSworkoutTimerStopped");
    auto timers = KVApplicationTimers::shared();
    if (timers && timers->isBreakTimerActive()) {
        // Ending the workout also ends a running break, and that sends its own stop message.
        stopBreakTimerNotify();
    }
}

void WorkoutTimerControls::showSummary(const std::shared_ptr<platform::ViewController>& presenting,
                                       const std::string& workoutName) {
    auto& group = KVDefaults::group();
    const auto start = group.dateForKey("WKworkoutTimerStartDate");
    const auto saved = group.dateForKey("WKworkoutTimerSavedDate");
    // Nothing is shown without both dates, or when they lie less than one whole second apart, for
    // example 0.8 seconds, which truncates to 0.
    if (!start || !saved || long(saved->secondsSince(*start)) == 0) {
        return;
    }
    KVWorkoutSummaryTotalValue totals;
    // A failed read is reported to the user, while a training with no logs or no exercises just
    // closes without a summary.
    if (!totals.calculateWithWorkoutName(workoutName, *start, *saved)) {
        ReadFailure::tell();
        return;
    }
    if (totals.arrayOfLogs.empty() || totals.arrayOfExercises.empty()) {
        return;
    }
    auto summary = std::make_shared<KVWorkoutSummaryViewController>();
    summary->setWorkoutName(workoutName);
    summary->workoutDate = platform::Clock::now();
    summary->setTotals(totals);
    const bool tablet = platform::Device::current().isTablet();
    // Tablets get 600 points at double size; phones get 300 points times the CQScale factor.
    summary->preferredWidth = tablet ? kTabletCardWidth : kPhoneCardWidth * CQScale::factor();
    summary->willDoubleSize = tablet;
    // Laying the view out from an empty frame measures the height its content needs; 44 more is
    // added for the navigation bar.
    summary->view()->setFrame({});
    summary->view()->layoutIfNeeded();
    const double height = summary->view()->frame().height() + kNavigationBarHeight;
    // The background settings are written through the reference that backgroundAppearance returns
    // before the sheet is created: a dim color and no blur.
    auto& background = platform::FormSheetPresenter::backgroundAppearance();
    background.color = platform::Color::white(0, 0.7);
    background.blurEffect = false;
    background.blurRadius = 5;
    auto sheet = platform::FormSheetPresenter::create({summary->preferredWidth, height},
                                                      platform::NavigationController::create(summary));
    sheet->setShadowRadius(2);
    // A tap on the background does not dismiss the summary.
    sheet->setShouldDismissOnBackgroundViewTap(false);
    sheet->presentFromViewController(presenting, true);
}

void WorkoutTimerControls::saveHealthWorkout(const std::string& workoutName) {
    auto& group = KVDefaults::group();
    // Without a stored start there is nothing to record. The calories come from
    // WKworkoutCaloriesDouble, so this has to run before that key is removed.
    if (const auto start = group.dateForKey("WKworkoutTimerStartDate")) {
        KVHealthWorkoutWriter::saveTrainingEndingNow(*start, group.doubleForKey("WKworkoutCaloriesDouble"),
                                                     brandName(workoutName));
    }
}

std::string WorkoutTimerControls::brandName(const std::string& workoutName) {
    // Training outside a named workout, whether the name is empty or equals kOutsideWorkoutName,
    // is recorded under KVHealthWorkoutWriter::kBrandName.
    return workoutName.empty() || workoutName == kOutsideWorkoutName ? KVHealthWorkoutWriter::kBrandName
                                                                     : workoutName;
}

void WorkoutTimerControls::workoutTimerStopped(const std::string& workoutName) {
    KVReview::defaultReview().logEvent(3);
    // The health record is written before the start date and calories are removed below, because
    // it reads both.
    saveHealthWorkout(workoutName);
    auto& group = KVDefaults::group();
    for (const char* key :
         {"WKworkoutTimerStartDate", "WKworkoutTimerSavedDate", "WKworkoutCaloriesDouble"}) {
        group.removeObjectForKey(key);
    }
    group.setBool("WKworkoutTimerRunning", false);
    group.synchronize();
    if (auto timers = KVApplicationTimers::shared()) {
        timers->stopWorkoutTimer();
    }
}
