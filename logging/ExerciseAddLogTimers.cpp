// The timer controls, the rest-length picker, the units and the notifications of the
// set-logging screen.
#include <algorithm>
#include <optional>
#include <string>

#include "core/KVApplicationTimers.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/SQLiteConnection.h"
#include "core/SettingsChange.h"
#include "core/VXConvertUnitUtility.h"
#include "core/WatchedWrite.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/LogStatements.h"
#include "logging/SetLogRules.h"
#include "logging/VXUnitTextField.h"
#include "logging/WorkoutTimerControls.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "workouts/WorkoutExerciseListViewController.h"

namespace {

// A missing shared timers object counts as no break timer running.
bool breakTimerRuns() {
    auto timers = KVApplicationTimers::shared();
    return timers && timers->isBreakTimerActive();
}

// Localized titles paired with the action names that canPerformAction and performUnitAction match
// on.
std::vector<platform::MenuController::MenuItem> unitMenuItems() {
    return {{platform::LocalizedUI("Kg", "Kg"), "unitKGSelected"},
            {platform::LocalizedUI("Lb", "Lb"), "unitLBSelected"},
            {platform::LocalizedUI("Stone", "st."), "unitSTSelected"},
            {platform::LocalizedUI("Km", "Km."), "unitKMSelected"},
            {platform::LocalizedUI("Mile", "Mi."), "unitMISelected"}};
}

}  // namespace

// MARK: Rest

void ExerciseAddLogViewController::breakTimerButtonClick() {
    // The state is read before anything changes, so the haptic reflects what the tap did. Stopping
    // a running break timer gives a warning. Otherwise the rest picker opens rather than a timer
    // starting, with a success haptic.
    const bool running = breakTimerRuns();
    if (running) {
        stopBreakTimerNotify();
    } else {
        setTimerSeconds();
    }
    feedbackgenerator.notificationOccurred(running ? platform::NotificationFeedbackType::Warning
                                                   : platform::NotificationFeedbackType::Success);
    feedbackgenerator.prepare();
}

// Does nothing while a break timer runs, so an autostart after a save never restarts one. The
// length comes from WorkoutTimerControls for the current exercise and workout, and any open rest
// picker is closed first.
void ExerciseAddLogViewController::startBreakTimerNotify() {
    if (breakTimerRuns()) {
        return;
    }
    // Read before the picker is closed, so the length does not depend on the picker's state.
    const long length =
        WorkoutTimerControls::breakLengthForExercise(currentExerciseName(), currentWorkoutName());
    if (timerPickerView) {
        timerPickerView->hidePickerContainerView();
        timerPickerView.reset();
    }
    WorkoutTimerControls::startBreakTimer(length);
}

void ExerciseAddLogViewController::stopBreakTimerNotify() {
    WorkoutTimerControls::stopBreakTimerNotify();
}

// Maps stored rest seconds to a wheel row: seconds / kRestStep − 1, clamped to [0, kRestRows − 1].
// It inverts the (row + 1) * kRestStep used when writing TimerSeconds. Seconds of three steps give
// row 2. Text atol cannot read gives 0, so row −1 clamps to 0. With nothing stored, the saved
// TimerRow is clamped instead.
long ExerciseAddLogViewController::rowForStoredSeconds(const std::optional<std::string>& stored,
                                                       long timerRow) {
    if (!stored || stored->empty()) {
        return std::clamp(timerRow, 0L, kRestRows - 1);
    }
    return std::clamp(std::atol(stored->c_str()) / kRestStep - 1, 0L, kRestRows - 1);
}

// Opens the rest picker, or does nothing when one is already open. On phones it is hosted in the
// tab bar controller's view when there is one, otherwise in this view. The last rest time of the
// exercise in the workout is read from the database only when the "LastBreaktimer" setting is on.
// Otherwise the saved TimerRow decides.
void ExerciseAddLogViewController::setTimerSeconds() {
    resignFirstResponderForAllFields();
    if (timerPickerView) {
        return;
    }
    auto tabs = tabBarController();
    auto host = !platform::Device::current().isTablet() && tabs ? tabs->view() : view();
    timerPickerView = PKHPickerContainerView::initWithinView(host, false);
    timerPickerView->pickerView->setDataSource(sharedAs<platform::PickerViewDataSource>());
    timerPickerView->pickerView->setDelegate(sharedAs<platform::PickerViewDelegate>());
    auto start = platform::BarButtonItem::withTitle(
        platform::LocalizedUI("Start", "Start"), platform::BarButtonItemStyle::Plain,
        action(&ExerciseAddLogViewController::timerDoneButtonPressed));
    timerPickerView->setToolbarItems(
        {platform::BarButtonItem::withSystemItem(
             platform::BarButtonSystemItem::Cancel,
             action(&ExerciseAddLogViewController::timerCancelButtonPressed)),
         platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::FlexibleSpace), start});
    host->addSubview(timerPickerView);
    timerPickerView->showPickerContainerView();
    auto& group = KVDefaults::group();
    std::optional<std::string> stored;
    if (group.boolForKey("LastBreaktimer")) {
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        stored = database.runStringSingleSelectionQuery(LogStatements::selectRestTime(
            KVStyle::normalizeString(currentExerciseName()), KVStyle::normalizeString(currentWorkoutName())));
        database.close();
    }
    const long row = rowForStoredSeconds(stored, long(group.integerForKey("TimerRow")));
    timerPickerView->pickerView->selectRow(row, 0, false);
    // The seconds of the row shown are stored right away, so Start uses the visible value even
    // when the wheel is never turned. For example, row 2 stores 3 * kRestStep.
    group.setInteger("TimerSeconds", (row + 1) * kRestStep);
    group.synchronize();
}

