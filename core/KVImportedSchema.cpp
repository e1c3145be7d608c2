/*
 * Decides whether a database file may be imported and, if it may, copies it into a fresh file. The
 * constructor opens the file read-only with defensive settings and records in refusal_ the first
 * reason to refuse it. The checks run in this order: integrity and shared tables, then a
 * user_version no newer than kSchemaVersion, then sqlite_master holding only known tables and
 * their indexes with no trigger or view. After that come every column known, not hidden and not
 * repeated, every key column present, and no value too long. readTable fills tables_ with the
 * accepted columns, which copyTo later recreates inside one transaction on the fresh file.
 */
#include "core/KVImportedSchema.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/DatabaseFileCheck.h"
#include "core/KVImageUtility.h"
#include "core/KVTableLayout.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/ui/TypedText.h"

namespace {

// The cast to unsigned char keeps bytes above 127 valid arguments for toupper; lower does the same
// for tolower.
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

std::string commaSeparated(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

}  // namespace

// Returns nullptr when KVTableLayout knows no such table or the table has no column of exactly
// that name. This file always passes column names lower-cased and table names upper-cased.
const KVTableLayout::Column* KVImportedSchema::knownColumn(const std::string& table,
                                                           const std::string& column) {
    const auto* columns = KVTableLayout::columnsOf(table);
    if (columns == nullptr) {
        return nullptr;
    }
    const auto found =
        std::find_if(columns->begin(), columns->end(),
                     [&column](const KVTableLayout::Column& known) { return known.name == column; });
    return found == columns->end() ? nullptr : &*found;
}

KVImportedSchema::KVImportedSchema(const std::filesystem::path& file) {
    // The file check comes first, so a missing path or a directory is refused as Unreadable
    // without being opened.
    const bool opened = std::filesystem::is_regular_file(file) && source_.open(file, SQLITE_OPEN_READONLY);
    if (opened) {
        // No function of the distrusted schema may have effects.
        sqlite3_db_config(source_.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(source_.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    // refusal_ is set only here; copyTo does nothing while it holds a value.
    refusal_ = opened ? judge() : Refusal::Unreadable;
}

std::optional<KVImportedSchema::Refusal> KVImportedSchema::judge() {
    if (!DatabaseFileCheck::passesQuickCheck(source_.handle()) ||
        !DatabaseFileCheck::hasSharedTables(source_.handle())) {
        return Refusal::Unreadable;
    }
    // No row and a failed read both give an empty result, and the file is then refused as
    // Unreadable.
    const auto version = SQLiteStatement::readFirstRow(
        source_.handle(), "PRAGMA user_version", [](const SQLiteStatement& row) { return row.intColumn(0); });
    if (!version) {
        return Refusal::Unreadable;
    }
    // Versions equal to or older than kSchemaVersion go on to the structural checks.
    if (*version > kSchemaVersion) {
        return Refusal::NewerVersion;
    }
    auto refusal = readObjects();
    // readObjects runs first because checkKeysAndSizes walks the tables_ it fills; a refusal from
    // readObjects skips the key and size checks.
    return refusal ? refusal : checkKeysAndSizes();
}

std::optional<KVImportedSchema::Refusal> KVImportedSchema::checkKeysAndSizes() const {
    for (const auto& [table, columns] : tables_) {
        // The dereference holds because readObjects stores only tables that KVTableLayout knows.
        // Any column whose known type contains PRIMARY KEY, such as EXERCISE's name, must be among
        // the file's columns.
        for (const auto& known : *KVTableLayout::columnsOf(table)) {
            if (upper(known.type).find("PRIMARY KEY") != std::string::npos &&
                std::find(columns.begin(), columns.end(), known.name) == columns.end()) {
                return Refusal::MissingKey;
            }
        }
    }
    // Sizes are queried only after every table has its keys, so a file that lacks a key is
    // reported as MissingKey even if it also holds a long value.
    for (const auto& [table, columns] : tables_) {
        if (auto refusal = oversized(table, columns)) {
            return refusal;
        }
    }
    return std::nullopt;
}

// A value longer than a text field takes, or a picture longer than the program stores.
std::optional<KVImportedSchema::Refusal> KVImportedSchema::oversized(
    const std::string& table, const std::vector<std::string>& columns) const {
    std::vector<std::string> texts;
    std::vector<std::string> pictures;
    for (const auto& column : columns) {
        // Only EXERCISE's image and icon take the picture limit; every other column, including
        // EXERCISE's name, is held to TypedText::maximumCharacters. For example, the columns name
        // and image give one text condition and one picture condition.
        const bool picture = table == "EXERCISE" && (column == "image" || column == "icon");
        (picture ? pictures : texts)
            .push_back("length(\"" + column + "\") > " +
                       std::to_string(picture ? KVImageUtility::kLargestStoredPictureText
                                              : platform::TypedText::maximumCharacters));
    }
    // Each group runs as one EXISTS query over its OR-ed conditions, texts before pictures, so a
    // file with both faults reports TextTooLong.
    for (const auto& [conditions, refusal] :
         {std::pair{texts, Refusal::TextTooLong}, std::pair{pictures, Refusal::PictureTooLarge}}) {
        if (conditions.empty()) {
            continue;
        }
        std::string either;
        for (const auto& condition : conditions) {
            either += (either.empty() ? "" : " OR ") + condition;
        }
        const auto found = SQLiteStatement::readFirstRow(
            source_.handle(), "SELECT EXISTS (SELECT 1 FROM \"" + table + "\" WHERE " + either + ")",
            [](const SQLiteStatement& row) { return row.intColumn(0) != 0; });
        // A failed query gives Unreadable; a matching row gives that group's refusal.
        if (!found || *found) {
            return found ? refusal : Refusal::Unreadable;
        }
    }
    return std::nullopt;
}

std::optional<KVImportedSchema::Refusal> KVImportedSchema::readObjects() {
    SQLiteStatement objects(source_.handle(), "SELECT type, name, tbl_name, sql FROM sqlite_master");
    int result = objects.step();
    for (; result == SQLITE_ROW; result = objects.step()) {
        const std::string type = objects.textOrEmpty(0);
        // The first trigger or view refuses the file at once.
        if (type == "trigger") {
            return Refusal::Trigger;
        }
        if (type == "view") {
            return Refusal::View;
        }
        // SQLite keeps its own tables (ANALYZE's statistics, AUTOINCREMENT's counters) in any file;
        // they hold none of the person's data and are not copied.
        if (type == "table" && lower(objects.textOrEmpty(1)).starts_with("sqlite_")) {
            continue;
        }
        // tbl_name is upper-cased so that tables match their known names in any case. An index
        // passes when its table is known, but it is never copied, since only tables reach
        // readTable.
        const std::string table = upper(objects.textOrEmpty(2));
        if (KVTableLayout::columnsOf(table) == nullptr || (type != "table" && type != "index")) {
            return Refusal::UnknownTable;
        }
        if (type == "table") {
            if (auto refusal =
                    readTable(table, upper(objects.textOrEmpty(1)), upper(objects.textOrEmpty(3)))) {
                return refusal;
            }
        }
    }
    // The loop also ends on an error; only SQLITE_DONE means every object was read.
    return result == SQLITE_DONE ? std::nullopt : std::optional(Refusal::Unreadable);
}

// A virtual table is no table of the program's, whatever its name.
std::optional<KVImportedSchema::Refusal> KVImportedSchema::readTable(const std::string& table,
                                                                     const std::string& name,
                                                                     const std::string& sql) {
    // The upper-cased sql must start with CREATE TABLE, which turns away CREATE VIRTUAL TABLE, and
    // the object's name must equal its tbl_name.
    if (sql.rfind("CREATE TABLE", 0) != 0 || name != table) {
        return Refusal::UnknownTable;
    }
    auto columns = columnsOf(table);
    if (!columns) {
        return Refusal::UnknownColumn;
    }
    tables_[table] = std::move(*columns);
    return std::nullopt;
}

// Refuses unknown, repeated and hidden (generated) columns.
std::optional<std::vector<std::string>> KVImportedSchema::columnsOf(const std::string& table) const {
    std::vector<std::string> columns;
    // table_xinfo also lists hidden columns, which plain table_info leaves out. The table name
    // inside the quotes is one that KVTableLayout knows.
    SQLiteStatement info(source_.handle(), "SELECT name, hidden FROM pragma_table_xinfo('" + table + "')");
    int result = info.step();
    for (; result == SQLITE_ROW; result = info.step()) {
        // Names are lower-cased so that "Name" and "name" count as one column, and the second of
        // them is caught as repeated. hidden is nonzero for generated columns.
        const std::string column = lower(info.textOrEmpty(0));
        if (info.intColumn(1) != 0 || knownColumn(table, column) == nullptr ||
            std::find(columns.begin(), columns.end(), column) != columns.end()) {
            return std::nullopt;
        }
        columns.push_back(column);
    }
    // A table with no columns is refused in the same way as one with an unknown column.
    if (result != SQLITE_DONE || columns.empty()) {
        return std::nullopt;
    }
    return columns;
}

bool KVImportedSchema::copyTo(const std::filesystem::path& fresh, KVTableLayout::NewCalories newCalories,
                              const std::optional<Completion>& completion) const {
    if (refusal_) {
        return false;
    }
    bool copied = false;
    {
        SQLiteConnection target;
        // The lambda returns false at the first failure, and copied takes inTransaction's result.
        copied = target.open(fresh) && target.inTransaction([&] {
            const auto copyOf = [this, &target](const auto& table) {
                return copyTable(table.first, table.second, target.handle());
            };
            // all_of stops at the first table that fails to copy; once all are copied, they are
            // brought to the current columns with newCalories.
            if (!std::all_of(tables_.begin(), tables_.end(), copyOf) ||
                !KVTableLayout(target).bringToCurrentColumns(newCalories)) {
                return false;
            }
            if (!completion) {
                return true;
            }
            // completion->work runs while shared, built from completion->standsFor and target, is
            // alive.
            const SQLiteConnection::SharedOnThisThread shared(completion->standsFor, target);
            return completion->work();
        });
    }
    // The file is flushed only when the copy went through.
    return copied && platform::FileContents::flush(fresh);
}

bool KVImportedSchema::exercisesNumbered() const {
    const auto exercise = tables_.find("EXERCISE");
    // Column names were lower-cased, so an ID column in any case counts; a file without EXERCISE
    // gives false.
    return exercise != tables_.end() &&
           std::find(exercise->second.begin(), exercise->second.end(), "id") != exercise->second.end();
}

bool KVImportedSchema::copyTable(const std::string& table, const std::vector<std::string>& columns,
                                 sqlite3* target) const {
    std::vector<std::string> definitions;
    std::vector<std::string> quoted;
    for (const auto& column : columns) {
        // Types come from the program's layout, not the file's sql. knownColumn cannot be null
        // here because columnsOf accepted only known columns, and columns the file lacks are not
        // created here.
        definitions.push_back("'" + column + "' " + knownColumn(table, column)->type);
        quoted.push_back("\"" + column + "\"");
    }
    SQLiteStatement create(target, "CREATE TABLE '" + table + "' (" + commaSeparated(definitions) + ")");
    if (create.step() != SQLITE_DONE) {
        return false;
    }
    SQLiteStatement rows(source_.handle(), "SELECT " + commaSeparated(quoted) + " FROM \"" + table + "\"");
    // The fresh table takes the layout's PRIMARY KEY, which the source need not have declared, so
    // among source rows that share a key, OR REPLACE keeps the last one read.
    SQLiteStatement insert(target, "INSERT OR REPLACE INTO '" + table + "' (" + commaSeparated(quoted) +
                                       ") VALUES (" +
                                       commaSeparated(std::vector<std::string>(columns.size(), "?")) + ")");
    int result = rows.step();
    for (; result == SQLITE_ROW; result = rows.step()) {
        // Each value is bound with its own type, at parameter column + 1.
        for (int column = 0; column < rows.columnCount(); ++column) {
            if (!insert.bindValue(column + 1, rows.columnValue(column))) {
                return false;
            }
        }
        if (insert.step() != SQLITE_DONE) {
            return false;
        }
        // reset lets the insert be bound again for the next row.
        insert.reset();
    }
    // Only SQLITE_DONE means every source row was read.
    return result == SQLITE_DONE;
}

std::string KVImportedSchema::reason(Refusal refusal) {
    switch (refusal) {
        case Refusal::Unreadable:
            return platform::LocalizedUI("RefusedUnreadable",
                                         "The file is damaged or not a Kelvaro database.");
        case Refusal::NewerVersion:
            return platform::LocalizedUI("RefusedNewerVersion",
                                         "The file comes from a newer version of Kelvaro.");
        case Refusal::Trigger:
            return platform::LocalizedUI("RefusedTrigger", "The file holds a trigger that changes data.");
        case Refusal::View:
            return platform::LocalizedUI("RefusedView", "The file holds a view, which Kelvaro does not use.");
        case Refusal::UnknownTable:
            return platform::LocalizedUI("RefusedUnknownTable",
                                         "The file holds a table Kelvaro does not know.");
        case Refusal::UnknownColumn:
            return platform::LocalizedUI("RefusedUnknownColumn",
                                         "The file holds a column Kelvaro does not know.");
        case Refusal::MissingKey:
            return platform::LocalizedUI("RefusedMissingKey", "A table of the file lacks its key column.");
        case Refusal::TextTooLong:
            return platform::LocalizedUI("RefusedTextTooLong",
                                         "The file holds a name or note longer than Kelvaro takes.");
        case Refusal::PictureTooLarge:
            return platform::LocalizedUI("RefusedPictureTooLarge",
                                         "The file holds a picture larger than Kelvaro stores.");
    }
    // Reached only for a value outside the enumeration, and gives the empty text.
    return {};
}
