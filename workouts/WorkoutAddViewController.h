#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/WatchedWrite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "workouts/WorkoutStatements.h"

class CustomTextField;
namespace platform {
class ImageView;
class TextView;
}  // namespace platform

// The workout editor: creates a workout, shows and renames one with its description, or copies
// one with all its rows under a new name; shows the muscles the workout trains.
class WorkoutAddViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    WorkoutAddViewController();
    ~WorkoutAddViewController() override;
    std::string className() const override { return "WorkoutAddViewController"; }

    void setWorkoutName(std::optional<std::string> name) { workoutName = std::move(name); }
    void setWorkoutNameArray(std::vector<std::string> names) { workoutNameArray = std::move(names); }
    void setCopyWorkout(bool copy) { copyWorkout = copy; }

    void saveWorkout();
    void cancelWorkout();
    void startEditingWorkout();
    void stopEditingWorkout();
    void checkIfWorkoutExists();
    void backgroundTouched();

    // Whether the names were read; a failed read keeps the names read before.
    bool getAllWorkoutNamesFromTableWorkout();
    // Whether the description and the id of the workout's own row were read; a failed read keeps the
    // text shown.
    bool getWorkoutDescriptionFromTableWorkout(const std::string& name);
    // The statements of a save, run together by WatchedWrite.
    static WatchedStatement setOrderinTableWorkout(long position, const std::string& withWorkoutName);
    static WatchedStatement insertRecordIntoTableWorkoutWithName(const std::string& name,
                                                                 const std::string& andDescription);
    // Whether the workout's rows were read.
    bool getExerciseFromTableWorkoutForWorkoutWithName(const std::string& name);
    static WatchedStatement insertWorkoutWithName(const std::string& name,
                                                  const WorkoutStatements::CopiedRow& row,
                                                  const std::string& description);
    std::vector<WatchedStatement> updateTableWorkoutwithName(const std::string& name,
                                                             const std::string& andDescription);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
    bool shouldReturn(platform::TextField& textField) override;

    std::shared_ptr<CustomTextField> workoutNameTextfield;
    std::shared_ptr<platform::TextView> descriptionTextView;
    std::shared_ptr<platform::ImageView> muscleImageView;
    std::shared_ptr<platform::ImageView> muscleImageView2;
    std::optional<std::string> workoutName;
    std::vector<std::string> workoutNameArray;
    std::vector<std::string> allWorkoutNamesArray;
    bool workoutNameEmpty = false;
    bool isApproved = false;
    bool copyWorkout = false;
    std::vector<WorkoutStatements::CopiedRow> exercisesForWorkoutArray;
    SQLiteConnection db;

private:
    void setFieldsEditable(bool editable);
    void applyStyle();
    // Whether the workout's muscles could be read; none are marked when they could not.
    bool showTrainedMuscles();
    // A save checks the name against, and renumbers, the stored workouts: when the screen could not
    // read them as it opened, they are read now and the name checked again. Whether they are read.
    bool readNamesIfUnread();
    bool readDescriptionIfUnread();
    // Holds a save to a name no workout has as it is written.
    static WatchedCheck nameFree(const std::string& name);
    // Holds a rename or a copy to the workout the editor read: its name and the id of its row.
    WatchedCheck openedWorkout() const;
    std::vector<WatchedStatement> renumberStoredWorkouts() const;
    void saveNewWorkout(const std::string& name);
    void saveCopy(const std::string& name);
    void saveRename(const std::string& name);
    void close();

    std::vector<platform::ObservationToken> observations_;
    bool workoutNamesUnread_ = false;
    bool descriptionUnread_ = false;
    // The id of the workout's own row, read with its description.
    std::optional<long> openedWorkoutID_;
};
