#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/Exercise.h"
#include "core/KVExerciseImage.h"
#include "core/LogModel.h"
#include "core/ReadResult.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Date.h"

class TQRowModelExercise;
namespace platform {
class UserDefaults;
}

// The shared access to database.sql: one connection, opened and closed around each batch of
// statements (nested opens share it), the statement runners and the common queries.
class KVDatabase {
public:
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    using LogRow = std::vector<std::string>;

    static KVDatabase& defaultDatabase();
    // The group container's database.sql when anything stands there (a link to nothing included),
    // else the Documents one.
    static std::filesystem::path databasePath();
    // Whether anything stands at a database's name itself, a link whose target is away included:
    // such a name is never taken for a missing database.
    static bool stands(const std::filesystem::path& database);
    // Puts back a database.sql that a kill in the middle of a restore left missing, in the group
    // container and in Documents, and removes the copies of it that a kill left unfinished. Runs
    // at start, before anything opens the database.
    static void recoverInterruptedRestore();
    // The copy of the person's data that a restore reported as failed kept, where the start could
    // not put it back; nullopt when there is none.
    static std::optional<std::filesystem::path> keptBeforeFailedRestore();
    // database.sql in the group container (when there is one) and in Documents, named without
    // creating either folder.
    static std::vector<std::filesystem::path> databaseFiles();
    // A journal, WAL or -shm that keeps a start from using the database, looked for before
    // anything opens it: one that is no regular file itself (a folder, a FIFO, a device, a link)
    // beside a database.sql this start opens or makes. Nothing is opened, changed or removed.
    [[nodiscard]] static std::optional<std::filesystem::path> companionInTheWay();

    void open();
    void close();
    bool isOpen() const;
    bool rebuild();
    // Runs the work in one transaction on the open connection (SQLiteConnection::inTransaction).
    [[nodiscard]] bool inTransaction(const std::function<bool()>& work) {
        return connection_.inTransaction(work);
    }

    bool checkIfTableExists(const std::string& tableName);
    ReadResult<bool> checkIfTableExistsChecked(const std::string& tableName);
    bool checkIfTableExists(const std::string& tableName, const std::vector<std::string>& columnArray);
    bool createTable(const std::string& tableName);
    bool alterTable(const std::string& tableName, const std::string& addColumn, int type);
    bool alterTable(const std::string& tableName, const std::string& addColumn, int type,
                    bool defaultBoolValue);
    bool alterTableUpdateColumnBoolValueAtRowID(const std::string& tableName, const std::string& updateColumn,
                                                bool boolValue, long atRowID);
    bool checkTableIfExists(const std::string& tableName);
    bool createTableSettings();

    // Whether the statement ran to its end.
    [[nodiscard]] bool runQuery(const std::string& query);
    // Runs a write keyed by a value read earlier (SQLiteConnection::writeRow).
    [[nodiscard]] SQLiteConnection::RowWrite writeRow(const std::string& query) {
        return connection_.writeRow(query);
    }
    // Runs the writes in one transaction (SQLiteConnection::writeAll).
    [[nodiscard]] SQLiteConnection::RowWrite writeAll(const std::vector<SQLiteConnection::Write>& writes) {
        return connection_.writeAll(writes);
    }
    std::int32_t runCountQuery(const std::string& query);
    bool runResultQuery(const std::string& query);
    bool runBoolSingleSelectionQuery(const std::string& query);
    std::int64_t runIntegerSingleSelectionQuery(const std::string& query);
    std::optional<std::string> runStringSingleSelectionQuery(const std::string& query);
    std::optional<std::vector<std::string>> runStringMultySelectionQuery(const std::string& query);