// Row titles come from WorkoutExerciseListViewController, so this wheel reads like the workout
// list's rest wheel.
std::optional<std::string> ExerciseAddLogViewController::titleForRow(platform::PickerView&, long row, long) {
    return WorkoutExerciseListViewController::restRowTitle(row);
}

std::shared_ptr<platform::View> ExerciseAddLogViewController::viewForRow(
    platform::PickerView&, long row, long, std::shared_ptr<platform::View> reusing) {
    // A reused view is kept only if it is a Label and already styled. Only the text is set again
    // per row.
    auto label = std::dynamic_pointer_cast<platform::Label>(reusing);
    if (!label) {
        label = platform::Label::create(platform::Rect::make(0, 0, 300, 44));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(KVStyle::pickerViewTextColor());
        label->setBackgroundColor(platform::Color::clear());
        label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(22, false)));
    }
    label->setText(WorkoutExerciseListViewController::restRowLabel(row));
    return label;
}

// A rest time that cannot be written is told, and the wheel goes back to the one the timer starts.
void ExerciseAddLogViewController::didSelectRow(platform::PickerView& picker, long row, long) {
    auto& group = KVDefaults::group();
    SettingsChange change;
    // Both keys are set in one SettingsChange and saved together. Only a successful save is
    // exported to the watch.
    change.set(group, "TimerSeconds", (row + 1) * kRestStep).set(group, "TimerRow", row);
    if (change.save()) {
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
        return;
    }
    // After a failed save, the wheel goes back to the row matching the TimerSeconds still stored,
    // or to TimerRow when no positive seconds are stored.
    const long seconds = long(group.integerForKey("TimerSeconds"));
    const auto stored = seconds > 0 ? std::optional(std::to_string(seconds)) : std::nullopt;
    picker.selectRow(rowForStoredSeconds(stored, long(group.integerForKey("TimerRow"))), 0, true);
}

// Start stores TimerSeconds as the rest time of the exercise in the workout, starts the break
// timer and closes the picker.
void ExerciseAddLogViewController::timerDoneButtonPressed() {
    const std::string seconds = std::to_string(KVDefaults::group().integerForKey("TimerSeconds"));
    const std::string query =
        LogStatements::updateRestTime(seconds, KVStyle::normalizeString(currentExerciseName()),
                                      KVStyle::normalizeString(currentWorkoutName()));
    // On a workout's row the exercise's rows of the workout take the time; elsewhere it names no row.
    const auto sameRow = currentWorkoutRow();
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    (void)WatchedWrite::run(connection, {{query, std::nullopt, !sameRow.empty()}}, sameRow);
    startBreakTimerNotify();
    if (timerPickerView) {
        timerPickerView->hidePickerContainerView();
        timerPickerView.reset();
    }
}

// Closes the picker without writing a rest time. TimerSeconds and TimerRow may already have
// changed through didSelectRow.
void ExerciseAddLogViewController::timerCancelButtonPressed() {
    if (timerPickerView) {
        timerPickerView->hidePickerContainerView();
        timerPickerView.reset();
    }
}

// MARK: Training

void ExerciseAddLogViewController::workoutTimerButtonClick() {
    // Same toggle pattern as the break timer. Stopping only asks for confirmation, yet the warning
    // haptic plays when the alert appears, before the user confirms.
    const bool running = WorkoutTimerControls::workoutTimerRuns();
    if (running) {
        stopWorkoutTimer();
    } else {
        startWorkoutTimerNotify();
    }
    feedbackgenerator.notificationOccurred(running ? platform::NotificationFeedbackType::Warning
                                                   : platform::NotificationFeedbackType::Success);
    feedbackgenerator.prepare();
}

void ExerciseAddLogViewController::startWorkoutTimerNotify() {
    WorkoutTimerControls::startWorkoutTimerNotify();
}

