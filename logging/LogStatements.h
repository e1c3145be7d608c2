#pragma once

#include <string>

// The statement texts of set logging, run here and handed to the watch as they are. Every value
// arrives already escaped where the caller's rule says so; these only place them.
class LogStatements {
public:
    static std::string updateWorkoutLastValues(const std::string& weight, const std::string& reps,
                                               const std::string& note, const std::string& exerciseName,
                                               const std::string& workoutName);
    // Finds the set of that id only while it is the set read: SQLite gives a new set the id of the
    // newest set once that one was deleted.
    static std::string sameSet(long logID, const std::string& exerciseName, const std::string& date);
    static std::string deleteLog(long logID);
    static std::string updateSetNumber(long setNumber, long logID);
    static std::string updateLog(const std::string& weight, const std::string& reps, const std::string& notes,
                                 const std::string& workoutTime, const std::string& calories,
                                 const std::string& logID);
    static std::string updateRestTime(const std::string& seconds, const std::string& exerciseName,
                                      const std::string& workoutName);
    static std::string selectRestTime(const std::string& exerciseName, const std::string& workoutName);
};
