/*
 * Keeps two boolean flags in the SETTINGS table, one row per flag holding the flag's text and an
 * integer value, and finds a flag's row by its rowid through a like match on the flag text. Each
 * read or write opens the default database, looks up the row id, then selects, updates or inserts,
 * closes the database, and copies the value into the cached member only when the statement
 * succeeded. makeFlagTable either creates the table when it has no columns or adds a flag or value
 * column an older table lacks; createTableIfNotExists runs it on the default database.
 */
#include "core/KVTableSettings.h"

#include <array>

#include "core/KVDatabase.h"

namespace {

// Index order here is the order columnNameAtIndex and columnTypeAtIndex report; index 0 is id,
// which makeFlagTable never adds to a table that exists.
constexpr std::array<const char*, 3> kColumnNames = {"id", "flag", "value"};
constexpr std::array<const char*, 3> kColumnTypes = {"integer primary key", "text", "integer"};

// An index outside 0 to 2, such as -1 or 3, gives nullopt instead of reading past the array.
std::optional<std::string> columnText(const std::array<const char*, 3>& texts, int index) {
    if (index < 0 || index >= static_cast<int>(texts.size())) {
        return std::nullopt;
    }
    return texts[static_cast<size_t>(index)];
}

}  // namespace

// Built once on the first call; the constructor is private, so this is the only instance.
KVTableSettings& KVTableSettings::defaultTable() {
    static KVTableSettings table;
    return table;
}

KVTableSettings::KVTableSettings() {
    setDataSource(this);
}

std::string KVTableSettings::tableName() {
    return "SETTINGS";
}

int KVTableSettings::numberOfColumns() {
    return static_cast<int>(kColumnNames.size());
}

std::optional<std::string> KVTableSettings::columnNameAtIndex(int index) {
    return columnText(kColumnNames, index);
}

std::optional<std::string> KVTableSettings::columnTypeAtIndex(int index) {
    return columnText(kColumnTypes, index);
}

// The database stays open across both the count and the run lambdas and is closed whatever
// makeFlagTable returns.
bool KVTableSettings::createTableIfNotExists() {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const bool made =
        makeFlagTable([&database](const std::string& query) { return database.runCountQueryChecked(query); },
                      [&database](const std::string& statement) { return database.runQuery(statement); });
    database.close();
    return made;
}

bool KVTableSettings::makeFlagTable(const Count& count, const Run& run) {
    const std::string columns = "SELECT count(*) FROM pragma_table_info('" + tableName() + "')";
    const auto found = count(columns);
    if (!found) {
        return false;
    }
    if (*found == 0) {
        return run(*prepareCreateTableQuery());
    }
    // Starts at 1 to skip id. For a table with one old column, the counts for flag and value are
    // both 0, so two ALTERs run in that order; a failed count or ALTER returns false at once,
    // leaving any column already added.
    for (std::size_t index = 1; index < kColumnNames.size(); ++index) {
        const std::string column = kColumnNames[index];
        // The lower(name) match also counts a column stored as, say, Flag as present.
        const auto present = count(columns + " WHERE lower(name) = '" + column + "'");
        if (!present || (*present == 0 && !run("ALTER TABLE " + tableName() + " ADD COLUMN " + column + " " +
                                               kColumnTypes[index]))) {
            return false;
        }
    }
    return true;
}

// The setter is passed so that a flag with no row gets a NO row written.
ReadResult<bool> KVTableSettings::readConverted() {
    return readFlag("converted", converted_, &KVTableSettings::setConverted);
}

ReadResult<bool> KVTableSettings::readImageOptimized() {
    return readFlag("imageOptimized", imageOptimized_, &KVTableSettings::setImageOptimized);
}

// A failed read gives NO here, while converted_ keeps its earlier value.
bool KVTableSettings::converted() {
    return readConverted().valueOr(false);
}

bool KVTableSettings::setConverted(bool converted) {
    return writeFlag("converted", converted, converted_);
}

bool KVTableSettings::imageOptimized() {
    return readImageOptimized().valueOr(false);
}

bool KVTableSettings::setImageOptimized(bool imageOptimized) {
    return writeFlag("imageOptimized", imageOptimized, imageOptimized_);
}

// Failure when the query fails; an empty optional when no row matches; otherwise the row id.
ReadResult<std::optional<std::int64_t>> KVTableSettings::rowIDOfFlag(const char* flag) {
    return KVDatabase::defaultDatabase().runIntegerSingleSelectionQueryChecked(
        "SELECT rowid FROM " + tableName() + " WHERE flag like '" + flag + "'");
}

ReadResult<bool> KVTableSettings::readFlag(const char* flag, bool& field,
                                           bool (KVTableSettings::*setter)(bool)) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto rowID = rowIDOfFlag(flag);
    ReadResult<bool> value = ReadResult<bool>::failure();
    // The lookup ran but found no row: the flag reads as NO and a NO row is inserted through the
    // setter, and the result is false whether or not that insert ran.
    if (rowID && !*rowID) {
        field = false;
        (this->*setter)(false);
        value = false;
    } else if (rowID) {
        value = database.runBoolSingleSelectionQueryChecked("SELECT value FROM " + tableName() +
                                                            " WHERE rowid=" + std::to_string(**rowID));
    }
    database.close();
    if (value) {
        field = *value;
    }
    return value;
}

bool KVTableSettings::writeFlag(const char* flag, bool value, bool& field) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto rowID = rowIDOfFlag(flag);
    // Stored as the integer 1 or 0, which the bool read turns back into the flag.
    const std::string number = value ? "1" : "0";
    // A lookup that failed must not add a second row for a flag that has one.
    const bool written =
        rowID && (*rowID ? database.runQuery("UPDATE " + tableName() + " SET value=" + number +
                                             " WHERE rowid=" + std::to_string(**rowID))
                         : database.runQuery("INSERT INTO " + tableName() + " (flag, value) VALUES ('" +
                                             flag + "', " + number + ")"));
    database.close();
    // The cache changes only after a statement ran, so a failed write leaves the old value
    // readable.
    if (written) {
        field = value;
    }
    return written;
}