    // The runners and readers whose failure is told apart from an empty result: a read that
    // decides a write, a flag or what a person is told uses these. The forms above give their
    // failure values instead.
    ReadResult<std::int32_t> runCountQueryChecked(const std::string& query);
    ReadResult<bool> runBoolSingleSelectionQueryChecked(const std::string& query);
    // nullopt when there is no row.
    ReadResult<std::optional<std::int64_t>> runIntegerSingleSelectionQueryChecked(const std::string& query);
    ReadResult<std::optional<std::string>> runStringSingleSelectionQueryChecked(const std::string& query);
    ReadResult<std::vector<std::string>> arrayOfExerciseNameWithNullIconChecked();
    ReadResult<std::vector<KVExerciseImage>> arrayOfExerciseImageChecked();
    ReadResult<std::vector<Exercise>> arrayOfExercisesFromArrayOfExerciseNamesChecked(
        const std::vector<std::string>& names);
    ReadResult<std::vector<LogModel>> arrayOfLogsByWorkoutNameShortDateKeyChecked(
        const std::optional<std::string>& workoutName, const std::string& shortDateKey);
    ReadResult<std::vector<LogModel>> arrayOfLogsByExerciseNameChecked(const std::string& exerciseName,
                                                                       const std::string& shortDateKey);
    ReadResult<std::vector<LogModel>> arrayOfLogsByWorkoutNameFromDateChecked(const std::string& workoutName,
                                                                              platform::Date fromDate);
    // A day's sets of the exercise, in the listed order (see logArrayForExerciseName).
    ReadResult<std::vector<LogRow>> logArrayForExerciseNameChecked(const std::string& exerciseName,
                                                                   const std::string& andWorkoutName,
                                                                   const std::string& andDateKey,
                                                                   bool andUsePreviousLogsFlag,
                                                                   bool andUseNormalize);
    // The days with sets of the exercise, newest first (see dateKeyArrayForExerciseName).
    ReadResult<std::vector<std::string>> dateKeyArrayForExerciseNameChecked(const std::string& exerciseName,
                                                                            const std::string& andWorkoutName,
                                                                            bool andUsePreviousLogsFlag);
    // The stored workouts (their header rows).
    ReadResult<std::int32_t> countAllWorkoutChecked();

    static std::optional<std::string> stringFromColumnType(int type);
    bool addColumn(const std::string& column, const std::string& ofType, const std::string& forTable);

    platform::UserDefaults& defaults();
    void setDefaults(platform::UserDefaults& defaults);

    std::optional<Exercise> searchExerciseByName(const std::string& name);
    // nullopt when no exercise has the name.
    ReadResult<std::optional<Exercise>> searchExerciseByNameChecked(const std::string& name);
    std::optional<std::vector<std::string>> arrayOfExerciseNameWithNullIcon();
    std::optional<std::vector<KVExerciseImage>> arrayOfExerciseImage();
    std::optional<std::vector<Exercise>> arrayOfExercisesFromArrayOfExerciseNames(
        const std::vector<std::string>& names);
    std::int32_t countAllLog();
    std::int32_t countAllExercises();
    std::int32_t countAllExercisesForWorkout(const std::string& workoutName);
    std::optional<std::vector<LogRow>> logArrayForExerciseName(const std::string& exerciseName,
                                                               const std::string& andWorkoutName,
                                                               const std::string& andDateKey,
                                                               bool andUsePreviousLogsFlag,
                                                               bool andUseNormalize);
    std::optional<std::vector<LogModel>> arrayOfLogsByWorkoutNameShortDateKey(
        const std::optional<std::string>& workoutName, const std::optional<std::string>& shortDateKey);
    std::optional<std::vector<LogModel>> arrayOfLogsByExerciseName(const std::string& exerciseName,
                                                                   const std::string& shortDateKey);
    std::vector<LogModel> arrayOfLogsByWorkoutNameFromDate(const std::string& workoutName,
                                                           platform::Date fromDate);
    std::vector<std::string> trainedMusclesForWorkoutWithName(const std::string& workoutName);
    ReadResult<std::vector<std::string>> trainedMusclesForWorkoutWithNameChecked(
        const std::string& workoutName);
    // The workout, placed last, and its exercise rows, all or none; whether they were written (not
    // when the stored workouts cannot be counted).
    bool insertWorkoutName(const std::string& workoutName, const std::string& description,
                           const std::vector<TQRowModelExercise>& withArrayOfExercises);
    std::optional<std::vector<std::string>> dateKeyArrayForExerciseName(const std::string& exerciseName,
                                                                        const std::string& andWorkoutName,
                                                                        bool andUsePreviousLogsFlag);

    // Reads a stored LOG date text ("yyyy-MM-dd HH:mm:ss +0000", also with AM/PM) as local time.
    static std::optional<platform::Date> dateFromLogDateText(const std::string& text);

    // Whether the file is database.sql in the group container or in Documents.
    static bool isDatabaseFile(const std::filesystem::path& file);

private:
    KVDatabase() = default;
    bool groupBool(const std::string& key);

    SQLiteConnection connection_;
    int openDepth_ = 0;
    platform::UserDefaults* defaults_ = nullptr;
};
