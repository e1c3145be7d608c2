/*
 * Brings the EXERCISE, WORKOUT, LOG and TRACKER tables of an SQLite database to their current
 * columns through one borrowed connection. bringToCurrentColumns creates the tables and replays
 * each version's column additions. It then adds any column the row layouts list but a table lacks,
 * checks that none is still missing, and builds LOG's indexes last. Every step is joined with &&,
 * so the first failure stops the rest. An addition counts as done when its column already exists,
 * so the chain can run again on a database at any stage.
 */
#include "core/KVTableLayout.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>

#include "core/KVExerciseRow.h"
#include "core/KVLogRow.h"
#include "core/KVTrackerRow.h"
#include "core/KVWorkoutRow.h"
#include "core/LogDateIndex.h"
#include "core/SQLiteStatement.h"

namespace {

// The tables that addMissingColumns and hasCurrentColumns walk. SETTINGS is in columnsOf's map but
// not here, so it is never extended.
constexpr const char* kCurrentTables[] = {"EXERCISE", "WORKOUT", "LOG", "TRACKER"};

}  // namespace

const std::vector<KVTableLayout::Column>* KVTableLayout::columnsOf(const std::string& table) {
    // Built once, on the first call, from the row types' column lists.
    static const std::map<std::string, std::vector<Column>> tables = {
        {"EXERCISE", KVExerciseRow::columns()},
        {"WORKOUT", KVWorkoutRow::columns()},
        {"LOG", KVLogRow::columns()},
        {"TRACKER", KVTrackerRow::columns()},
        {"SETTINGS",
         {{"id", "integer primary key"},
          {"flag", "text"},
          {"value", "integer"},
          {"unit_converted", "INTEGER DEFAULT 0"}}},
    };
    const auto found = tables.find(table);
    // Unknown table names give null.
    return found == tables.end() ? nullptr : &found->second;
}

std::string KVTableLayout::createStatement(const std::string& table, const std::vector<Column>& columns) {
    std::string statement = "CREATE TABLE IF NOT EXISTS '" + table + "' (";
    std::string separator;
    for (const auto& column : columns) {
        statement += separator + "'" + column.name + "' " + column.type;
        // The first gap is "," and later ones ", ", so columns a, b and c read 'a' T,'b' T, 'c' T.
        separator = separator.empty() ? "," : ", ";
    }
    return statement + ");";
}

KVTableLayout::KVTableLayout(SQLiteConnection& connection) : connection_(connection) {}

bool KVTableLayout::runQuery(const std::string& query) {
    // Only SQLITE_DONE counts as success. A statement that yields rows fails here just like one
    // that errors.
    return connection_.run(query) == SQLITE_DONE;
}

// SQLite refuses to prepare an ALTER that adds a column the table already has: that refusal is
// the addition's way of leaving the column and its values alone, not a failure.
bool KVTableLayout::addColumn(const std::string& alter, const std::function<bool()>& fill) {
    // The fill runs only right after a new column is added, so values already in an existing
    // column are never overwritten.
    if (runQuery(alter)) {
        return fill();
    }
    // Any other error message makes the addition fail.
    return std::string_view(sqlite3_errmsg(connection_.handle())).starts_with("duplicate column name");
}

bool KVTableLayout::addColumns(std::initializer_list<Addition> additions) {
    // all_of stops at the first failing addition; the additions after it are not tried.
    return std::all_of(additions.begin(), additions.end(), [this](const Addition& addition) {
        return addColumn(addition.alter, [this, &addition] { return runQuery(addition.fill); });
    });
}

bool KVTableLayout::columnExists(const std::string& probe) {
    // Prepares without stepping. Preparing fails when a named column or table is absent, and that
    // failure is the answer.
    return SQLiteStatement(connection_.handle(), probe).isPrepared();
}

