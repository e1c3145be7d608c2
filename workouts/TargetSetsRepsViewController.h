#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

class CustomTextField;
namespace platform {
class Label;
}

// The target editor, shown as a form sheet: target sets and repetitions of one exercise row
// (a distance and minutes for Cardio, sets and seconds in the Torsa edition), stored as typed.
class TargetSetsRepsViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    TargetSetsRepsViewController();
    ~TargetSetsRepsViewController() override;
    std::string className() const override { return "TargetSetsRepsViewController"; }

    void setExerciseNameString(std::string name) { exerciseNameString = std::move(name); }
    void setExerciseMusclegroupString(std::string group) { exerciseMusclegroupString = std::move(group); }
    void setSetsString(std::string text) { setsString = std::move(text); }
    void setRepsString(std::string text) { repsString = std::move(text); }
    void setExerciseID(long identifier) { exerciseID = identifier; }
    void setWorkoutName(std::string name) { workoutName = std::move(name); }

    void save();
    void cancel();
    // Whether the targets were written (WatchedWrite).
    bool setSetsRepsinTableWorkoutForExercise_withSets(const std::string& sets, const std::string& andReps,
                                                       long withID);

    void viewDidLoad() override;
    bool shouldReturn(platform::TextField& textField) override;

    std::shared_ptr<CustomTextField> sets;
    std::shared_ptr<CustomTextField> reps;
    std::shared_ptr<platform::Label> exerciseName;
    std::shared_ptr<platform::Label> hint;
    long exerciseID = 0;
    std::string setsString;
    std::string repsString;
    std::string exerciseNameString;
    std::string exerciseMusclegroupString;
    // The workout of the row: the targets are written only while the row's id is still that row's.
    std::string workoutName;
    SQLiteConnection db;

private:
    void applyStyle();
    std::vector<platform::ObservationToken> observations_;
};
