#pragma once

#include <string>
#include <vector>

#include "app/KVStandInViewController.h"

// The logging pager of the Torsa edition: one info card per row of a workout.
class TorsaAddLogViewControllerCollection : public KVStandInViewController {
public:
    TorsaAddLogViewControllerCollection() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "TorsaAddLogViewControllerCollection"; }

    void setArrayOfExerciseNames(std::vector<std::string> names) { arrayOfExerciseNames = std::move(names); }
    void setArrayOfExerciseMuscleGroups(std::vector<std::string> groups) {
        arrayOfExerciseMuscleGroups = std::move(groups);
    }
    void setArrayOfExerciseIDs(std::vector<std::string> ids) { arrayOfExerciseIDs = std::move(ids); }
    void setArrayOfTargetSets(std::vector<std::string> sets) { arrayOfTargetSets = std::move(sets); }
    void setArrayOfSuperSets(std::vector<std::string> supersets) { arrayOfSuperSets = std::move(supersets); }
    void setSelectedIndex(long index) { selectedIndex = index; }
    void setSelectedWorkoutName(std::string name) { selectedWorkoutName = std::move(name); }

    std::vector<std::string> arrayOfExerciseNames;
    std::vector<std::string> arrayOfExerciseMuscleGroups;
    std::vector<std::string> arrayOfExerciseIDs;
    std::vector<std::string> arrayOfTargetSets;
    std::vector<std::string> arrayOfSuperSets;
    long selectedIndex = 0;
    std::string selectedWorkoutName;
};