bool KVTableLayout::createTableExercise() {
    return runQuery(
        "CREATE TABLE IF NOT EXISTS 'EXERCISE' ('name' TEXT PRIMARY KEY, 'musclegroup' TEXT, "
        "'primary_muscle' TEXT, "
        "'secondary_muscle' TEXT, 'icon' TEXT, 'image' TEXT, 'video' TEXT, 'description' TEXT, 'skill_level' "
        "TEXT);");
}

bool KVTableLayout::createTableWorkout() {
    return runQuery(KVWorkoutRow::createStatement());
}

bool KVTableLayout::createTableLog() {
    // LOG's indexes follow the table directly here.
    return runQuery(KVLogRow::createStatement()) && createLogIndexes();
}

bool KVTableLayout::createLogIndexes() {
    return runQuery(LogDateIndex::kCreateStatement) && runQuery(LogDateIndex::kExerciseDateStatement);
}

bool KVTableLayout::createTableWeightTracker() {
    return runQuery(KVTrackerRow::createStatement());
}

bool KVTableLayout::alterTablesDBversion1() {
    return addColumns({
        {"ALTER TABLE WORKOUT ADD exercise_musclegroup TEXT",
         "UPDATE WORKOUT SET 'exercise_musclegroup'='musclegroup'"},
        {"ALTER TABLE WORKOUT ADD target_set_nr TEXT", "UPDATE WORKOUT SET 'target_set_nr'='0'"},
        {"ALTER TABLE WORKOUT ADD target_reps_nr TEXT", "UPDATE WORKOUT SET 'target_reps_nr'='0'"},
        {"ALTER TABLE LOG ADD exercise_musclegroup TEXT",
         "UPDATE LOG SET 'exercise_musclegroup'='musclegroup'"},
    });
}

bool KVTableLayout::alterTablesDBversion2(bool& exercisesNumbered) {
    // Reset first, so the flag is true only when the id column was new in this call and its fill
    // succeeded. When the column already existed, the flag stays false.
    exercisesNumbered = false;
    return addColumn("ALTER TABLE EXERCISE ADD id TEXT",
                     [this, &exercisesNumbered] {
                         // The WORKOUT and LOG additions run only after the EXERCISE addition
                         // succeeds.
                         exercisesNumbered = runQuery("UPDATE EXERCISE SET 'id'='id'");
                         return exercisesNumbered;
                     }) &&
           addColumns({
               {"ALTER TABLE WORKOUT ADD exercise_id TEXT", "UPDATE WORKOUT SET 'exercise_id'='id'"},
               {"ALTER TABLE LOG ADD exercise_id TEXT", "UPDATE LOG SET 'exercise_id' ='id'"},
           });
}

bool KVTableLayout::alterTablesDBversion2() {
    bool exercisesNumbered = false;
    return alterTablesDBversion2(exercisesNumbered);
}

// Probes the column itself, so the answer holds for any database, whatever earlier calls did.
bool KVTableLayout::exercisesNumbered() {
    return columnExists("SELECT id FROM EXERCISE");
}

bool KVTableLayout::alterTablesDBversion3() {
    return addColumns({{"ALTER TABLE WORKOUT ADD workout_description TEXT",
                        "UPDATE WORKOUT SET 'workout_description'=''"}});
}

bool KVTableLayout::alterTablesDBversion4() {
    return addColumns({
        {"ALTER TABLE WORKOUT ADD 'last_weight' TEXT", "UPDATE WORKOUT SET 'last_weight'=''"},
        {"ALTER TABLE WORKOUT ADD 'last_reps' TEXT", "UPDATE WORKOUT SET 'last_reps'=''"},
        {"ALTER TABLE WORKOUT ADD 'last_note' TEXT", "UPDATE WORKOUT SET 'last_note'=''"},
        {"ALTER TABLE WORKOUT ADD 'superset' TEXT", "UPDATE WORKOUT SET 'superset'='NO'"},
        {"ALTER TABLE LOG ADD 'superset' TEXT", "UPDATE LOG SET 'superset'='NO'"},
    });
}

