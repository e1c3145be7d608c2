#include "core/KVTableLayout.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/KVExerciseRow.h"
#include "core/KVLogRow.h"
#include "core/KVTrackerRow.h"
#include "core/KVWorkoutRow.h"
#include "core/LogDateIndex.h"
#include "core/SQLiteStatement.h"

namespace {

constexpr const char* kCurrentTables[] = {"EXERCISE", "WORKOUT", "LOG", "TRACKER"};

}  // namespace

const std::vector<KVTableLayout::Column>* KVTableLayout::columnsOf(const std::string& table) {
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
    return found == tables.end() ? nullptr : &found->second;
}

std::string KVTableLayout::createStatement(const std::string& table, const std::vector<Column>& columns) {
    std::string statement = "CREATE TABLE IF NOT EXISTS '" + table + "' (";
    std::string separator;
    for (const auto& column : columns) {
        statement += separator + "'" + column.name + "' " + column.type;
        separator = separator.empty() ? "," : ", ";
    }
    return statement + ");";
}

KVTableLayout::KVTableLayout(SQLiteConnection& connection) : connection_(connection) {}

void KVTableLayout::runQuery(const std::string& query, const std::function<void()>& fill) {
    if (connection_.run(query) == SQLITE_DONE && fill) {
        fill();
    }
}

bool KVTableLayout::columnExists(const std::string& probe) {
    return SQLiteStatement(connection_.handle(), probe).isPrepared();
}

void KVTableLayout::createTableExercise() {
    runQuery(
        "CREATE TABLE IF NOT EXISTS 'EXERCISE' ('name' TEXT PRIMARY KEY, 'musclegroup' TEXT, "
        "'primary_muscle' TEXT, "
        "'secondary_muscle' TEXT, 'icon' TEXT, 'image' TEXT, 'video' TEXT, 'description' TEXT, 'skill_level' "
        "TEXT);");
}

void KVTableLayout::createTableWorkout() {
    runQuery(KVWorkoutRow::createStatement());
}

void KVTableLayout::createTableLog() {
    runQuery(KVLogRow::createStatement());
    runQuery(LogDateIndex::kCreateStatement);
    runQuery(LogDateIndex::kExerciseDateStatement);
}

void KVTableLayout::createTableWeightTracker() {
    runQuery(KVTrackerRow::createStatement());
}

void KVTableLayout::alterTablesDBversion1() {
    runQuery("ALTER TABLE WORKOUT ADD exercise_musclegroup TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'exercise_musclegroup'='musclegroup'"); });
    runQuery("ALTER TABLE WORKOUT ADD target_set_nr TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'target_set_nr'='0'"); });
    runQuery("ALTER TABLE WORKOUT ADD target_reps_nr TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'target_reps_nr'='0'"); });
    runQuery("ALTER TABLE LOG ADD exercise_musclegroup TEXT",
             [this] { runQuery("UPDATE LOG SET 'exercise_musclegroup'='musclegroup'"); });
}

bool KVTableLayout::alterTablesDBversion2() {
    bool exercisesNumbered = false;
    runQuery("ALTER TABLE EXERCISE ADD id TEXT", [this, &exercisesNumbered] {
        runQuery("UPDATE EXERCISE SET 'id'='id'");
        exercisesNumbered = true;
    });
    runQuery("ALTER TABLE WORKOUT ADD exercise_id TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'exercise_id'='id'"); });
    runQuery("ALTER TABLE LOG ADD exercise_id TEXT",
             [this] { runQuery("UPDATE LOG SET 'exercise_id' ='id'"); });
    return exercisesNumbered;
}

void KVTableLayout::alterTablesDBversion3() {
    runQuery("ALTER TABLE WORKOUT ADD workout_description TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'workout_description'=''"); });
}

void KVTableLayout::alterTablesDBversion4() {
    runQuery("ALTER TABLE WORKOUT ADD 'last_weight' TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'last_weight'=''"); });
    runQuery("ALTER TABLE WORKOUT ADD 'last_reps' TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'last_reps'=''"); });
    runQuery("ALTER TABLE WORKOUT ADD 'last_note' TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'last_note'=''"); });
    runQuery("ALTER TABLE WORKOUT ADD 'superset' TEXT",
             [this] { runQuery("UPDATE WORKOUT SET 'superset'='NO'"); });
    runQuery("ALTER TABLE LOG ADD 'superset' TEXT", [this] { runQuery("UPDATE LOG SET 'superset'='NO'"); });
}

void KVTableLayout::alterTablesDBversion5() {
    if (!columnExists("select workout_time from log")) {
        runQuery("ALTER TABLE LOG ADD 'workout_time' TEXT");
    }
}

void KVTableLayout::alterTableLogAddCalories() {
    if (!columnExists("select calories from log")) {
        runQuery("ALTER TABLE LOG ADD 'calories' TEXT", [this] { updateLogSetCalories(); });
    }
}

void KVTableLayout::alterTablesDBversion6Fix() {
    runQuery("ALTER TABLE LOG ADD 'superset' TEXT", [this] {
        createTableLog();
        alterTablesDBversion1();
        alterTablesDBversion2();
        alterTablesDBversion4();
        alterTablesDBversion5();
        alterTableLogAddCalories();
    });
}

void KVTableLayout::updateLogSetCalories() {
    runQuery("UPDATE LOG SET 'calories'='0'");
}

bool KVTableLayout::bringToCurrentColumns() {
    createTableExercise();
    createTableWorkout();
    createTableLog();
    createTableWeightTracker();
    alterTablesDBversion1();
    alterTablesDBversion2();
    alterTablesDBversion3();
    alterTablesDBversion4();
    alterTablesDBversion5();
    alterTableLogAddCalories();
    alterTablesDBversion6Fix();
    addMissingColumns();
    return hasCurrentColumns();
}

std::vector<KVTableLayout::Column> KVTableLayout::missingColumns(const std::string& table) {
    std::vector<std::string> present;
    SQLiteStatement info(connection_.handle(), "SELECT lower(name) FROM pragma_table_info('" + table + "')");
    while (info.step() == SQLITE_ROW) {
        present.push_back(info.textOrEmpty(0));
    }
    std::vector<Column> missing;
    std::copy_if(columnsOf(table)->begin(), columnsOf(table)->end(), std::back_inserter(missing),
                 [&present](const Column& column) {
                     return std::find(present.begin(), present.end(), column.name) == present.end();
                 });
    return missing;
}

// Columns that no addition brings, such as the body values of an early weight-only TRACKER and the
// rest timer of WORKOUT.
void KVTableLayout::addMissingColumns() {
    for (const char* table : kCurrentTables) {
        for (const auto& column : missingColumns(table)) {
            runQuery(std::string("ALTER TABLE ") + table + " ADD COLUMN '" + column.name + "' " +
                     column.type);
        }
    }
}

bool KVTableLayout::hasCurrentColumns() {
    return std::all_of(std::begin(kCurrentTables), std::end(kCurrentTables),
                       [this](const char* table) { return missingColumns(table).empty(); });
}