void ExerciseAddLogViewController::stopWorkoutTimer() {
    auto alert = platform::AlertController::create(platform::LocalizedUI("Stop timer?", "Stop timer?"),
                                                   std::nullopt, platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    // Captured weakly so the alert does not keep the controller alive. If the controller is gone,
    // OK does nothing.
    std::weak_ptr<ExerciseAddLogViewController> weak = self();
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"),
                                                   platform::AlertActionStyle::Default,
                                                   [weak](platform::AlertAction&) {
                                                       if (auto strong = weak.lock()) {
                                                           strong->workoutTimerStoppedNotify();
                                                       }
                                                   }));
    presentViewController(alert, true);
}

// Clears the local running flag and hands the stop to WorkoutTimerControls. The navigation
// controller presents when there is one, otherwise this controller.
void ExerciseAddLogViewController::workoutTimerStoppedNotify() {
    workoutTimeIsRunning = false;
    auto presenter = navigationController()
                         ? std::static_pointer_cast<platform::ViewController>(navigationController())
                         : std::static_pointer_cast<platform::ViewController>(self());
    WorkoutTimerControls::workoutTimerStoppedNotify(presenter, currentWorkoutName());
}

// One handler for every observed name, chosen by the notification's name. Timer start and stop
// notifications are only acted on when the group's "WKworkoutTimerRunning" flag agrees with them.
void ExerciseAddLogViewController::receiveNotification(const platform::Notification& notification) {
    auto& group = KVDefaults::group();
    const std::string& name = notification.name;
    if (name == KVStyle::kStyleDidChangeNotification) {
        styleDidChangeNotification();
    } else if (name == "WKworkoutTimerStarted") {
        if (group.boolForKey("WKworkoutTimerRunning")) {
            WorkoutTimerControls::startWorkoutTimer();
        }
    } else if (name == "WKworkoutTimerStopped") {
        // The watch's stop has written the health workout and cleared the training already.
        if (!group.boolForKey("WKworkoutTimerRunning")) {
            workoutTimeIsRunning = false;
        }
    } else if (name == platform::FormSheetPresenter::willDismissNotification) {
        // After a form sheet closes, the day's history is read again, and on phones orientation
        // observing resumes if it had been stopped.
        setShowLevel(1);
        fillSectionArrayByDate(dateForDB);
        logListTableView->reloadData();
        if (!platform::Device::current().isTablet() && !generatesOrientationNotifications_) {
            observeDeviceOrientation();
        }
    } else if (name == "DismissPopOver") {
        fillSectionArrayByDate(dateForDB);
        logListTableView->reloadData();
    } else if (name == "WKaddLogChanges") {
        reloadData();
    } else if (name == KVConnectivityService::kFinishImportUserDefaults &&
               currentWeightUnit() != weightEntryUnit_.unit()) {
        reloadData();
    }
}

// MARK: Entry fields

std::string ExerciseAddLogViewController::currentWeightUnit() const {
    // The key depends on the muscle group, weight or distance. A missing value gives "".
    return KVDefaults::group()
        .stringForKey(VXConvertUnitUtility::weightOrDistanceUnitKey(currentMusclegroup()))
        .value_or("");
}

void ExerciseAddLogViewController::setPlaceholdersForCurrentRow() {
    const bool cardio = currentMusclegroup() == VXConvertUnitUtility::kCardioMuscleGroup;
    const std::string unit = currentWeightUnit();
    // Typed text is converted to follow the current unit before the placeholder shows that unit's
    // name.
    weightTextField->setText(weightEntryUnit_.follow(unit, weightTextField->text(), currentMusclegroup()));
    weightTextField->setPlaceholder(platform::LocalizedUI(unit, unit));
    repsTextField->setPlaceholder(cardio ? platform::LocalizedUI("Min", "Min.")
                                         : platform::LocalizedUI("Reps", "reps."));
    notesTextField->setPlaceholder(platform::LocalizedUI("AddNotesPlaceholder", "your notes…"));
    // Must run after the placeholders are set, because it colours the placeholder text each field
    // currently holds.
    setupPlaceholders();
    weightTextField->setClearsOnBeginEditing(true);
    repsTextField->setClearsOnBeginEditing(true);
}

void ExerciseAddLogViewController::setupPlaceholders() {
    for (const auto& field :
         std::vector<std::shared_ptr<platform::TextField>>{notesTextField, weightTextField, repsTextField}) {
        field->setAttributedPlaceholder(
            platform::AttributedString(field->placeholder(), std::nullopt, KVStyle::placeholderColor()));
    }
}

