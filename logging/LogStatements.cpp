/*
 * Builds the SQL text for set logging: saving a workout's remembered weight, reps, note and rest
 * time, checking and deleting LOG rows, and renumbering and editing sets. Each function only
 * concatenates. String values go between single quotes exactly as passed. Numeric ids go in
 * through std::to_string without quotes.
 */
#include "logging/LogStatements.h"

std::string LogStatements::updateWorkoutLastValues(const std::string& weight, const std::string& reps,
                                                   const std::string& note, const std::string& exerciseName,
                                                   const std::string& workoutName) {
    return "UPDATE  WORKOUT SET last_weight='" + weight + "', last_reps='" + reps + "', last_note='" + note +
           "' WHERE workout_exercise_name='" + exerciseName + "' and workout_name='" + workoutName + "'";
}

std::string LogStatements::sameSet(long logID, const std::string& exerciseName, const std::string& date) {
    // The row matches only when id, exercise name and date all agree, so an id reused under
    // another exercise or date returns no row.
    return "SELECT 1 FROM LOG WHERE log_id = " + std::to_string(logID) + " AND exercise_name = '" +
           exerciseName + "' AND date = '" + date + "'";
}

std::string LogStatements::deleteLog(long logID) {
    return "DELETE FROM LOG WHERE log_id = " + std::to_string(logID);
}

std::string LogStatements::updateSetNumber(long setNumber, long logID) {
    // set_nr is written as quoted text while log_id is compared as a bare number: set 2 of log 15
    // gives set_nr = '2' WHERE log_id = 15.
    return "UPDATE LOG SET set_nr = '" + std::to_string(setNumber) +
           "' WHERE log_id = " + std::to_string(logID);
}

std::string LogStatements::updateLog(const std::string& weight, const std::string& reps,
                                     const std::string& notes, const std::string& workoutTime,
                                     const std::string& calories, const std::string& logID) {
    // Unlike the long-id statements, log_id arrives here as a string and is compared in quotes.
    return "UPDATE LOG SET weight = '" + weight + "', reps = '" + reps + "', notes = '" + notes +
           "', workout_time = '" + workoutTime + "', calories = '" + calories + "' where log_id = '" + logID +
           "'";
}

std::string LogStatements::updateRestTime(const std::string& seconds, const std::string& exerciseName,
                                          const std::string& workoutName) {
    return "UPDATE WORKOUT SET last_breaktimer='" + seconds + "' WHERE workout_exercise_name='" +
           exerciseName + "' and workout_name='" + workoutName + "'";
}

std::string LogStatements::selectRestTime(const std::string& exerciseName, const std::string& workoutName) {
    return "SELECT last_breaktimer FROM WORKOUT WHERE workout_exercise_name = '" + exerciseName +
           "' and workout_name = '" + workoutName + "'";
}
