#include "logging/KVWorkoutSummaryTotalValue.h"

#include <algorithm>

#include "core/KVDatabase.h"

void KVWorkoutSummaryTotalValue::calculateWithWorkoutName(const std::string& workoutName,
                                                          platform::Date fromDate, platform::Date toDate) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    auto logs = database.arrayOfLogsByWorkoutNameFromDate(workoutName, fromDate);
    database.close();
    arrayOfLogs.clear();
    arrayOfExercises.clear();
    for (auto& log : logs) {
        if (!log.date || log.date->secondsSince(fromDate) < 0 || toDate.secondsSince(*log.date) < 0) {
            continue;
        }
        const std::string name = log.exercise_name.value_or("");
        if (std::find(arrayOfExercises.begin(), arrayOfExercises.end(), name) == arrayOfExercises.end()) {
            arrayOfExercises.push_back(name);
        }
        arrayOfLogs.push_back(std::move(log));
    }
    exersicesValue = std::int64_t(arrayOfExercises.size());
    setsValue = std::int64_t(arrayOfLogs.size());
}
