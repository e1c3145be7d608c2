#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Exercise.h"
#include "core/LogSectionModel.h"
#include "core/WatchedWrite.h"
#include "logging/SetLogRules.h"
#include "logging/WeightEntryUnit.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/NotificationFeedbackGenerator.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

class BreakTimerButton;
class CustomTextField;
class PKHPickerContainerView;
class VXUnitTextField;
class WorkoutTimerButton;
namespace platform {
class BarButtonItem;
class Button;
class Label;
class TableView;
class View;
}  // namespace platform

// The set-logging screen: one row of a list handed over by its opener (the exercises of a
// workout, separators included, or one exercise) at a time. Its fields take a set, "+" saves it
// (LOG row, the workout row's last values, the watch told), the history of earlier days lies
// below, a swipe or a superset chain moves between rows, and the timer buttons start and end a
// rest and a training. Hand-over lists are read bounds-checked: a missing list or index reads as
// no value.
class ExerciseAddLogViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::TextFieldDelegate,
                                     public platform::PickerViewDataSource,
                                     public platform::PickerViewDelegate {
public:
    static constexpr const char* kOutsideWorkoutName = "sommmmme workkkkkout";

    ExerciseAddLogViewController();
    ~ExerciseAddLogViewController() override;
    std::string className() const override { return "ExerciseAddLogViewController"; }

    // Hand-over, set by the opener before the screen shows.
    std::optional<std::string> workoutName;
    unsigned long swipeIndex = 0;
    std::vector<std::string> exerciseListForWorkout;
    std::vector<std::string> separatorArray;
    std::vector<std::string> exerciseMusclegroupArray;
    std::vector<std::string> exerciseIDsArray;
    // The ids of the workout's rows, handed over by the workout's list only.
    std::vector<std::string> workoutRowIDsArray;
    // The one exercise as the exercise's detail read it, handed over by the detail only: its sets
    // go under its name only while it is that exercise's row.
    std::optional<Exercise> exerciseRead;
    std::vector<std::string> lastWeightArray;
    std::vector<std::string> lastRepsArray;
    std::vector<std::string> lastNoteArray;
    std::vector<std::string> targetSetsReps;
    // The opener's own array and dictionary: marks changed here are seen there.
    std::shared_ptr<std::vector<std::string>> supersetArray;
    std::shared_ptr<std::map<std::string, std::string>> cacheOfSectionShowLevel;
    bool usePreviousLogsFlag = false;
    bool dateChanged = false;
    platform::Date dateForDB;

    // The entry of a hand-over list at the current row, or none.
    static std::optional<std::string> entry(const std::vector<std::string>& list, std::size_t index);
    std::optional<std::string> currentEntry(const std::vector<std::string>& list) const;
    std::optional<std::string> currentSuperset() const;
    std::string currentExerciseName() const;
    std::string currentMusclegroup() const;
    bool currentRowIsSeparator() const;

    // Lifecycle and building.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
    void reloadData();
    void applyTitle();
    void applyPlusButtonImages();
    void resignFirstResponderForAllFields();
    void showExerciseDetailsWithName();

    // Entry date.
    void changeDateInDateButton();
    void changeDateInLabel();
    void doneButtonPressed();
    void cancelButtonPressed();
    std::string dateButtonTitle(platform::Date date) const;

    // Saving a set.
    void addLog();
    void addLogFunction();

    // Moving between rows.
    void swipeToNextExercise();
    void swipeToPreviousExercise();
    void swipeBackToExerciseWithIndex(long index);
    void supersetSwipe();
    void didRotate(const platform::Notification& notification);
    void loadGraph();

    // History. A read that fails leaves the shown days as they were and marks them unread: a set is
    // then not numbered, nor a day renumbered, until the days are read again. Whether the days were
    // read.
    bool fillSectionArrayByDate(platform::Date date);
    // The stored sets of the day; none when they cannot be read.
    std::shared_ptr<LogSectionModel> generateLogSectionWithExerciseName(const std::string& exerciseName,
                                                                        const std::string& workoutName,
                                                                        const std::string& dateKey,
                                                                        bool useNormalize);
    std::vector<std::shared_ptr<LogSectionModel>> filterSectionArray(
        const std::vector<std::shared_ptr<LogSectionModel>>& sections, platform::Date date) const;
    void prepareSectionArrayByDateKey(const std::string& dateKey);
    void prepareFooter();
    // Reads the day's rows unless they were read; whether the day holds its rows.
    bool loadRowsOfSection(LogSectionModel& section);
    void showNextSectionButtonClick();
    long calculateVisibleSections() const;
    long calculateUnvisibleSections() const;
    void startEditingTable();
    void stopEditingTable();
    // Editing covers today's sets: while they are shown (read again, another tab having deleted one)
    // they keep its hint; with none shown it ends.
    void keepEditingToToday();
    std::string dayKey(platform::Date date) const;
    long showLevel();
    void setShowLevel(long level);
    void openEditorForRow(const std::vector<std::string>& row);

    // Entry fields.
    void setupPlaceholders();
    void setPlaceholdersForCurrentRow();
    // The unit items of the shared edit menu, shown by a double tap on the weight field.
    void setupUnitMenu();
    void showUnitMenu();
    void performUnitAction(const std::string& action);
    void unitSelected(const std::string& key, const std::string& unit);
    bool canPerformAction(const std::string& action) const;
    void styleDidChangeNotification();

    // Timers.
    void breakTimerButtonClick();
    void workoutTimerButtonClick();
    void startBreakTimerNotify();
    void stopBreakTimerNotify();
    void startWorkoutTimerNotify();
    void stopWorkoutTimer();
    void workoutTimerStoppedNotify();
    void receiveNotification(const platform::Notification& notification);
    void setTimerSeconds();
    void timerDoneButtonPressed();
    void timerCancelButtonPressed();
    // The picker row of a stored rest length, clamped to the picker's rows.
    static long rowForStoredSeconds(const std::optional<std::string>& stored, long timerRow);

    // Table.
    long numberOfSections(platform::TableView&) override;
    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, long section) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView&, long section) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    bool canMoveRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath&) override;
    void commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle,
                            const platform::IndexPath&) override;
    void moveRowAtIndexPath(platform::TableView&, const platform::IndexPath& from,
                            const platform::IndexPath& to) override;
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        platform::TableView&, const platform::IndexPath& from, const platform::IndexPath& proposed) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    // Text fields.
    void didBeginEditing(platform::TextField&) override;
    void didEndEditing(platform::TextField&) override;
    bool shouldChangeCharacters(platform::TextField&, platform::TextRange, const std::string&) override;

    // Rest-length picker.
    long numberOfComponents(platform::PickerView&) override { return 1; }
    long numberOfRowsInComponent(platform::PickerView&, long) override { return kRestRows; }
    std::optional<std::string> titleForRow(platform::PickerView&, long row, long component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView&, long row, long component,
                                               std::shared_ptr<platform::View> reusing) override;
    void didSelectRow(platform::PickerView&, long row, long component) override;

    static constexpr long kRestRows = 40;
    static constexpr long kRestStep = 15;

    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> exerciseNameLabel;
    std::shared_ptr<platform::Label> plusLabel;
    std::shared_ptr<VXUnitTextField> weightTextField;
    std::shared_ptr<VXUnitTextField> repsTextField;
    std::shared_ptr<CustomTextField> notesTextField;
    std::shared_ptr<platform::Button> addButton;
    std::shared_ptr<platform::Button> dateButton;
    std::shared_ptr<WorkoutTimerButton> workoutTimerButton;
    std::shared_ptr<BreakTimerButton> breakTimerButton;
    std::shared_ptr<platform::TableView> logListTableView;
    std::shared_ptr<platform::BarButtonItem> rightButton;
    std::shared_ptr<PKHPickerContainerView> datePickerView;
    std::shared_ptr<PKHPickerContainerView> timerPickerView;
    std::vector<std::shared_ptr<LogSectionModel>> sectionArray;
    std::shared_ptr<platform::View> footerView;
    long supersetFirstIndex = -1;
    bool shouldShowUnitMenu = false;
    bool workoutTimeIsRunning = false;
    platform::NotificationFeedbackGenerator feedbackgenerator;

