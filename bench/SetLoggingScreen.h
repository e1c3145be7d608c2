// The set-logging screen of the benchmarks' "Push" workout: Bench and Fly, both Chest; and the
// sets of that workout written into LOG.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "logging/ExerciseAddLogViewController.h"
#include "platform/foundation/DateFormatter.h"

// Builds the screen for the Push workout; the parallel arrays each hold two entries in the order
// Bench, Fly, and the date is the offset current date.
inline std::shared_ptr<ExerciseAddLogViewController> makePushSetLoggingScreen(bool usePreviousLogs) {
    auto screen = std::make_shared<ExerciseAddLogViewController>();
    screen->workoutName = "Push";
    screen->exerciseListForWorkout = {"Bench", "Fly"};
    screen->separatorArray = {"NO", "NO"};
    screen->exerciseMusclegroupArray = {"Chest", "Chest"};
    screen->exerciseIDsArray = {"1", "2"};
    // A shared vector of two "NO" entries, one per exercise.
    screen->supersetArray = std::make_shared<std::vector<std::string>>(2, "NO");
    screen->usePreviousLogsFlag = usePreviousLogs;
    screen->dateForDB = KVStyle::currentDateWithOffset();
    return screen;
}

// One set of the "Push" workout: 60 kg x 10 of a Chest exercise in 1:30.
struct PushSet {
    std::string exercise;
    // Counted from 1 within an exercise.
    int setNumber = 1;
    platform::Date date;
    std::string notes;
};

// Writes every set as one INSERT text inside a single transaction on the default database, which
// is closed again before any error is thrown.
inline void writePushSets(const std::vector<PushSet>& sets) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    // Dates are written in GMT with their zone offset included.
    const platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt());
    const bool written = database.inTransaction([&] {
        bool succeeded = true;
        for (const PushSet& set : sets) {
            // The &= lets every remaining insert run after a failure, while a single failed insert
            // still makes written false.
            succeeded &= database.runQuery(
                "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
                "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ('" +
                set.exercise + "', 'Push', '" + std::to_string(set.setNumber) + "', '60', '10', '" +
                set.notes + "', '" + formatter.stringFromDate(set.date) +
                "', 'Chest', '1', 'NO', '00:01:30', '8')");
        }
        return succeeded;
    });
    database.close();
    if (!written) {
        throw std::runtime_error("The benchmark's rows were not written.");
    }
}
