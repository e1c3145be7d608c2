/*
 * Builds database files, as bytes, that an import is expected to refuse, each paired with the
 * Refusal it should get. Most start from the three shared tables with one row apiece and append a
 * trigger, a view, a nonzero user_version, an extra table or an extra column. The last two are a
 * text file and a database missing LOG.
 */
#include "core/HostileDatabaseFiles.h"

#include "support/CoreTestSupport.h"

namespace {

// Chains views so that each one reads the one before; for depth 3 this gives v0 AS SELECT 1 AS x,
// v1 reading from v0, and v2 reading from v1. A depth of 1 or less yields only v0.
std::string nestedViews(int depth) {
    std::string statements = "CREATE VIEW v0 AS SELECT 1 AS x;";
    for (int level = 1; level < depth; ++level) {
        statements +=
            "CREATE VIEW v" + std::to_string(level) + " AS SELECT x FROM v" + std::to_string(level - 1) + ";";
    }
    return statements;
}

}  // namespace

// The given statements are appended after the inserts and run in the same script, so they see the
// rows already present.
std::string sharedTablesAnd(const std::string& statements) {
    return databaseMadeBy(
        "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY, musclegroup TEXT, description TEXT, id TEXT);"
        "CREATE TABLE WORKOUT (workout_id INTEGER PRIMARY KEY, workout_name TEXT, workout_exercise_name "
        "TEXT);"
        "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, exercise_name TEXT, workout_name TEXT);"
        "INSERT INTO EXERCISE VALUES ('Squat', 'Legs', 'Deep', 'id');"
        "INSERT INTO WORKOUT (workout_name) VALUES ('Legs day');"
        "INSERT INTO LOG (exercise_name) VALUES ('Squat');" +
        statements);
}

std::vector<HostileDatabaseFile> hostileDatabaseFiles() {
    using Refusal = KVImportedSchema::Refusal;
    // Even user_version 1 is expected to count as newer, since the shared tables leave it at
    // SQLite's default of 0. A view or virtual table named TRACKER is refused for what it is, not
    // for its name. A database lacking LOG is expected to be Unreadable rather than an
    // unknown-table case.
    return {
        {"trigger deleting every workout when a set is saved",
         sharedTablesAnd("CREATE TRIGGER wipe AFTER INSERT ON LOG BEGIN DELETE FROM WORKOUT; END;"),
         Refusal::Trigger},
        {"trigger deleting every log",
         sharedTablesAnd(
             "CREATE TRIGGER wipe AFTER INSERT ON EXERCISE BEGIN DELETE FROM LOG; UPDATE EXERCISE "
             "SET description='gone'; END;"),
         Refusal::Trigger},
        {"trigger blocking new exercises",
         sharedTablesAnd(
             "CREATE TRIGGER block BEFORE INSERT ON EXERCISE BEGIN SELECT RAISE(ABORT, 'no'); END;"),
         Refusal::Trigger},
        {"view", sharedTablesAnd("CREATE VIEW heavy AS SELECT * FROM LOG;"), Refusal::View},
        {"view named like a table", sharedTablesAnd("CREATE VIEW TRACKER AS SELECT * FROM LOG;"),
         Refusal::View},
        {"300 nested views", sharedTablesAnd(nestedViews(300)), Refusal::View},
        {"user_version 999", sharedTablesAnd("PRAGMA user_version = 999;"), Refusal::NewerVersion},
        {"user_version 1", sharedTablesAnd("PRAGMA user_version = 1;"), Refusal::NewerVersion},
        {"table of its own", sharedTablesAnd("CREATE TABLE secrets (x TEXT);"), Refusal::UnknownTable},
        {"virtual table", sharedTablesAnd("CREATE VIRTUAL TABLE TRACKER USING fts4(date);"),
         Refusal::UnknownTable},
        {"unknown column in LOG", sharedTablesAnd("ALTER TABLE LOG ADD COLUMN mood TEXT;"),
         Refusal::UnknownColumn},
        {"table of the program with an unknown column",
         sharedTablesAnd("CREATE TABLE TRACKER (tracker_id INTEGER PRIMARY KEY, password TEXT);"),
         Refusal::UnknownColumn},
        {"generated column",
         sharedTablesAnd(
             "CREATE TABLE TRACKER (tracker_id INTEGER PRIMARY KEY, date TEXT, weight TEXT GENERATED "
             "ALWAYS AS (upper(date)));"),
         Refusal::UnknownColumn},
        {"text file", "name;musclegroup\nSquat;Legs\n", Refusal::Unreadable},
        {"database without LOG",
         databaseMadeBy("CREATE TABLE EXERCISE (name TEXT); CREATE TABLE WORKOUT (workout_id INTEGER);"),
         Refusal::Unreadable},
    };
}