private:
    // A callback running the method while the screen lives.
    template <typename Method>
    std::function<void()> action(Method method) {
        std::weak_ptr<ExerciseAddLogViewController> weak = self();
        return [weak, method] {
            if (auto strong = weak.lock()) {
                (strong.get()->*method)();
            }
        };
    }
    std::shared_ptr<ExerciseAddLogViewController> self();
    void observe(const std::string& name,
                 void (ExerciseAddLogViewController::*handler)(const platform::Notification&));
    void buildControls();
    void layoutControls();
    void applyColours();
    std::vector<std::shared_ptr<platform::View>> rowPageControls() const;
    void showRow(long index, double direction);
    // The screen says when the history it shows could not be read.
    void tellIfHistoryUnread();
    void slideRowPage(double direction);
    void showStatusMessage(const std::string& key, const std::string& defaultText);
    void observeDeviceOrientation();
    void stopObservingDeviceOrientation();
    using LogRows = std::vector<std::vector<std::string>>;
    // The set numbers of a day's rows in their listed order.
    static std::vector<long> setNumbersForListing(std::size_t count);
    // The set numbers of a day's rows in their listed order, as statements.
    std::vector<std::string> renumberStatements(const LogRows& rows) const;
    // A delete or a move renumbers the day as shown. When the last read of the days failed, the shown
    // day may not be the stored one: the gesture is refused (nothing was saved) and the days are
    // read again. Returns whether it was refused.
    bool refuseRenumberingOfUnreadDay(platform::TableView& table);
    // Runs the statements, each keyed by a set's log_id, in one transaction and hands them to the
    // watch (WatchedWrite); when they fail, or one finds its set gone (deleted meanwhile, on the
    // watch), or a shown set's id now holds another set, nothing is written and the person is told;
    // for a set gone the days are read again into the table. Returns whether they were written.
    bool runStatements(const std::vector<WatchedStatement>& statements, const LogRows& shownRows,
                       platform::TableView& table);
    void updateHistoryAfterSave(const std::string& dateKey);
    // The refusal's message with the error haptic: what was typed is no weight or count to log.
    void refuseEntry(SetLogRules::EntryRefusal refusal);
    // The time since the previous set of the running training ("00:00:00" and no seconds outside one).
    std::string workoutTimeOfSet(platform::Date now, double& seconds) const;
    // The set's kilocalories: only for a set that took time, with a body weight known.
    std::optional<double> caloriesOfSet(double seconds) const;
    // A written set moves the training on: its time and calories count, and its note joins the
    // watch's list; the watch receives the group defaults after each change.
    void recordSavedSet(platform::Date now, std::optional<double> kcal, const std::string& note);
    void addNoteForWatch(const std::string& note);
    std::string currentWorkoutName() const;
    // Holds a write under the current row's names to the workout's row the list read: none when
    // the screen was opened elsewhere.
    std::vector<WatchedCheck> currentWorkoutRow() const;
    // What a new set rests on: the workout's row, or the exercise the detail read.
    std::vector<WatchedCheck> newSetRestsOn() const;
    // The display unit of the current row's weight (distance) field in the group defaults.
    std::string currentWeightUnit() const;

    WeightEntryUnit weightEntryUnit_;
    // The last read of the history failed: the shown days may not be the stored ones.
    bool historyUnread_ = false;
    std::vector<platform::ObservationToken> observations_;
    std::vector<platform::ObservationToken> orientationObservations_;
    // Names the screen's workout to a training the watch ends while the screen is open.
    std::shared_ptr<void> openWorkout_;
    bool generatesOrientationNotifications_ = false;
};
