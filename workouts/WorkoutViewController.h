#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/WatchedWrite.h"
#include "generator/PersonalWorkoutViewControllerDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/TableViewController.h"

class TQFitnessTestController;
class WorkoutAddViewController;
namespace platform {
class BarButtonItem;
class TableViewCell;
}  // namespace platform

// The workouts list, root of the Workouts tab: the personal-workout entry row, then the user's
// workouts in their stored order. Opens a workout's exercises, the editor (create, view and
// rename, copy), deletes and reorders. In adding mode it appends the given exercise to the
// workout the user checks.
class WorkoutViewController : public platform::TableViewController,
                              public platform::PreviewingDelegate,
                              public PersonalWorkoutViewControllerDelegate {
public:
    static constexpr long kNothingChecked = 1000000;
    static constexpr long kEntrySection = 0;
    static constexpr long kWorkoutsSection = 1;

    explicit WorkoutViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped);
    ~WorkoutViewController() override;
    std::string className() const override { return "WorkoutViewController"; }

    void setExerciseArray(std::vector<std::string> record) { exerciseArray = std::move(record); }
    void setAddingToWorkout(bool adding) { addingToWorkout = adding; }

    void loadData();
    // Whether the names were read; none are kept after a failed read.
    bool getAllWorkoutsFromTableWorkout();
    // The writers run on the screen's connection and tell the watch only what was written (WatchedWrite);
    // each acts on the workout of the name and id read (workoutIDArray) and returns how it went: a
    // workout renamed or deleted meanwhile, or another that took its name, is left alone. Adding also
    // leaves out an exercise that no longer stands as the detail read it (exerciseArray).
    SQLiteConnection::RowWrite deleteWorkoutFromTableWorkoutWithName(const std::string& name, long workoutID);
    SQLiteConnection::RowWrite insertExerciseIntoWorkoutWithName(const std::string& workoutName,
                                                                 long workoutID,
                                                                 const std::string& exerciseName,
                                                                 const std::string& musclegroup,
                                                                 const std::string& exerciseID);
    // The statement that gives the workout its place in the list.
    static WatchedStatement setOrderinTableWorkout(long position, const std::string& withWorkoutName);

    void startEeditingTable();
    void stopEeditingTable();
    void insertNewWorkout();
    void addExerciseToWorkout();
    void readExerciseRow();
    void personalWorkoutTorsa();
    // When the next fitness test is due; nullopt until the first test stored a date.
    static std::optional<platform::Date> nextDateForFitnessTest();
    void styleDidChangeNotification();
    void receivedNotification(const platform::Notification& notification);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    long numberOfSections(platform::TableView& tableView) override;
    long numberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView& tableView, long section) override;
    void willDisplayCell(platform::TableView& tableView, platform::TableViewCell& cell,
                         const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool canMoveRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                            const platform::IndexPath& indexPath) override;
    void moveRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& from,
                            const platform::IndexPath& to) override;
    platform::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& from,
        const platform::IndexPath& proposed) override;
    std::vector<std::shared_ptr<platform::TableViewRowAction>> editActionsForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    std::shared_ptr<platform::ViewController> previewingContextViewControllerForLocation(
        platform::PreviewingContext& context, platform::Point location) override;
    void previewingContextCommitViewController(
        platform::PreviewingContext& context,
        const std::shared_ptr<platform::ViewController>& controller) override;

    void willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController& controller) override;
    bool shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController& controller) override;

    std::vector<std::string> workoutNameArray;
    // The id of each listed workout's own row, beside its name.
    std::vector<long> workoutIDArray;
    std::string workoutName;
    std::vector<std::string> exerciseArray;
    // The rowid of the exercise's row (KVExerciseCheck::readRowid), empty when unread.
    std::string exerciseRow;
    bool addingToWorkout = false;
    long selectedIndex = kNothingChecked;
    std::weak_ptr<platform::TableViewCell> oldCell;
    bool cellSelected = false;
    std::shared_ptr<WorkoutAddViewController> workoutDescriptionView;
    std::shared_ptr<TQFitnessTestController> fitnessTestController;
    SQLiteConnection db;

private:
    void openWorkout(long row);
    void showWorkoutInTabletDetail(const std::string& name);
    void resetTabletDetail();
    void showEditorForWorkout(const std::string& name);
    void copyWorkout(long row);
    void deleteWorkoutAtRow(platform::TableView& tableView, long row);
    void checkWorkout(platform::TableView& tableView, const platform::IndexPath& indexPath);
    void pushOntoStack(const std::shared_ptr<platform::ViewController>& controller);
    void setEditButtons();
    void registerPreviews();
    void unregisterPreviews();
    bool isWorkoutRow(const platform::IndexPath& indexPath) const;
    std::shared_ptr<platform::NavigationController> tabletDetailNavigation() const;

    std::shared_ptr<platform::PreviewingContext> previewingContext_;
    std::vector<platform::ObservationToken> observations_;
};
