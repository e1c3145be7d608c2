// Saving a set on the set-logging screen.
#include <cmath>
#include <cstdio>

#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVLogRow.h"
#include "core/KVStyle.h"
#include "core/SQLiteConnection.h"
#include "core/VXConvertUnitUtility.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/LogStatements.h"
#include "logging/SetLogRules.h"
#include "logging/VXUnitTextField.h"
#include "logging/WorkoutTimerControls.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TableView.h"

namespace {

// Workout name that addLogFunction writes into the row when the screen was opened without a
// workout name.
constexpr const char* kDefaultWorkoutName = "Kelvaro";

// Flushes the group defaults and then asks the connectivity service to export them to the watch.
// recordSavedSet and addNoteForWatch call it after their own writes, so each export follows the
// value it is meant to carry.
void sendGroupDefaultsToWatch() {
    KVDefaults::group().synchronize();
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

// Formats kilocalories with no decimals for the row's calories column. printf rounding applies, so
// 123.6 becomes "124" and 123.4 becomes "123".
std::string caloriesText(double kcal) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", kcal);
    return text;
}

}  // namespace

// Button action for saving a set. Text and table editing end first, so the fields hold their final
// text before addLogFunction reads them. The calories warning afterwards does not depend on
// whether the save succeeded or was refused.
void ExerciseAddLogViewController::addLog() {
    resignFirstResponderForAllFields();
    if (logListTableView->isEditing()) {
        stopEditingTable();
    }
    addLogFunction();
    // The warning shows on every tap while the calorie setting is on and the workout timer is
    // stopped, because no set time, and so no calories, can be measured then.
    if (!WorkoutTimerControls::workoutTimerRuns() && KVDefaults::group().boolForKey("settingCalories")) {
        auto alert = platform::AlertController::create(
            platform::LocalizedUI("TransferAttention", "Attention"),
            platform::LocalizedUI(
                "CaloriesTimerWarning",
                "To count calories you need to turn the workout timer on.  Please click the "
                "\"start\" button. To get accurate results add new logs after every set."),
            platform::AlertControllerStyle::Alert);
        alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"),
                                                       platform::AlertActionStyle::Cancel));
        presentViewController(alert, true);
    }
}

// Returns the time since the last saved set as text and writes the same span, in whole seconds,
// into `seconds`. With the timer stopped the result is "00:00:00" and 0. For example, a saved date
// 90.7 s back gives trunc 90, and workoutTimeFromSeconds(90) formats it. A saved date later than
// `now` gives a negative span, which max clamps to 0.
std::string ExerciseAddLogViewController::workoutTimeOfSet(platform::Date now, double& seconds) const {
    seconds = 0;
    if (!WorkoutTimerControls::workoutTimerRuns()) {
        return "00:00:00";
    }
    // A running training without a saved date counts the set as taking no time.
    const auto saved = KVDefaults::group().dateForKey("WKworkoutTimerSavedDate").value_or(now);
    seconds = std::max(0.0, std::trunc(now.secondsSince(saved)));
    return SetLogRules::workoutTimeFromSeconds(std::int64_t(seconds));
}

// Calories need both a non-zero set time and a stored last body weight. Without either the result
// is empty, the row's calories column stays "" and the running total is left alone. A missing
// weight unit is passed on as an empty string.
std::optional<double> ExerciseAddLogViewController::caloriesOfSet(double seconds) const {
    auto& group = KVDefaults::group();
    const auto lastWeight = group.stringForKey("lastWeight");
    if (seconds == 0 || !lastWeight) {
        return std::nullopt;
    }
    return SetLogRules::caloriesForSeconds(
        *lastWeight, group.stringForKey(VXConvertUnitUtility::kUnitWeightKey).value_or(""), seconds);
}

// Runs only after the row was written. Moving the saved date to `now` makes the next set's time
// count from this save. That happens only while the workout timer runs, because workoutTimeOfSet
// ignores the date otherwise.
void ExerciseAddLogViewController::recordSavedSet(platform::Date now, std::optional<double> kcal,
                                                  const std::string& note) {
    auto& group = KVDefaults::group();
    if (WorkoutTimerControls::workoutTimerRuns()) {
        group.setObject("WKworkoutTimerSavedDate", platform::Value(now));
        sendGroupDefaultsToWatch();
    }
    if (kcal) {
        // Adds to the running total, e.g. a stored 120 plus 35 for this set gives 155.
        group.setDouble("WKworkoutCaloriesDouble", group.doubleForKey("WKworkoutCaloriesDouble") + *kcal);
        sendGroupDefaultsToWatch();
    }
    addNoteForWatch(note);
}

