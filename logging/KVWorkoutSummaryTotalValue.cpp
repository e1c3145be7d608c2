/*
 * Computes a workout's totals from its LOG rows. One of the calculateWithWorkoutName overloads
 * reads the rows, for a day key or a date range, through the shared database.
 * calculateFromArrayOfLogs then stores the rows, looks up the exercises they name, and has
 * calculateTotalValuesFromArrayOfLogs fill the public total fields and muscle lists. Each database
 * read opens and closes the default database around a single query. Rows that fail to read give
 * the totals of an empty list and make the calculation return false.
 */
#include "logging/KVWorkoutSummaryTotalValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <utility>

#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "logging/SetLogRules.h"
#include "platform/foundation/DateFormatter.h"

namespace {

// Matched exactly and case-sensitively against a row's muscle group; a row without a muscle group
// is not cardio.
constexpr const char* kCardio = "Cardio";

bool isCardio(const LogModel& log) {
    return log.exercise_musclegroup.value_or("") == kCardio;
}

// Names in the order first seen, each only once; rows without an exercise name are skipped. The
// exercise lookup and the exercise count both use this, so they always agree.
std::vector<std::string> distinctExerciseNames(const std::vector<LogModel>& logs) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& log : logs) {
        if (log.exercise_name && seen.insert(*log.exercise_name).second) {
            names.push_back(*log.exercise_name);
        }
    }
    return names;
}

}  // namespace

// Parses as far as it can and ignores the rest: " -12.5kg" gives sign -1, digits 12, then .5 at
// scale 0.1, so -12.5. Text with no digits, such as "abc", gives 0, and exponents are not read.
double KVWorkoutSummaryTotalValue::numberFromText(const std::optional<std::string>& text) {
    if (!text) {
        return 0;
    }
    const std::string& s = *text;
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    double sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        sign = s[i] == '-' ? -1 : 1;
        ++i;
    }
    double value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        value = value * 10 + (s[i] - '0');
    }
    // Each later digit is worth a tenth of the one before: "3.25" adds 2×0.1 and then 5×0.01.
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            value += (s[i] - '0') * scale;
            scale /= 10;
        }
    }
    return sign * value;
}

bool KVWorkoutSummaryTotalValue::calculateWithWorkoutName(const std::string& workoutName,
                                                          const std::string& forShortDateKey) {
    return calculateFromArrayOfLogs(arrayOfLogsWithWorkoutName(workoutName, forShortDateKey));
}

bool KVWorkoutSummaryTotalValue::calculateWithWorkoutName(const std::string& workoutName,
                                                          platform::Date fromDate, platform::Date toDate) {
    return calculateFromArrayOfLogs(arrayOfLogsWithWorkoutName(workoutName, fromDate, toDate));
}

bool KVWorkoutSummaryTotalValue::calculateFromArrayOfLogs(ReadResult<std::vector<LogModel>> logs) {
    // Both flags are taken before the results are moved out, because valueOr consumes them.
    const bool logsRead = !logs.failed();
    arrayOfLogs = std::move(logs).valueOr({});
    // Runs on the stored rows even after a failed read; an empty list needs no database access.
    auto exercises = arrayOfExercisesFromArrayOfLogs(arrayOfLogs);
    const bool exercisesRead = !exercises.failed();
    arrayOfExercises = std::move(exercises).valueOr({});
    // Every total is recomputed each time, so a failed read resets them to zero instead of keeping
    // earlier values.
    calculateTotalValuesFromArrayOfLogs(arrayOfLogs, arrayOfExercises);
    return logsRead && exercisesRead;
}

ReadResult<std::vector<LogModel>> KVWorkoutSummaryTotalValue::arrayOfLogsWithWorkoutName(
    const std::string& workoutName, const std::string& forShortDateKey) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    auto logs = database.arrayOfLogsByWorkoutNameShortDateKeyChecked(workoutName, forShortDateKey);
    database.close();
    return logs;
}

ReadResult<std::vector<LogModel>> KVWorkoutSummaryTotalValue::arrayOfLogsWithWorkoutName(
    const std::string& workoutName, platform::Date fromDate, platform::Date toDate) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    // The query bounds only the start; the end and the exact start rule are applied below.
    auto read = database.arrayOfLogsByWorkoutNameFromDateChecked(workoutName, fromDate);
    database.close();
    if (read.failed()) {
        return read;
    }
    auto logs = *std::move(read);
    // Drops undated rows, rows SetLogRules does not count as logged since fromDate, and rows after
    // toDate, so a row at toDate itself is kept.
    std::erase_if(logs, [&](const LogModel& log) {
        return !log.date || !SetLogRules::isLoggedSince(*log.date, fromDate) || *log.date > toDate;
    });
    // Every remaining row has a date, so dereferencing it here is defined; the stable sort keeps
    // the database order of rows with equal dates.
    std::stable_sort(logs.begin(), logs.end(),
                     [](const LogModel& a, const LogModel& b) { return *a.date < *b.date; });
    return logs;
}

ReadResult<std::vector<Exercise>> KVWorkoutSummaryTotalValue::arrayOfExercisesFromArrayOfLogs(
    const std::vector<LogModel>& logs) {
    const auto names = distinctExerciseNames(logs);
    // No names means no exercise query at all, and the result is a successful empty list.
    if (names.empty()) {
        return std::vector<Exercise>{};
    }
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    auto exercises = database.arrayOfExercisesFromArrayOfExerciseNamesChecked(names);
    database.close();
    return exercises;
}

