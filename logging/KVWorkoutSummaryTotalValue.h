#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/LogModel.h"
#include "platform/foundation/Date.h"

// The totals of one workout from its LOG rows between two dates. Until the totals are built it
// counts the logged sets and their exercises only.
class KVWorkoutSummaryTotalValue {
public:
    void calculateWithWorkoutName(const std::string& workoutName, platform::Date fromDate,
                                  platform::Date toDate);

    std::vector<LogModel> arrayOfLogs;
    std::vector<std::string> arrayOfExercises;
    std::int64_t exersicesValue = 0;
    std::int64_t setsValue = 0;
    std::int64_t timeValue = 0;
    double repsValue = 0;
    double volumeValue = 0;
    double caloriesValue = 0;
    std::vector<std::string> arrayOfFrontMuscles;
    std::vector<std::string> arrayOfBackMuscles;
};