// A double tap on the weight field, or a press held on it, opens the unit menu. A held press
// starts editing the field first, as a touch held on a field does, so the first one offers units.
void ExerciseAddLogViewController::setupUnitMenu() {
    // Items are set here and again on each showUnitMenu call.
    platform::MenuController::sharedMenuController().setMenuItems(unitMenuItems());
    std::weak_ptr<ExerciseAddLogViewController> weak = self();
    auto doubleTap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto strong = weak.lock()) {
            strong->showUnitMenu();
        }
    });
    doubleTap->numberOfTapsRequired = 2;
    weightTextField->addGestureRecognizer(doubleTap);
    weightTextField->addGestureRecognizer(
        std::make_shared<platform::LongPressGestureRecognizer>([weak](platform::GestureRecognizer& press) {
            auto strong = weak.lock();
            // Acts only when the press begins, so a held press opens the menu once rather than on
            // every change.
            if (strong && press.state() == platform::GestureRecognizerState::Began) {
                strong->weightTextField->becomeFirstResponder();
                strong->showUnitMenu();
            }
        }));
}

// Anchors the shared menu on the weight field. The two callbacks ask canPerformAction which items
// to offer and pass the chosen one to performUnitAction. Both hold the controller weakly.
void ExerciseAddLogViewController::showUnitMenu() {
    auto& menu = platform::MenuController::sharedMenuController();
    menu.setMenuItems(unitMenuItems());
    menu.setTargetRect(weightTextField->bounds(), weightTextField);
    std::weak_ptr<ExerciseAddLogViewController> weak = self();
    menu.showMenu(
        [weak](const std::string& action) {
            auto strong = weak.lock();
            return strong && strong->canPerformAction(action);
        },
        [weak](const std::string& action) {
            if (auto strong = weak.lock()) {
                strong->performUnitAction(action);
            }
        });
}

void ExerciseAddLogViewController::performUnitAction(const std::string& action) {
    // Action name mapped to the defaults key and the unit value stored under it. Unknown actions
    // are ignored.
    static const std::map<std::string, std::pair<const char*, const char*>> units = {
        {"unitKGSelected", {VXConvertUnitUtility::kUnitWeightKey, "Kg"}},
        {"unitLBSelected", {VXConvertUnitUtility::kUnitWeightKey, "Lb"}},
        {"unitSTSelected", {VXConvertUnitUtility::kUnitWeightKey, "Stone"}},
        {"unitKMSelected", {VXConvertUnitUtility::kUnitDistanceKey, "Km"}},
        {"unitMISelected", {VXConvertUnitUtility::kUnitDistanceKey, "Mile"}}};
    const auto found = units.find(action);
    if (found != units.end()) {
        unitSelected(found->second.first, found->second.second);
    }
}

// If the setting cannot be saved, nothing else changes. The entry unit adopts the new unit only
// when the key is the one the current row's muscle group uses. Reloading then converts the field
// text and refreshes the placeholders.
void ExerciseAddLogViewController::unitSelected(const std::string& key, const std::string& unit) {
    if (!SettingsChange::save(KVDefaults::group(), key, unit)) {
        return;
    }
    if (key == VXConvertUnitUtility::weightOrDistanceUnitKey(currentMusclegroup())) {
        weightEntryUnit_.adopt(unit);
    }
    reloadData();
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

// Units are offered only while the weight field is being edited. Distance units are offered for
// cardio rows and weight units for all others. For example, "unitKMSelected" on a non-cardio row
// returns false.
bool ExerciseAddLogViewController::canPerformAction(const std::string& action) const {
    if (!shouldShowUnitMenu) {
        return false;
    }
    const bool cardio = currentMusclegroup() == VXConvertUnitUtility::kCardioMuscleGroup;
    if (action == "unitKMSelected" || action == "unitMISelected") {
        return cardio;
    }
    if (action == "unitKGSelected" || action == "unitLBSelected" || action == "unitSTSelected") {
        return !cardio;
    }
    return false;
}

void ExerciseAddLogViewController::didBeginEditing(platform::TextField& field) {
    if (&field == weightTextField.get()) {
        shouldShowUnitMenu = true;
    }
}

void ExerciseAddLogViewController::didEndEditing(platform::TextField&) {
    shouldShowUnitMenu = false;
    // Ending any field's editing closes the unit menu, not only the weight field's.
    platform::MenuController::sharedMenuController().hideMenu();
}

bool ExerciseAddLogViewController::shouldChangeCharacters(platform::TextField& field,
                                                          platform::TextRange range,
                                                          const std::string& replacement) {
    // Only the weight and reps fields are filtered. The notes field takes any text.
    if (&field != weightTextField.get() && &field != repsTextField.get()) {
        return true;
    }
    // The whole text as it would be after the edit is checked, so a paste is accepted or refused
    // as a whole.
    return SetLogRules::isAcceptedNumberText(
        platform::TextRange::replacing(field.text(), range, replacement));
}

// Re-applies colours and placeholder colours and redraws the table for the new style.
void ExerciseAddLogViewController::styleDidChangeNotification() {
    applyColours();
    setupPlaceholders();
    logListTableView->reloadData();
}
