/*
 * Wraps one SQLite connection to the app's database file and builds the text of every statement it
 * runs, escaping user text through SqlQuote wherever it passes through normalized. The file lives
 * in the app group container or in Documents: databasePath picks one, and databaseFiles lists
 * both, group first, for restore recovery and companion checks. open and close nest by a counter,
 * so only the outermost pair opens or closes the connection. Most reads come in pairs: a Checked
 * form returns a ReadResult that tells a failed read from an empty one, and the plain form folds
 * both into a default such as 0, false, kNotFound or nullopt. Group defaults, or a store injected
 * in their place, steer how logs are filtered and sorted.
 */
#include "core/KVDatabase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "core/DatabaseFileCheck.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVExerciseRow.h"
#include "core/KVLogRow.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "core/LogDateIndex.h"
#include "core/SQLiteStatement.h"
#include "core/SqlQuote.h"
#include "core/TQRowModelExercise.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/DatabaseCompanions.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kDatabaseFileName = "database.sql";

// printf-style formatting of statement texts.
template <typename... Args>
std::string format(const char* pattern, const Args&... args) {
    // The first call, with a null buffer, only measures. The second writes length characters plus
    // the terminator, which fits because a std::string keeps room for one character past size().
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

std::string normalized(const std::string& text) {
    return SqlQuote::escaped(text);
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before every part but the first: {"a","b","c"} with "," gives
        // "a,b,c", and an empty list gives an empty string.
        text += (i ? separator : "") + parts[i];
    }
    return text;
}

KVDatabase::LogRow logRowFrom(const SQLiteStatement& statement) {
    // The row has 12 entries. Entries 0 to 9 are columns 0 to 9, with null read as empty. Entries
    // 10 and 11 come from columns 11 and 12, with "00:00:00" and "0" used when those are null.
    KVDatabase::LogRow row;
    for (int column = 0; column <= 9; ++column) {
        row.push_back(statement.textOrEmpty(column));
    }
    row.push_back(statement.textColumn(11).value_or("00:00:00"));
    row.push_back(statement.textColumn(12).value_or("0"));
    return row;
}

// A row of searchExerciseByName's query: the record leaves the icon, video and skill level out.
Exercise searchedExercise(const SQLiteStatement& row) {
    Exercise exercise = Exercise::fromStatement(row);
    exercise.icon.reset();
    exercise.video.reset();
    exercise.skill_level.reset();
    return exercise;
}

// A reader's rows as the unchecked forms give them: nullopt for none and for a failed read.
template <typename Row>
std::optional<std::vector<Row>> rowsIfAny(ReadResult<std::vector<Row>> rows) {
    // A failed read falls back to an empty list, so a failure and an empty result both end as
    // nullopt; a non-empty list is moved out unchanged.
    auto found = std::move(rows).valueOr({});
    return found.empty() ? std::nullopt : std::optional(std::move(found));
}

int setNumber(const KVDatabase::LogRow& row) {
    // atoi gives 0 for text that does not start with a number, so such rows sort as set 0.
    return std::atoi(row[3].c_str());
}

}  // namespace

KVDatabase& KVDatabase::defaultDatabase() {
    // A function-local static: built on the first call, and one instance for the process.
    static KVDatabase database;
    return database;
}

std::filesystem::path KVDatabase::databasePath() {
    const auto container =
        platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
    const auto documentsFile = platform::FileLocations::documents() / kDatabaseFileName;
    if (container) {
        const auto groupFile = *container / kDatabaseFileName;
        // A damaged group file (a copy cut short by a crash) never hides a sound Documents file;
        // one that could not be read is no reason to take the other.
        using Verdict = DatabaseFileCheck::Verdict;
        std::error_code unreachable;
        // The group file wins when it exists (a dangling link counts, through stands). The
        // exception is when the Documents file exists, the group file is judged Damaged and the
        // Documents file is judged Sound. If exists fails, the error_code makes it false, so the
        // group file is taken.
        if (stands(groupFile) && (!std::filesystem::exists(documentsFile, unreachable) ||
                                  DatabaseFileCheck::judgeRemembered(groupFile) != Verdict::Damaged ||
                                  DatabaseFileCheck::judgeRemembered(documentsFile) != Verdict::Sound)) {
            return groupFile;
        }
    }
    return documentsFile;
}