// Appends the note to the watch's notes list only when that list already exists in the group
// defaults and does not hold the same text yet. A missing list is not created here.
void ExerciseAddLogViewController::addNoteForWatch(const std::string& note) {
    auto& group = KVDefaults::group();
    auto notes = group.arrayForKey("WKnotesArrayWatch");
    if (!notes) {
        return;
    }
    for (const auto& each : *notes) {
        // The comparison is made as optionals, so entries that are not strings never count as a
        // match.
        if (each.stringValue() == std::optional(note)) {
            return;
        }
    }
    notes->push_back(platform::Value(note));
    group.setObject("WKnotesArrayWatch", platform::Value(*notes));
    sendGroupDefaultsToWatch();
}

// Shows the refusal message for the current muscle group and plays the error haptic. prepare()
// readies the generator for the next feedback.
void ExerciseAddLogViewController::refuseEntry(SetLogRules::EntryRefusal refusal) {
    SetLogRules::showEntryRefused(refusal, currentMusclegroup());
    feedbackgenerator.notificationOccurred(platform::NotificationFeedbackType::Error);
    feedbackgenerator.prepare();
}

// Saves one set. In order, it validates the typed text, fills in a default name and date, makes
// sure the day's history is read, derives time and calories, builds the row, and writes both
// statements in one watched write. Only after a successful write does it update totals, history
// and the watch, post the notification and take the timer and superset steps.
void ExerciseAddLogViewController::addLogFunction() {
    const std::string reps = SetLogRules::withoutNulBytes(repsTextField->text());
    const std::string typedWeight = SetLogRules::withoutNulBytes(weightTextField->text());
    // What is refused stays in the fields, to be put right.
    if (const auto refusal = SetLogRules::entryRefusal(typedWeight, reps);
        refusal != SetLogRules::EntryRefusal::None) {
        refuseEntry(refusal);
        return;
    }
    if (!workoutName) {
        workoutName = kDefaultWorkoutName;
    }
    // Without a date picked through the date picker, each save takes the current date with the
    // style's offset, so sets logged over midnight land on the new day.
    if (!dateChanged) {
        dateForDB = KVStyle::currentDateWithOffset();
    }
    // The set is numbered from the day's stored sets: without them it is not saved.
    if (historyUnread_) {
        // When the read fails, the save stops and reports a write failure. The typed values stay
        // in the fields.
        if (!fillSectionArrayByDate(dateForDB)) {
            WriteFailure::tell(feedbackgenerator);
            return;
        }
        logListTableView->reloadData();
    }
    const auto now = platform::Clock::now();
    double seconds = 0;
    const std::string workoutTime = workoutTimeOfSet(now, seconds);
    const auto kcal = caloriesOfSet(seconds);
    const std::string note = SetLogRules::withoutNulBytes(notesTextField->text());

    // Converts the typed weight from the unit the field was entered in into the form stored in the
    // database for this muscle group.
    const std::string weight = weightEntryUnit_.valueForDatabase(typedWeight, currentMusclegroup());
    // The date's description: the local wall-clock time it holds, labelled +0000.
    const std::string date =
        platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt()).stringFromDate(dateForDB);
    // The first ten characters are the yyyy-MM-dd part of the description. They are compared with
    // the sections' logDateKey.
    const std::string dateKey = date.substr(0, 10);

    auto& database = KVDatabase::defaultDatabase();
    database.open();
    // Only the front section is looked at. If it is the same day with, for example, 3 logs, this
    // set becomes "4". Any other day, or no sections at all, gives "1".
    std::string setNumber = "1";
    if (!sectionArray.empty() && sectionArray.front()->logDateKey == dateKey) {
        setNumber = std::to_string(sectionArray.front()->logArray.size() + 1);
    }
    KVLogRow row;
    row.exercise_name = KVStyle::normalizeString(exerciseNameLabel->text());
    row.workout_name = KVStyle::normalizeString(*workoutName);
    row.set_nr = setNumber;
    row.weight = weight;
    row.reps = KVStyle::normalizeValue(reps);
    row.notes = KVStyle::normalizeString(note);
    row.date = date;
    row.exercise_musclegroup = KVStyle::normalizeString(currentMusclegroup());
    row.exercise_id = KVStyle::normalizeString(currentEntry(exerciseIDsArray).value_or(""));
    row.superset = KVStyle::normalizeString(currentSuperset().value_or(""));
    row.workout_time = workoutTime;
    row.calories = kcal ? caloriesText(*kcal) : "";
    // The insert adds the set, and the update stores its weight, reps and notes as the exercise's
    // last values within the workout.
    const std::string insert = row.insertStatement("INSERT INTO LOG");
    const std::string update = LogStatements::updateWorkoutLastValues(row.weight, row.reps, row.notes,
                                                                      row.exercise_name, row.workout_name);
    // On a workout's row the set goes under the names read, while they are the row's.
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    // Both statements go through one WatchedWrite guarded by newSetRestsOn(). An empty guard list
    // is possible when neither a workout row nor a read exercise exists.
    if (!WatchedWrite::run(connection, {{insert, std::nullopt}, {update, std::string("iOSaddLogChanges")}},
                           newSetRestsOn())) {
        // After a refused or failed write nothing further runs. There are no totals, no watch
        // export, no history refresh, no notification and no superset step.
        database.close();
        return;
    }
    platform::Analytics::logEvent("Selected View: Add Logs -> Log Added");
    feedbackgenerator.notificationOccurred(platform::NotificationFeedbackType::Success);
    feedbackgenerator.prepare();
    // Timer date, calories total and watch notes change here only, after the row is stored.
    recordSavedSet(now, kcal, note);
    updateHistoryAfterSave(dateKey);
    database.close();

    // Other observers receive the exercise name and the chosen entry date of the saved set.
    platform::NotificationCenter::defaultCenter().post(
        "nLogAdded", std::any(self()),
        {{"kExercise", platform::Value(exerciseNameLabel->text())}, {"kDate", platform::Value(dateForDB)}});
    // Autostart applies here only to rows whose superset mark is exactly "NO". Superset rows get
    // their break timer from supersetSwipe when the chain ends.
    if (KVDefaults::group().boolForKey("TimerAutostart") &&
        currentSuperset() == std::optional<std::string>("NO")) {
        startBreakTimerNotify();
    }
    // Runs after every successful save. Depending on the superset marks, it may move to the next
    // exercise or back to the chain's first one.
    supersetSwipe();
}