// Probed first: a LOG that has the column already needs nothing.
bool KVTableLayout::alterTablesDBversion5() {
    // The column is added with no fill, so existing rows hold null there.
    return columnExists("select workout_time from log") ||
           runQuery("ALTER TABLE LOG ADD 'workout_time' TEXT");
}

bool KVTableLayout::alterTableLogAddCalories() {
    return addLogCalories(NewCalories::Zero);
}

// Null leaves the new column null in every row. Any other value fills it with '0', as
// alterTableLogAddCalories always asks. A LOG that already has the column is left alone.
bool KVTableLayout::addLogCalories(NewCalories newCalories) {
    return columnExists("select calories from log") ||
           addColumn("ALTER TABLE LOG ADD 'calories' TEXT", [this, newCalories] {
               return newCalories == NewCalories::Null || updateLogSetCalories();
           });
}

bool KVTableLayout::alterTablesDBversion6Fix() {
    // Only a LOG that lacked superset gets the replay: LOG's create statement, then versions 1, 2,
    // 4 and 5, then calories. When the column was already there, nothing runs and the result is
    // true.
    return addColumn("ALTER TABLE LOG ADD 'superset' TEXT", [this] {
        return runQuery(KVLogRow::createStatement()) && alterTablesDBversion1() && alterTablesDBversion2() &&
               alterTablesDBversion4() && alterTablesDBversion5() && alterTableLogAddCalories();
    });
}

bool KVTableLayout::updateLogSetCalories() {
    return runQuery("UPDATE LOG SET 'calories'='0'");
}

bool KVTableLayout::bringToCurrentColumns(NewCalories newCalories) {
    // LOG is created here from its statement alone. createLogIndexes runs last, after
    // hasCurrentColumns confirms every listed column.
    return createTableExercise() && createTableWorkout() && runQuery(KVLogRow::createStatement()) &&
           createTableWeightTracker() && alterTablesDBversion1() && alterTablesDBversion2() &&
           alterTablesDBversion3() && alterTablesDBversion4() && alterTablesDBversion5() &&
           addLogCalories(newCalories) && alterTablesDBversion6Fix() && addMissingColumns() &&
           hasCurrentColumns() && createLogIndexes();
}

std::vector<KVTableLayout::Column> KVTableLayout::missingColumns(const std::string& table) {
    std::vector<std::string> present;
    // Present names are lower-cased, so a layout name counts as present only when written in lower
    // case.
    SQLiteStatement info(connection_.handle(), "SELECT lower(name) FROM pragma_table_info('" + table + "')");
    while (info.stepRow()) {
        present.push_back(info.textOrEmpty(0));
    }
    std::vector<Column> missing;
    // columnsOf must know the table, since its result is dereferenced without a null check.
    std::copy_if(columnsOf(table)->begin(), columnsOf(table)->end(), std::back_inserter(missing),
                 [&present](const Column& column) {
                     return std::find(present.begin(), present.end(), column.name) == present.end();
                 });
    return missing;
}

// Columns that no addition brings, such as the body values of an early weight-only TRACKER and the
// rest timer of WORKOUT.
bool KVTableLayout::addMissingColumns() {
    return std::all_of(std::begin(kCurrentTables), std::end(kCurrentTables),
                       [this](const char* table) { return addMissingColumns(table); });
}

bool KVTableLayout::addMissingColumns(const std::string& table) {
    for (const auto& column : missingColumns(table)) {
        // Stops at the first failed ALTER; columns added before it stay in place.
        if (!runQuery("ALTER TABLE " + table + " ADD COLUMN '" + column.name + "' " + column.type)) {
            return false;
        }
    }
    return true;
}

bool KVTableLayout::hasCurrentColumns() {
    // The final check after all additions: a table still missing a column fails the chain before
    // the indexes are built.
    return std::all_of(std::begin(kCurrentTables), std::end(kCurrentTables),
                       [this](const char* table) { return missingColumns(table).empty(); });
}
