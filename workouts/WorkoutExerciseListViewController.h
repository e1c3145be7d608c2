#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/WatchedWrite.h"
#include "logging/KVWorkoutTimerViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "workouts/WorkoutOwnRow.h"
#include "workouts/WorkoutRowEntry.h"

class KVExerciseIconCache;
class KVWorkoutTimerView;
class PKHPickerContainerView;
namespace platform {
class Button;
class DropDownMenu;
class HealthStore;
class TableView;
class TableViewCell;
}  // namespace platform

// The content of one workout: exercise and separator rows in their order, with targets, rest
// times, supersets and a mark for what was trained today. Editing deletes and moves rows and adds
// exercises and headers; three row modes set targets, rest times and supersets; the pencil opens
// set logging and the bar below the list starts and ends a training.
class WorkoutExerciseListViewController : public platform::ViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public platform::PickerViewDataSource,
                                          public platform::PickerViewDelegate,
                                          public platform::PreviewingDelegate,
                                          public KVWorkoutTimerViewDelegate {
public:
    static constexpr long kRestRows = 40;
    static constexpr long kRestStep = 15;

    WorkoutExerciseListViewController();
    ~WorkoutExerciseListViewController() override;
    std::string className() const override { return "WorkoutExerciseListViewController"; }

    // Set by the workouts list.
    void setWorkoutName(std::string name) { workoutName = std::move(name); }
    void resetCacheOfSectionShowLevel();
    void reloadTable();
    void setMenuEnabled(bool enabled);

    // Rows.
    void openDB();
    void closeDB();
    // Each says whether it read its rows; rows that cannot be read leave those held as they were.
    bool getExerciseFromTableWorkoutForWorkoutWithName(const std::string& name);
    bool getAllLogsForTodayandWorkout(const std::string& name);
    // How the delete went (WatchedWrite::attempt): a row renamed, deleted or whose id another row took
    // meanwhile changes nothing.
    SQLiteConnection::RowWrite deleteExerciseFromTableWorkoutwithName(const std::string& exerciseName,
                                                                      long workoutID);
    static WatchedStatement setOrderinTableWorkoutForExercise(long order, long withID);
    // Today's local date as "yyyy-MM-dd".
    static std::string todayDayKey();

    // Editing, menu, adding.
    void WorkoutAction();
    void startEeditingTable();
    void stopEeditingTable();
    void addExercise();
    void insertSeparator();
    void actionSheetShare();
    // Writes the whole table as Documents "screenshot.png"; false when no picture was made.
    bool makeScreenshot();
    void loadGraphForExercise(const std::string& exerciseName);
    void receivedNotification(const platform::Notification& notification);
    void reloadCells();

    // Modes.
    void startEnteringTargets();
    void stopEnteringTargets();
    void startEnteringBreakTime();
    void stopEnteringBreakTime();
    void startEnteringSupersets();
    void stopEnteringSupersets();
    void supersetCheck();
    void setBreakTimerSecondsForExercise();
    void timerDoneButtonPressed();
    void timerCancelButtonPressed();
    static long preselectedRestRow(const std::string& storedSeconds, long defaultRow);
    static std::string restRowLabel(long row);
    static std::string restRowTitle(long row);

    // Hand-off and the timer bar.
    void updateWorkoutTimerViewHeight();
    // Ends the training as the set-logging screen does.
    void workoutTimerStoppedNotify();
    void requestHealthAuthorization();
    void didTapStartButtonInWorkoutTimerView(KVWorkoutTimerView& view) override;
    void didTapStopButtonInWorkoutTimerView(KVWorkoutTimerView& view) override;
    // The targets as set logging shows them: "LOGS", one of them, or both on two lines.
    static std::string targetTextForLogging(const WorkoutRowEntry& entry);

    // Lifecycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    // Table.
    long numberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
    bool canMoveRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
    void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                            const platform::IndexPath& indexPath) override;
    void moveRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& from,
                            const platform::IndexPath& to) override;
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& from,
        const platform::IndexPath& proposed) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;

    // Rest-time picker.
    long numberOfComponents(platform::PickerView&) override { return 1; }
    long numberOfRowsInComponent(platform::PickerView&, long) override { return kRestRows; }
    std::optional<std::string> titleForRow(platform::PickerView& picker, long row, long component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView& picker, long row, long component,
                                               std::shared_ptr<platform::View> reusingView) override;

    // Peek.
    std::shared_ptr<platform::ViewController> previewingContextViewControllerForLocation(
        platform::PreviewingContext& context, platform::Point location) override;
    void previewingContextCommitViewController(
        platform::PreviewingContext& context,
        const std::shared_ptr<platform::ViewController>& controller) override;

    std::string workoutName;
    std::vector<WorkoutRowEntry> exercisesForWorkoutArray;
    // Shared with the set-logging screen, which may change the marks.
    std::shared_ptr<std::vector<std::string>> supersetArray;
    std::vector<std::string> todayLogs;
    bool broken = false;
    std::shared_ptr<platform::TableView> tableView;
    std::shared_ptr<platform::BarButtonItem> rightButton;
    std::shared_ptr<platform::BarButtonItem> leftButton;
    bool targetEditingActive = false;
    bool breakTimeEditingActive = false;
    bool supersetEditingActive = false;
    long selectedRow = 0;
    std::shared_ptr<PKHPickerContainerView> timerPickerView;
    std::shared_ptr<platform::ViewController> popoverController;
    std::shared_ptr<std::map<std::string, std::string>> cacheOfSectionShowLevel;
    std::shared_ptr<KVExerciseIconCache> iconCache;
    std::shared_ptr<KVWorkoutTimerView> workoutTimerView;
    std::shared_ptr<platform::DropDownMenu> menu;
    std::shared_ptr<platform::HealthStore> healthStore;
    SQLiteConnection db;

private:
    bool hasTimerBar() const;
    bool isModeActive() const;
    bool isRow(long row) const;
    std::shared_ptr<platform::BarButtonItem> makeMenuButton();
    std::shared_ptr<platform::BarButtonItem> makeItem(platform::BarButtonSystemItem systemItem,
                                                      void (WorkoutExerciseListViewController::*action)());
    void enterMode(bool& flag, void (WorkoutExerciseListViewController::*leave)());
    void leaveMode(bool& flag);
    void registerPreviews();
    void unregisterPreviews();
    void configureContentCell(platform::TableViewCell& cell, const WorkoutRowEntry& entry, long row);
    void configureModeCell(platform::TableViewCell& cell, const WorkoutRowEntry& entry, long row);
    std::string targetText(const WorkoutRowEntry& entry) const;
    std::string restSeconds(const WorkoutRowEntry& entry) const;
    void presentFormSheet(const std::shared_ptr<platform::ViewController>& editor, double height,
                          std::function<void()> shown);
    void showTargetEditor(long row);
    void showSeparatorEditor(long row);
    void openExerciseDetail(long row);
    void openSetLogging(long row);
    void openTorsaPager(long row, bool withSupersets);
    void writeSupersets(const std::vector<std::string>& marks);
    void redrawRowsWhoseMarkChanged(const std::vector<std::string>& before);
    void showBrokenAlert();

    std::shared_ptr<platform::PreviewingContext> previewingContext_;
    std::vector<platform::ObservationToken> observations_;
    // Names the list's workout to a training the watch ends while the list is open.
    std::shared_ptr<void> openWorkout_;
    // The id of the workout's own row, read with its rows.
    long workoutRowID_ = WorkoutOwnRow::kNone;
};