bool KVDatabase::stands(const std::filesystem::path& database) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still stands. On error
    // the status is not-found and the result is false.
    return std::filesystem::exists(std::filesystem::symlink_status(database, error));
}

void KVDatabase::recoverInterruptedRestore() {
    // Visits the group file first, then the Documents file, in the order databaseFiles gives them.
    for (const auto& file : databaseFiles()) {
        DatabaseFileSwap::settleAtStart(file);
    }
}

std::optional<std::filesystem::path> KVDatabase::keptBeforeFailedRestore() {
    for (const auto& file : databaseFiles()) {
        // The first unconfirmed swap in the list decides; its kept file is returned without
        // looking at the later entries.
        if (DatabaseFileSwap::isUnconfirmed(file)) {
            return DatabaseFileSwap::keptFile(file);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> KVDatabase::companionInTheWay() {
    const auto files = databaseFiles();
    for (const auto& file : files) {
        // files.front() is the group container's database: opened, or where a fresh one is moved.
        // The Documents one counts where it stands, or where the group container holds none (a
        // fresh database is built there).
        const bool opensOrMakes = file == files.front() || stands(file) || !stands(files.front());
        // Only files that would be opened or made count: a companion beside an unused Documents
        // file is ignored while the group file stands.
        if (const auto companion = platform::DatabaseCompanions::firstNoFile(file);
            companion && opensOrMakes) {
            return companion;
        }
    }
    return std::nullopt;
}

bool KVDatabase::isDatabaseFile(const std::filesystem::path& file) {
    for (const auto& databaseFile : databaseFiles()) {
        std::error_code error;
        // equivalent needs both paths to exist; a missing one sets error and yields false, so a
        // file that is not there never matches.
        if (std::filesystem::equivalent(file, databaseFile, error)) {
            return true;
        }
    }
    return false;
}

std::vector<std::filesystem::path> KVDatabase::databaseFiles() {
    std::vector<std::filesystem::path> files = {platform::FileLocations::documentsName() / kDatabaseFileName};
    if (const auto container =
            platform::FileLocations::containerNameForAppGroup(KVConstants::sharedInstance().appGroupID())) {
        // The group file is inserted at the front because companionInTheWay treats front() as the
        // group database. Without a group container, the list holds only the Documents file.
        files.insert(files.begin(), *container / kDatabaseFileName);
    }
    return files;
}

void KVDatabase::open() {
    // Nested opens only count up. The connection opens on the step from 0 to 1, at whatever
    // databasePath gives at that moment.
    if (openDepth_++ == 0) {
        connection_.open(databasePath());
    }
}

void KVDatabase::close() {
    // A close with no matching open is ignored, so the counter never drops below zero; the
    // connection closes only when the last open is matched.
    if (openDepth_ == 0) {
        return;
    }
    if (--openDepth_ == 0) {
        connection_.close();
    }
}

bool KVDatabase::isOpen() const {
    return connection_.isOpen();
}

bool KVDatabase::rebuild() {
    // VACUUM rewrites the whole database file; the result is only whether the statement executed.
    return runQuery("VACUUM;");
}

bool KVDatabase::checkIfTableExists(const std::string& tableName) {
    return checkIfTableExistsChecked(tableName).valueOr(false);
}

ReadResult<bool> KVDatabase::checkIfTableExistsChecked(const std::string& tableName) {
    const auto tables = runCountQueryChecked(
        format("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%s'", tableName.c_str()));
    // A failed count comes back as a failure rather than false, so callers can tell an unreadable
    // schema from a missing table.
    if (!tables) {
        return ReadResult<bool>::failure();
    }
    return *tables != 0;
}

bool KVDatabase::checkIfTableExists(const std::string& tableName,
                                    const std::vector<std::string>& columnArray) {
    // The statement is only prepared and never stepped, so no rows are read. Preparing fails when
    // the table or any listed column is missing.
    return runResultQuery(format("SELECT %s FROM %s", joined(columnArray, ",").c_str(), tableName.c_str()));
}

bool KVDatabase::createTable(const std::string& tableName) {
    return runQuery(format("CREATE TABLE IF NOT EXISTS %s (id INTEGER PRIMARY KEY)", tableName.c_str()));
}

bool KVDatabase::alterTable(const std::string& tableName, const std::string& addColumn, int type) {
    return runQuery(format("ALTER TABLE %s ADD COLUMN %s %s", tableName.c_str(), addColumn.c_str(),
                           stringFromColumnType(type).value_or("(null)").c_str()));
}

bool KVDatabase::alterTable(const std::string& tableName, const std::string& addColumn, int type,
                            bool defaultBoolValue) {
    return runQuery(format("ALTER TABLE %s ADD COLUMN %s %s DEFAULT %d", tableName.c_str(), addColumn.c_str(),
                           stringFromColumnType(type).value_or("(null)").c_str(), defaultBoolValue ? 1 : 0));
}

bool KVDatabase::alterTableUpdateColumnBoolValueAtRowID(const std::string& tableName,
                                                        const std::string& updateColumn, bool boolValue,
                                                        long atRowID) {
    return runQuery(format("UPDATE %s SET %s = %d WHERE id = %ld", tableName.c_str(), updateColumn.c_str(),
                           boolValue ? 1 : 0, atRowID));
}

bool KVDatabase::checkTableIfExists(const std::string& tableName) {
    return checkIfTableExists(tableName);
}

bool KVDatabase::createTableSettings() {
    return runQuery("CREATE TABLE IF NOT EXISTS 'settings' ('unit_converted' INTEGER DEFAULT 0)");
}

bool KVDatabase::runQuery(const std::string& query) {
    return connection_.execute(query);
}

std::int32_t KVDatabase::runCountQuery(const std::string& query) {
    // A failed read and an empty result both give 0 here.
    return runCountQueryChecked(query).valueOr(0);
}

ReadResult<std::int32_t> KVDatabase::runCountQueryChecked(const std::string& query) {
    const auto counts = SQLiteStatement::checkedRows(
        connection_.handle(), query, [](const SQLiteStatement& row) { return row.intColumn(0); });
    if (counts.failed()) {
        return ReadResult<std::int32_t>::failure();
    }
    // Takes the first column of the last row, and a query with no rows counts as 0. A count(*)
    // without grouping returns exactly one row.
    return counts->empty() ? 0 : counts->back();
}

bool KVDatabase::runResultQuery(const std::string& query) {
    // True only if the text prepares; nothing is executed.
    return SQLiteStatement(connection_.handle(), query).isPrepared();
}

bool KVDatabase::runBoolSingleSelectionQuery(const std::string& query) {
    return runBoolSingleSelectionQueryChecked(query).valueOr(false);
}

ReadResult<bool> KVDatabase::runBoolSingleSelectionQueryChecked(const std::string& query) {
    const auto value = runIntegerSingleSelectionQueryChecked(query);
    if (value.failed()) {
        return ReadResult<bool>::failure();
    }
    // A missing row counts as false, as does 0; any other integer is true.
    return value->value_or(0) != 0;
}

std::int64_t KVDatabase::runIntegerSingleSelectionQuery(const std::string& query) {
    // A failed read and a query with no row both give kNotFound.
    return runIntegerSingleSelectionQueryChecked(query).valueOr(std::nullopt).value_or(kNotFound);
}

ReadResult<std::optional<std::int64_t>> KVDatabase::runIntegerSingleSelectionQueryChecked(
    const std::string& query) {
    return SQLiteStatement::checkedFirstRow(connection_.handle(), query, [](const SQLiteStatement& row) {
        return std::int64_t(row.intColumn(0));
    });
}

std::optional<std::string> KVDatabase::runStringSingleSelectionQuery(const std::string& query) {
    return runStringSingleSelectionQueryChecked(query).valueOr(std::nullopt);
}

ReadResult<std::optional<std::string>> KVDatabase::runStringSingleSelectionQueryChecked(
    const std::string& query) {
    return SQLiteStatement::checkedFirstText(connection_.handle(), query);
}

std::optional<std::vector<std::string>> KVDatabase::runStringMultySelectionQuery(const std::string& query) {
    auto text = runStringSingleSelectionQuery(query);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<std::string>{*text};
}

std::optional<std::string> KVDatabase::stringFromColumnType(int type) {
    // Maps index to name: 0 is BLOB, 1 INTEGER, 2 REAL and 3 TEXT; any other value gives nullopt.
    static const char* const names[] = {"BLOB", "INTEGER", "REAL", "TEXT"};
    if (type < 0 || type > 3) {
        return std::nullopt;
    }
    return names[type];
}

bool KVDatabase::addColumn(const std::string& column, const std::string& ofType,
                           const std::string& forTable) {
    return runQuery(
        format("ALTER TABLE %s ADD COLUMN %s %s", forTable.c_str(), column.c_str(), ofType.c_str()));
}

platform::UserDefaults& KVDatabase::defaults() {
    // An injected store replaces the group defaults for every flag read here. setDefaults keeps
    // only the address, so that store must outlive its use.
    return defaults_ ? *defaults_ : KVDefaults::group();
}

void KVDatabase::setDefaults(platform::UserDefaults& defaults) {
    defaults_ = &defaults;
}

bool KVDatabase::groupBool(const std::string& key) {
    // Reads through defaults(), so an injected store takes effect here.
    return defaults().boolForKey(key);
}

std::optional<Exercise> KVDatabase::searchExerciseByName(const std::string& name) {
    return searchExerciseByNameChecked(name).valueOr(std::nullopt);
}

ReadResult<std::optional<Exercise>> KVDatabase::searchExerciseByNameChecked(const std::string& name) {
    // The name is escaped and quoted, then only the first matching row is read, through
    // searchedExercise.
    return SQLiteStatement::checkedFirstRow(
        connection_.handle(), KVExerciseRow::selectStatement() + " WHERE name = '" + normalized(name) + "'",
        searchedExercise);
}

std::optional<std::vector<std::string>> KVDatabase::arrayOfExerciseNameWithNullIcon() {
    return rowsIfAny(arrayOfExerciseNameWithNullIconChecked());
}

ReadResult<std::vector<std::string>> KVDatabase::arrayOfExerciseNameWithNullIconChecked() {
    // like '(null)' matches icons stored as the text (null), not SQL NULL.
    return SQLiteStatement::checkedRows(connection_.handle(),
                                        "SELECT name 'Length' FROM EXERCISE WHERE icon like '(null)'",
                                        [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
}

std::optional<std::vector<KVExerciseImage>> KVDatabase::arrayOfExerciseImage() {
    return rowsIfAny(arrayOfExerciseImageChecked());
}

ReadResult<std::vector<KVExerciseImage>> KVDatabase::arrayOfExerciseImageChecked() {
    return SQLiteStatement::checkedRows(
        connection_.handle(), "SELECT name, image FROM EXERCISE WHERE image != 'image' AND id = 'id'",
        [](const SQLiteStatement& row) {
            return KVExerciseImage{row.textOrEmpty(0), row.textOrEmpty(1)};
        });
}

std::optional<std::vector<Exercise>> KVDatabase::arrayOfExercisesFromArrayOfExerciseNames(
    const std::vector<std::string>& names) {
    return rowsIfAny(arrayOfExercisesFromArrayOfExerciseNamesChecked(names));
}

ReadResult<std::vector<Exercise>> KVDatabase::arrayOfExercisesFromArrayOfExerciseNamesChecked(
    const std::vector<std::string>& names) {
    // An empty list returns an empty success without running a query; the unchecked form turns
    // that into nullopt.
    if (names.empty()) {
        return std::vector<Exercise>{};
    }
    std::vector<std::string> quoted;
    for (const auto& name : names) {
        quoted.push_back("'" + normalized(name) + "'");
    }
    return SQLiteStatement::checkedRows(
        connection_.handle(),
        format("SELECT primary_muscle, secondary_muscle FROM EXERCISE WHERE name in (%s)",
               joined(quoted, ",").c_str()),
        [](const SQLiteStatement& row) {
            Exercise exercise;
            // Only the two muscle columns are filled; every other field keeps its default.
            exercise.primary_muscle = row.textColumn(0);
            exercise.secondary_muscle = row.textColumn(1);
            return exercise;
        });
}

std::int32_t KVDatabase::countAllLog() {
    return runCountQuery("SELECT count(*) FROM LOG");
}

std::int32_t KVDatabase::countAllExercises() {
    return runCountQuery("SELECT count(*) FROM EXERCISE where id='id'");
}

std::int32_t KVDatabase::countAllExercisesForWorkout(const std::string& workoutName) {
    // Only rows with an exercise name are counted, so the workout's own row without one is left
    // out.
    return runCountQuery(
        format("SELECT count(*) FROM WORKOUT where workout_name='%s' AND workout_exercise_name is not NULL",
               normalized(workoutName).c_str()));
}

std::optional<std::vector<KVDatabase::LogRow>> KVDatabase::logArrayForExerciseName(
    const std::string& exerciseName, const std::string& andWorkoutName, const std::string& andDateKey,
    bool andUsePreviousLogsFlag, bool andUseNormalize) {
    return rowsIfAny(logArrayForExerciseNameChecked(exerciseName, andWorkoutName, andDateKey,
                                                    andUsePreviousLogsFlag, andUseNormalize));
}

ReadResult<std::vector<KVDatabase::LogRow>> KVDatabase::logArrayForExerciseNameChecked(
    const std::string& exerciseName, const std::string& andWorkoutName, const std::string& andDateKey,
    bool andUsePreviousLogsFlag, bool andUseNormalize) {
    const std::string exercise = andUseNormalize ? normalized(exerciseName) : exerciseName;
    const std::string workout = andUseNormalize ? normalized(andWorkoutName) : andWorkoutName;
    const std::string select = KVLogRow::selectStatement();
    // The workout filter applies only when the caller asks for previous logs and the group flag
    // workoutLastLogsSettings is on. Otherwise logs of the exercise from any workout match. %%
    // prints a literal %, so a key K gives date like '%K%', a substring match.
    const std::string query =
        andUsePreviousLogsFlag && groupBool("workoutLastLogsSettings")
            ? format("%s where exercise_name = '%s' and workout_name = '%s' and date like '%%%s%%'",
                     select.c_str(), exercise.c_str(), workout.c_str(), andDateKey.c_str())
            : format("%s where exercise_name = '%s' and date like '%%%s%%'", select.c_str(), exercise.c_str(),
                     andDateKey.c_str());
    auto rows = SQLiteStatement::checkedRows(connection_.handle(), query, [](const SQLiteStatement& row) {
        // Entries 4 and 8 of each row pass through the unit conversion before the sort.
        return VXConvertUnitUtility::convertArrayFromDatabase(logRowFrom(row), 4, 8);
    });
    if (rows.failed()) {
        return rows;
    }
    auto sorted = *std::move(rows);
    const bool descending = groupBool("sortLogsSettings");
    // Sorted by the set number in entry 3, descending when sortLogsSettings is on. stable_sort
    // keeps the query's order among rows of the same set. Example: sets 2, 1, 2 sort ascending to
    // 1, 2, 2, with the two 2s in their original order.
    std::stable_sort(sorted.begin(), sorted.end(), [descending](const LogRow& a, const LogRow& b) {
        return descending ? setNumber(a) > setNumber(b) : setNumber(a) < setNumber(b);
    });
    return sorted;
}

std::optional<std::vector<LogModel>> KVDatabase::arrayOfLogsByWorkoutNameShortDateKey(
    const std::optional<std::string>& workoutName, const std::optional<std::string>& shortDateKey) {
    // A missing day key returns nullopt without running a query.
    if (!shortDateKey) {
        return std::nullopt;
    }
    return rowsIfAny(arrayOfLogsByWorkoutNameShortDateKeyChecked(workoutName, *shortDateKey));
}

ReadResult<std::vector<LogModel>> KVDatabase::arrayOfLogsByWorkoutNameShortDateKeyChecked(
    const std::optional<std::string>& workoutName, const std::string& shortDateKey) {
    const std::string columns =
        "SELECT exercise_name, weight, reps, exercise_musclegroup, workout_time, calories FROM LOG WHERE ";
    const std::string day = LogDateIndex::prefixCondition("date", shortDateKey);
    // An empty workout name counts as none and matches every workout; the day condition comes from
    // LogDateIndex.
    const std::string query = workoutName && !workoutName->empty()
                                  ? columns + "workout_name = '" + normalized(*workoutName) + "' AND " + day
                                  : columns + day;
    return SQLiteStatement::checkedRows(connection_.handle(), query, [](const SQLiteStatement& row) {
        LogModel log;
        // readTexts fills the six fields from columns 0 to 5 in this order, so the list must match
        // the SELECT list.
        row.readTexts(0, {&log.exercise_name, &log.weight, &log.reps, &log.exercise_musclegroup,
                          &log.workout_time, &log.calories});
        return log;
    });
}

std::optional<std::vector<LogModel>> KVDatabase::arrayOfLogsByExerciseName(const std::string& exerciseName,
                                                                           const std::string& shortDateKey) {
    return rowsIfAny(arrayOfLogsByExerciseNameChecked(exerciseName, shortDateKey));
}

ReadResult<std::vector<LogModel>> KVDatabase::arrayOfLogsByExerciseNameChecked(
    const std::string& exerciseName, const std::string& shortDateKey) {
    return SQLiteStatement::checkedRows(connection_.handle(),
                                        "SELECT workout_time FROM LOG WHERE exercise_name = '" +
                                            normalized(exerciseName) + "' AND " +
                                            LogDateIndex::prefixCondition("date", shortDateKey),
                                        [](const SQLiteStatement& row) {
                                            LogModel log;
                                            log.workout_time = row.textColumn(0);
                                            return log;
                                        });
}

std::optional<platform::Date> KVDatabase::dateFromLogDateText(const std::string& text) {
    std::string upper = text;
    // Upper-cased so that am and pm match as AM and PM.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (upper.find('+') != std::string::npos) {
        // Any '+' drops the last six characters, a trailing offset such as " +0100": a
        // 25-character text keeps its first 19. Texts shorter than six characters become empty.
        upper = upper.substr(0, upper.size() >= 6 ? upper.size() - 6 : 0);
    }
    const bool twelveHour = upper.find("AM") != std::string::npos || upper.find("PM") != std::string::npos;
    // Texts with AM or PM parse with a 12-hour pattern and the en_US locale; all others parse with
    // 24-hour fields and en_GB. Both use the local time zone.
    const platform::DateFormatter formatter(twelveHour ? "yyyy-MM-dd hh:mm:ss a" : "yyyy-MM-dd HH:mm:ss",
                                            platform::TimeZone::local(),
                                            platform::Locale::withIdentifier(twelveHour ? "en_US" : "en_GB"));
    return formatter.dateFromString(upper);
}

std::vector<LogModel> KVDatabase::arrayOfLogsByWorkoutNameFromDate(const std::string& workoutName,
                                                                   platform::Date fromDate) {
    return arrayOfLogsByWorkoutNameFromDateChecked(workoutName, fromDate).valueOr({});
}

ReadResult<std::vector<LogModel>> KVDatabase::arrayOfLogsByWorkoutNameFromDateChecked(
    const std::string& workoutName, platform::Date fromDate) {
    // The bound is the day alone. As text, any stored date that starts with that day compares
    // greater than or equal to it, so the whole day is included.
    const std::string day = platform::DateFormatter("yyyy-MM-dd").stringFromDate(fromDate);
    return SQLiteStatement::checkedRows(
        connection_.handle(),
        format("SELECT exercise_name, weight, reps, date, exercise_musclegroup, workout_time, "
               "calories FROM LOG WHERE workout_name = '%s' AND date >= '%s'",
               normalized(workoutName).c_str(), day.c_str()),
        [](const SQLiteStatement& row) {
            LogModel log;
            log.exercise_name = row.textColumn(0);
            log.weight = row.textColumn(1);
            log.reps = row.textColumn(2);
            log.dateKey = row.textColumn(3);
            if (log.dateKey) {
                // A date text that does not parse leaves date empty, while dateKey keeps the text.
                log.date = dateFromLogDateText(*log.dateKey);
            }
            log.exercise_musclegroup = row.textColumn(4);
            log.workout_time = row.textColumn(5);
            log.calories = row.textColumn(6);
            return log;
        });
}

std::vector<std::string> KVDatabase::trainedMusclesForWorkoutWithName(const std::string& workoutName) {
    return trainedMusclesForWorkoutWithNameChecked(workoutName).valueOr({});
}

ReadResult<std::vector<std::string>> KVDatabase::trainedMusclesForWorkoutWithNameChecked(
    const std::string& workoutName) {
    auto primaryMuscles = SQLiteStatement::checkedRows(
        connection_.handle(),
        format("SELECT WORKOUT.workout_exercise_name, EXERCISE.primary_muscle, EXERCISE.secondary_muscle "
               "FROM workout "
               "LEFT JOIN exercise ON workout.workout_exercise_name=exercise.name where workout.workout_name "
               "= '%s' "
               "AND workout.workout_exercise_name IS NOT NULL order by CAST(order_nr AS DECIMAL(10,2))",
               normalized(workoutName).c_str()),
        [](const SQLiteStatement& row) { return row.textColumn(1); });
    if (primaryMuscles.failed()) {
        return ReadResult<std::vector<std::string>>::failure();
    }
    std::vector<std::string> muscles;
    for (const auto& muscle : *primaryMuscles) {
        // Nulls are skipped and each muscle is kept once, in order of first appearance by
        // order_nr: A, B, A gives A, B.
        if (muscle && std::find(muscles.begin(), muscles.end(), *muscle) == muscles.end()) {
            muscles.push_back(*muscle);
        }
    }
    return muscles;
}

ReadResult<std::int32_t> KVDatabase::countAllWorkoutChecked() {
    return runCountQueryChecked("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NULL");
}

bool KVDatabase::insertWorkoutName(const std::string& workoutName, const std::string& description,
                                   const std::vector<TQRowModelExercise>& withArrayOfExercises) {
    using Writer = KVWorkoutRowWriter;
    // The workout goes last: without the count of the stored ones it has no place.
    const auto workouts = countAllWorkoutChecked();
    if (workouts.failed()) {
        return false;
    }
    KVWorkoutRow workoutRow;
    workoutRow.workout_name = workoutName;
    // Example: with 3 stored workouts the new one gets order_nr "3". A failed count has already
    // returned false, before anything is written.
    workoutRow.order_nr = std::to_string(*workouts);
    workoutRow.workout_description = description;
    // A failed insert makes the body return false at once, skipping the remaining exercises.
    return inTransaction([&] {
        if (!runQuery(
                Writer::insertStatement(Writer::Conflict::Replace, Writer::Form::WorkoutRow, workoutRow))) {
            return false;
        }
        long position = 0;
        for (const auto& exercise : withArrayOfExercises) {
            // Positions count from 0, in the order of the given list.
            KVWorkoutRow row = KVWorkoutRow::contentRow(
                workoutName, exercise.localizedName.value_or(""), std::to_string(position++), "NO",
                exercise.musclegroup.value_or(""), "1", exercise.repTime.value_or(""),
                exercise.exerciseID.value_or(""), "");
            row.last_breaktimer = exercise.restTime.value_or("");
            if (!runQuery(Writer::insertStatement(Writer::Conflict::Replace, Writer::Form::FullRow, row))) {
                return false;
            }
        }
        return true;
    });
}

std::optional<std::vector<std::string>> KVDatabase::dateKeyArrayForExerciseName(
    const std::string& exerciseName, const std::string& andWorkoutName, bool andUsePreviousLogsFlag) {
    return rowsIfAny(
        dateKeyArrayForExerciseNameChecked(exerciseName, andWorkoutName, andUsePreviousLogsFlag));
}

ReadResult<std::vector<std::string>> KVDatabase::dateKeyArrayForExerciseNameChecked(
    const std::string& exerciseName, const std::string& andWorkoutName, bool andUsePreviousLogsFlag) {
    const std::string query =
        andUsePreviousLogsFlag && groupBool("workoutLastLogsSettings")
            ? format(
                  "SELECT DISTINCT date FROM LOG WHERE exercise_name = '%s' AND workout_name = '%s' ORDER BY "
                  "date DESC",
                  normalized(exerciseName).c_str(), normalized(andWorkoutName).c_str())
            : format("SELECT DISTINCT date FROM LOG WHERE exercise_name = '%s' ORDER BY date DESC",
                     normalized(exerciseName).c_str());
    auto dates = SQLiteStatement::checkedRows(connection_.handle(), query, [](const SQLiteStatement& row) {
        // Keeps the first ten characters, the day part of each stored date.
        return row.textOrEmpty(0).substr(0, 10);
    });
    if (dates.failed()) {
        return dates;
    }
    // The dates come sorted, so the dates of one day follow each other.
    auto keys = *std::move(dates);
    // Example: two entries of the same day with different times both cut to the same ten
    // characters and collapse into one key.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}
