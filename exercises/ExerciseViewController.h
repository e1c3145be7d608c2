#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewController.h"
#include "workouts/WorkoutOwnRow.h"

namespace platform {
class BarButtonItem;
}

// The fixed list of muscle groups: root of the Exercises tab, and the first screen of picking
// exercises for a workout in the Workouts tab. A row opens the exercise list of its group in the
// same mode.
class ExerciseViewController : public platform::TableViewController {
public:
    ExerciseViewController();
    ~ExerciseViewController() override;
    std::string className() const override { return "ExerciseViewController"; }

    void setWorkoutName(std::optional<std::string> name) { workoutName = std::move(name); }
    void setWorkoutID(long id) { workoutID = id; }

    // On phones: reports the running version to the review prompt.
    void showTutorial();
    void addExercise();
    void insertExerciseToWorkout();
    void styleDidChangeNotification();

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    long numberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;

    // The row keys in their order: the stored muscle groups, after "AllExercises".
    std::vector<std::string> exerciseNameArray;
    // The workout being filled while picking; unset in the Exercises tab.
    std::optional<std::string> workoutName;
    // The id of that workout's own row as the opener read it (WorkoutOwnRow).
    long workoutID = WorkoutOwnRow::kNone;
    std::shared_ptr<platform::BarButtonItem> leftButton;

private:
    void buildExerciseNameArray();
    void setUpModeButtons();
    std::shared_ptr<platform::NavigationController> detailNavigationController() const;
    void showExerciseList(const std::string& muscleGroup, const std::string& title);

    std::vector<platform::ObservationToken> observations_;
};
