#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/KVStandInViewController.h"
#include "platform/foundation/Date.h"

// The set-logging screen: one entry per row of a workout, separator rows included.
class ExerciseAddLogViewController : public KVStandInViewController {
public:
    ExerciseAddLogViewController() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "ExerciseAddLogViewController"; }

    std::optional<std::string> workoutName;
    unsigned long swipeIndex = 0;
    std::vector<std::string> exerciseListForWorkout;
    std::vector<std::string> separatorArray;
    std::vector<std::string> exerciseMusclegroupArray;
    std::vector<std::string> exerciseIDsArray;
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
};