// Reads the saved day's section again and merges it in at the front. It replaces the front section
// when the day matches, keeping that section's show, today and edit flags, and otherwise inserts
// the day ahead of the others as shown. An empty list just gets the day. A failed read leaves
// sectionArray untouched.
void ExerciseAddLogViewController::updateHistoryAfterSave(const std::string& dateKey) {
    auto day =
        generateLogSectionWithExerciseName(KVStyle::normalizeString(currentExerciseName()),
                                           KVStyle::normalizeString(currentWorkoutName()), dateKey, false);
    if (!day) {
        return;
    }
    if (sectionArray.empty()) {
        day->willShowSection = true;
        day->willTodaySection = true;
        sectionArray.push_back(day);
        logListTableView->reloadData();
        return;
    }
    const auto& first = sectionArray.front();
    if (first->logDateKey == dateKey) {
        day->willShowSection = first->willShowSection;
        day->willTodaySection = first->willTodaySection;
        day->willEditSection = first->willEditSection;
        sectionArray.front() = day;
    } else {
        day->willShowSection = true;
        day->willTodaySection = true;
        sectionArray.insert(sectionArray.begin(), day);
    }
    logListTableView->reloadData();
    if (!day->logArray.empty()) {
        // Scrolls to the newest log. With 4 logs that is row 3 of section 0.
        logListTableView->scrollToRowAtIndexPath({0, long(day->logArray.size()) - 1},
                                                 platform::TableViewScrollPosition::Bottom, true);
    }
}