void KVWorkoutSummaryTotalValue::calculateTotalValuesFromArrayOfLogs(const std::vector<LogModel>& logs,
                                                                     const std::vector<Exercise>& exercises) {
    exersicesValue = calculateExercisesFromArrayOfLogs(logs);
    setsValue = calculateSetsFromArrayOfLogs(logs);
    repsValue = calculateRepsFromArrayOfLogs(logs);
    volumeValue = calculateVolumeFromArrayOfLogs(logs);
    timeValue = calculateTimeFromArrayOfLogs(logs);
    caloriesValue = calculateCaloriesFromArrayOfLogs(logs);
    arrayOfFrontMuscles = arrayOfFrontMusclesFromArrayOfExercises(exercises);
    arrayOfBackMuscles = arrayOfBackMusclesFromArrayOfExercises(exercises);
}

std::int64_t KVWorkoutSummaryTotalValue::calculateExercisesFromArrayOfLogs(
    const std::vector<LogModel>& logs) {
    // Rows without an exercise name add nothing; three sets of one exercise count as 1.
    return std::int64_t(distinctExerciseNames(logs).size());
}

std::int64_t KVWorkoutSummaryTotalValue::calculateSetsFromArrayOfLogs(const std::vector<LogModel>& logs) {
    // One set per row, cardio rows included.
    return std::int64_t(logs.size());
}

double KVWorkoutSummaryTotalValue::calculateRepsFromArrayOfLogs(const std::vector<LogModel>& logs) {
    double reps = 0;
    for (const auto& log : logs) {
        // Cardio rows and empty reps are skipped; "10" and "8.5" sum to 18.5.
        if (!isCardio(log) && !log.reps.value_or("").empty()) {
            reps += numberFromText(log.reps);
        }
    }
    return reps;
}

double KVWorkoutSummaryTotalValue::calculateVolumeFromArrayOfLogs(const std::vector<LogModel>& logs) {
    double volume = 0;
    for (const auto& log : logs) {
        if (!isCardio(log)) {
            // A missing or non-numeric weight or reps reads as 0, so such a row adds nothing;
            // weight "50" with reps "10" adds 500 in the stored unit.
            volume += numberFromText(log.weight) * numberFromText(log.reps);
        }
    }
    return volume;
}

std::int64_t KVWorkoutSummaryTotalValue::calculateTimeFromArrayOfLogs(const std::vector<LogModel>& logs) {
    std::int64_t seconds = 0;
    for (const auto& log : logs) {
        // Every row counts here, cardio included; a missing time becomes the empty string and adds
        // 0.
        seconds += exerciseTimeFromFormattedString(log.workout_time.value_or(""));
    }
    return seconds;
}

double KVWorkoutSummaryTotalValue::calculateCaloriesFromArrayOfLogs(const std::vector<LogModel>& logs) const {
    // When the shared settingCalories flag reads false, the total is 0 whatever the rows hold.
    if (!KVDefaults::group().boolForKey("settingCalories")) {
        return 0;
    }
    double calories = 0;
    for (const auto& log : logs) {
        if (!log.calories.value_or("").empty()) {
            calories += numberFromText(log.calories);
        }
    }
    return calories;
}

std::vector<std::string> KVWorkoutSummaryTotalValue::arrayOfFrontMusclesFromArrayOfExercises(
    const std::vector<Exercise>& exercises) {
    std::vector<std::string> muscles;
    for (const auto& exercise : exercises) {
        // Distinct non-empty primary muscles in exercise order; the linear find keeps only the
        // first occurrence.
        const auto& muscle = exercise.primary_muscle;
        if (muscle && !muscle->empty() &&
            std::find(muscles.begin(), muscles.end(), *muscle) == muscles.end()) {
            muscles.push_back(*muscle);
        }
    }
    return muscles;
}

std::vector<std::string> KVWorkoutSummaryTotalValue::arrayOfBackMusclesFromArrayOfExercises(
    const std::vector<Exercise>& exercises) {
    // Returns exactly the front list, so the back figure is drawn from the same muscle names.
    return arrayOfFrontMusclesFromArrayOfExercises(exercises);
}

std::int64_t KVWorkoutSummaryTotalValue::exerciseTimeFromFormattedString(const std::string& text) {
    // Only an eight-character text such as "01:02:03" is read: 1×3600 + 2×60 + 3 = 3723 seconds.
    if (text.size() != 8) {
        return 0;
    }
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    while (parts.size() < 3) {
        const auto colon = text.find(':', start);
        // For the last part colon is npos, and substr then takes the rest of the text.
        parts.push_back(std::int64_t(numberFromText(text.substr(start, colon - start))));
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    // Missing parts count as 0, so "00000015" with no colons reads as 15 hours.
    parts.resize(3, 0);
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::vector<std::string> KVWorkoutSummaryTotalValue::buildArrayOfDateKeysFromDate(platform::Date fromDate,
                                                                                  platform::Date toDate) {
    // Whole days between the two instants, truncated: two days and ten hours apart gives 2, and
    // therefore three keys.
    const auto days = std::int64_t(std::trunc(toDate.secondsSince(fromDate) / 86400));
    if (days < 0) {
        return {};
    }
    const platform::DateFormatter formatter("yyyy-MM-dd");
    std::vector<std::string> keys;
    for (std::int64_t d = 0; d <= days; ++d) {
        // Steps forward from fromDate by 86400 seconds at a time and formats each instant as
        // yyyy-MM-dd.
        keys.push_back(formatter.stringFromDate(fromDate.addingSeconds(double(d) * 86400)));
    }
    return keys;
}
