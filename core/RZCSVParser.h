#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KVExerciseRowWriter.h"
#include "core/SQLiteConnection.h"

// Loads the exercise CSV files of the resources into EXERCISE (and built-in workout rows into
// WORKOUT) on a connection of its own.
class RZCSVParser {
public:
    // The ten fields of one exercise line, the tenth trimmed of line breaks.
    using Line = std::array<std::string, 10>;

    std::filesystem::path filePath();
    void openDB();
    void closeDB();

    // Leaves alone a name that an exercise the person made holds (see setPersonsNames).
    void insertRecordIntoTableExercise(const std::string& tableName, const KVExerciseRow& row);
    void updateTableWithfieldNameValue(const KVExerciseRow& row);
    void updateBrokenTableWithfieldNameValue(const KVExerciseRow& row);
    void insertDBWorkoutWithName(const std::string& workoutName, const std::string& andExerciseName,
                                 const std::string& andOrderNr, const std::string& andSeparator,
                                 const std::string& andExerciseMuscleGroup, const std::string& andTargetSets,
                                 const std::string& andTargetReps, const std::string& andExerciseID,
                                 const std::string& andWorkoutDescription, const std::string& andsuperset,
                                 const std::string& andbreakTime);

    void insertExercisesFromFile(const std::string& file);
    void updateExercisesFromFile(const std::string& file);
    void updateExercisesFromFile(const std::string& file, const std::vector<std::string>& withIDs);
    void insertExercisesFromFile(const std::string& file, const std::vector<std::string>& withIDs);
    void insertCSVWorkoutwithExercisesFromFile(const std::string& file, const std::string& withID,
                                               const std::string& orderNumber, const std::string& targetSets,
                                               const std::string& targetReps, const std::string& workoutName,
                                               const std::string& workoutDescription,
                                               const std::string& superset, const std::string& breakTime);
    void updateBrokenExercisesFromFile(const std::string& file);

    void insertBasicExercises();
    void insertVeldeExercises();
    void insertVeldeExercisesNew();
    void insertTorsaExercises();
    void updateExercises();
    void updateBrokenExerciseImages();
    void prepareExercisesForWorkoutWithIDS(const std::vector<std::string>& ids);
    void insertWorkoutwithExerciseID(const std::string& exerciseID, const std::string& orderNumber,
                                     const std::string& targetSets, const std::string& targetReps,
                                     const std::string& workoutName, const std::string& workoutDescription,
                                     const std::string& superset, const std::string& breakTime);

    void runQuery(const std::string& query);

    // Whether the inserts leave alone a name that an exercise the person made holds (they do unless
    // told otherwise).
    void setPersonsNames(KVExerciseRowWriter::PersonsNames personsNames) { personsNames_ = personsNames; }

    // Runs the work's passes over files on one connection in one transaction.
    void inOneTransaction(const std::function<void()>& work);
    // Whether the database refused a write of this parser; the transaction of that pass was rolled
    // back whole.
    bool failed() const { return failed_; }

private:
    // Runs the handler for every exercise line of the file, in one transaction; a file that
    // cannot be read writes nothing.
    void passOverFile(const std::string& file, const std::function<void(const Line&)>& handler);
    void passOverFile(const std::string& file, const std::vector<std::string>& ids,
                      const std::function<void(const Line&)>& handler);
    // The exercise lines of a resource file, read once per parser; nullptr when it cannot be read.
    const std::vector<Line>* linesOfFile(const std::string& file);
    // Runs the work on the file's lines in one transaction, on the connection of the batch when
    // one runs, else on a connection opened for the pass. The passes over lines stop at a refused
    // write: SQLite may have ended the transaction then, and a later statement would be committed
    // on its own.
    void passOverLines(const std::string& file, const std::function<void(const std::vector<Line>&)>& work);
    void insertLinesOfFile(const std::string& file, const std::vector<std::string>* ids);
    void updateLine(const Line& line);
    void noteResult(int result);
    // Runs the work in one transaction, rolled back whole when a write was refused.
    void writeInTransaction(const std::function<void()>& work);

    SQLiteConnection connection_;
    bool batching_ = false;
    bool failed_ = false;
    KVExerciseRowWriter::PersonsNames personsNames_ = KVExerciseRowWriter::PersonsNames::Kept;
    std::map<std::string, std::optional<std::vector<Line>>> lines_;
};
