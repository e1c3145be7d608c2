#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Exercise.h"
#include "core/LogModel.h"
#include "core/ReadResult.h"
#include "platform/foundation/Date.h"

// The totals of one logged workout from its LOG rows: exercises, sets, repetitions, volume,
// time, calories and the trained primary muscles. An absent list reads as empty.
class KVWorkoutSummaryTotalValue {
public:
    // The calculations return whether the rows and their exercises could be read; totals of rows
    // that could not be read are those of no rows.
    // The workout's rows of one day ("yyyy-MM-dd"); an empty name takes every row of the day.
    bool calculateWithWorkoutName(const std::string& workoutName, const std::string& forShortDateKey);
    // The workout's rows logged between the two instants, both included.
    bool calculateWithWorkoutName(const std::string& workoutName, platform::Date fromDate,
                                  platform::Date toDate);

    static ReadResult<std::vector<LogModel>> arrayOfLogsWithWorkoutName(const std::string& workoutName,
                                                                        const std::string& forShortDateKey);
    static ReadResult<std::vector<LogModel>> arrayOfLogsWithWorkoutName(const std::string& workoutName,
                                                                        platform::Date fromDate,
                                                                        platform::Date toDate);
    static ReadResult<std::vector<Exercise>> arrayOfExercisesFromArrayOfLogs(
        const std::vector<LogModel>& logs);
    void calculateTotalValuesFromArrayOfLogs(const std::vector<LogModel>& logs,
                                             const std::vector<Exercise>& exercises);

    static std::int64_t calculateExercisesFromArrayOfLogs(const std::vector<LogModel>& logs);
    static std::int64_t calculateSetsFromArrayOfLogs(const std::vector<LogModel>& logs);
    static double calculateRepsFromArrayOfLogs(const std::vector<LogModel>& logs);
    static double calculateVolumeFromArrayOfLogs(const std::vector<LogModel>& logs);
    static std::int64_t calculateTimeFromArrayOfLogs(const std::vector<LogModel>& logs);
    double calculateCaloriesFromArrayOfLogs(const std::vector<LogModel>& logs) const;
    static std::vector<std::string> arrayOfFrontMusclesFromArrayOfExercises(
        const std::vector<Exercise>& exercises);
    static std::vector<std::string> arrayOfBackMusclesFromArrayOfExercises(
        const std::vector<Exercise>& exercises);
    // "hh:mm:ss" in seconds; a text of any other length is 0.
    static std::int64_t exerciseTimeFromFormattedString(const std::string& text);
    // One local day key per day from the first to the last date; empty when to lies before from.
    static std::vector<std::string> buildArrayOfDateKeysFromDate(platform::Date fromDate,
                                                                 platform::Date toDate);
    // A stored number: leading blanks, an optional sign, digits and a decimal point; 0 without one.
    static double numberFromText(const std::optional<std::string>& text);

    std::vector<LogModel> arrayOfLogs;
    std::vector<Exercise> arrayOfExercises;
    std::int64_t exersicesValue = 0;
    std::int64_t setsValue = 0;
    std::int64_t timeValue = 0;
    double repsValue = 0;
    double volumeValue = 0;
    double caloriesValue = 0;
    std::vector<std::string> arrayOfFrontMuscles;
    std::vector<std::string> arrayOfBackMuscles;

private:
    bool calculateFromArrayOfLogs(ReadResult<std::vector<LogModel>> logs);
};
