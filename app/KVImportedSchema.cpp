#include "app/KVImportedSchema.h"

#include <algorithm>
#include <cctype>

#include "core/SQLiteStatement.h"

namespace {

// Goes through unsigned char, since std::toupper on a negative char is undefined. Table names are
// compared in upper case and column names in lower case.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The separator goes only between parts: {"a", "b"} with ", " gives "a, b", and no parts give "".
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

}  // namespace

const std::vector<KVImportedSchema::Column>* KVImportedSchema::knownColumns(const std::string& table) {
    // The types are written into CREATE TABLE as they stand, so lower-case spellings such as
    // "text" and "integer primary key" carry over. The map is built once, on the first call.
    static const std::map<std::string, std::vector<Column>> tables = {
        {"EXERCISE",
         {{"name", "TEXT PRIMARY KEY"},
          {"musclegroup", "TEXT"},
          {"primary_muscle", "TEXT"},
          {"secondary_muscle", "TEXT"},
          {"icon", "TEXT"},
          {"image", "TEXT"},
          {"video", "TEXT"},
          {"description", "TEXT"},
          {"skill_level", "TEXT"},
          {"id", "TEXT"}}},
        {"WORKOUT",
         {{"workout_id", "INTEGER PRIMARY KEY"},
          {"workout_name", "TEXT"},
          {"workout_exercise_name", "TEXT"},
          {"order_nr", "TEXT"},
          {"is_separator", "TEXT"},
          {"exercise_musclegroup", "TEXT"},
          {"target_set_nr", "TEXT"},
          {"target_reps_nr", "TEXT"},
          {"exercise_id", "TEXT"},
          {"workout_description", "TEXT"},
          {"last_weight", "TEXT"},
          {"last_reps", "TEXT"},
          {"last_note", "TEXT"},
          {"superset", "TEXT"},
          {"last_breaktimer", "text"}}},
        {"LOG",
         {{"log_id", "INTEGER PRIMARY KEY"},
          {"exercise_name", "TEXT"},
          {"workout_name", "TEXT"},
          {"set_nr", "TEXT"},
          {"weight", "TEXT"},
          {"reps", "TEXT"},
          {"notes", "TEXT"},
          {"date", "TEXT"},
          {"exercise_musclegroup", "TEXT"},
          {"exercise_id", "TEXT"},
          {"superset", "TEXT"},
          {"workout_time", "TEXT"},
          {"calories", "TEXT"}}},
        {"TRACKER",
         {{"tracker_id", "INTEGER PRIMARY KEY"},
          {"date", "TEXT"},
          {"weight", "TEXT"},
          {"height", "TEXT"},
          {"body_fat", "TEXT"},
          {"bmi", "TEXT"},
          {"lbm", "TEXT"},
          {"neck", "TEXT"},
          {"chest", "TEXT"},
          {"biceps_left", "TEXT"},
          {"biceps_right", "TEXT"},
          {"waist", "TEXT"},
          {"hips", "TEXT"},
          {"tighs_left", "TEXT"},
          {"tighs_right", "TEXT"},
          {"calves_left", "TEXT"},
          {"calves_right", "TEXT"}}},
        {"SETTINGS",
         {{"id", "integer primary key"},
          {"flag", "text"},
          {"value", "integer"},
          {"unit_converted", "INTEGER DEFAULT 0"}}},
    };
    const auto found = tables.find(table);
    // Returns nullptr for an unlisted table. The pointer into the static map stays valid for the
    // whole run.
    return found == tables.end() ? nullptr : &found->second;
}

const KVImportedSchema::Column* KVImportedSchema::knownColumn(const std::string& table,
                                                              const std::string& column) {
    const auto* columns = knownColumns(table);
    if (columns == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(columns->begin(), columns->end(),
                                    [&column](const Column& known) { return known.name == column; });
    return found == columns->end() ? nullptr : &*found;
}

std::optional<KVImportedSchema::Tables> KVImportedSchema::read(sqlite3* connection) {
    Tables tables;
    SQLiteStatement objects(connection, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    int result = objects.step();
    for (; result == SQLITE_ROW; result = objects.step()) {
        const std::string type = objects.textOrEmpty(0);
        const std::string table = upper(objects.textOrEmpty(2));
        // For an index, tbl_name is the owning table, so an automatic index on a listed table
        // passes. sqlite_sequence is not listed, so it refuses the file.
        if (knownColumns(table) == nullptr) {
            return std::nullopt;
        }
        if (type == "table") {
            const std::string sql = upper(objects.textOrEmpty(3));
            // "CREATE VIRTUAL TABLE" does not start with "CREATE TABLE", so virtual tables are
            // refused here. A table's own name must also equal its tbl_name.
            if (sql.rfind("CREATE TABLE", 0) != 0 || upper(objects.textOrEmpty(1)) != table) {
                return std::nullopt;
            }
            auto columns = columnsOf(connection, table);
            if (!columns) {
                return std::nullopt;
            }
            tables[table] = std::move(*columns);
        } else if (type != "index") {
            return std::nullopt;
        }
    }
    // A step that ends in an error rather than SQLITE_DONE also refuses the file.
    if (result != SQLITE_DONE) {
        return std::nullopt;
    }
    return tables;
}

// Refuses unknown, repeated and hidden (generated) columns.
std::optional<std::vector<std::string>> KVImportedSchema::columnsOf(sqlite3* connection,
                                                                    const std::string& table) {
    std::vector<std::string> columns;
    SQLiteStatement info(connection, "SELECT name, hidden FROM pragma_table_xinfo('" + table + "')");
    int result = info.step();
    for (; result == SQLITE_ROW; result = info.step()) {
        const std::string column = lower(info.textOrEmpty(0));
        // A nonzero hidden value marks a hidden or generated column. Names are lower-cased first,
        // so "Name" matches "name" and a second spelling of it counts as a repeat.
        if (info.intColumn(1) != 0 || knownColumn(table, column) == nullptr ||
            std::find(columns.begin(), columns.end(), column) != columns.end()) {
            return std::nullopt;
        }
        columns.push_back(column);
    }
    // A table whose columns could not be read to the end, or that has none, refuses the file.
    if (result != SQLITE_DONE || columns.empty()) {
        return std::nullopt;
    }
    return columns;
}

bool KVImportedSchema::copy(sqlite3* source, const Tables& tables, sqlite3* target) {
    // Tables are copied in the map's order (EXERCISE, LOG, SETTINGS, TRACKER, WORKOUT), and the
    // first failure stops the copy.
    for (const auto& [table, columns] : tables) {
        if (!copyTable(source, table, columns, target)) {
            return false;
        }
    }
    return true;
}

bool KVImportedSchema::copyTable(sqlite3* source, const std::string& table,
                                 const std::vector<std::string>& columns, sqlite3* target) {
    std::vector<std::string> definitions;
    std::vector<std::string> quoted;
    for (const auto& column : columns) {
        // columnsOf accepted only listed columns, so knownColumn is never null here.
        definitions.push_back("'" + column + "' " + knownColumn(table, column)->type);
        quoted.push_back("\"" + column + "\"");
    }
    // A plain CREATE TABLE fails on a table that already exists, which is why the target must be
    // empty.
    SQLiteStatement create(target, "CREATE TABLE '" + table + "' (" + joined(definitions, ", ") + ")");
    if (create.step() != SQLITE_DONE) {
        return false;
    }
    // Only the checked columns are read, in the same order as the insert's columns, so result
    // column i binds to placeholder i + 1.
    SQLiteStatement rows(source, "SELECT " + joined(quoted, ", ") + " FROM \"" + table + "\"");
    // The file's own definition may lack the key constraint, so two EXERCISE rows with the same
    // name can both be read. OR REPLACE lets the later one replace the earlier under the TEXT
    // PRIMARY KEY.
    SQLiteStatement insert(target, "INSERT OR REPLACE INTO '" + table + "' (" + joined(quoted, ", ") +
                                       ") VALUES (" +
                                       joined(std::vector<std::string>(columns.size(), "?"), ", ") + ")");
    int result = rows.step();
    for (; result == SQLITE_ROW; result = rows.step()) {
        for (int column = 0; column < rows.columnCount(); ++column) {
            if (!insert.bindValue(column + 1, rows.columnValue(column))) {
                return false;
            }
        }
        if (insert.step() != SQLITE_DONE) {
            return false;
        }
        // Reset so the statement can run for the next row, where every column is bound again.
        insert.reset();
    }
    // The loop stops at the first step that is not a row, and only SQLITE_DONE means every row was
    // copied.
    return result == SQLITE_DONE;
}
