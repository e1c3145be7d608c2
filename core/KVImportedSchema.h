#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KVTableLayout.h"
#include "core/SQLiteConnection.h"

// A database file from outside (handed over by another edition, or restored from the cloud
// backup), read with its schema distrusted. Only the program's own tables are taken (EXERCISE,
// WORKOUT, LOG, TRACKER, SETTINGS), each with columns that a version of the program created, plus
// their indexes. The file is refused when it is damaged, lacks EXERCISE, WORKOUT or LOG, carries a
// user_version newer than the program's, or holds a trigger, a view, a virtual table, any other
// table (SQLite's own tables aside) or column, or a generated column; when a table lacks its key
// column; and when a value is longer than a text field takes (platform::TypedText) or, for a
// picture, than the program ever stores. An accepted file's rows are copied into a fresh file
// with the program's own column definitions, so nothing of its schema (constraints, defaults,
// indexes) comes along, and the copy is brought to today's tables (KVTableLayout) before it is
// used, whichever version wrote the file.
class KVImportedSchema {
public:
    enum class Refusal {
        Unreadable,
        NewerVersion,
        Trigger,
        View,
        UnknownTable,
        UnknownColumn,
        MissingKey,
        TextTooLong,
        PictureTooLarge
    };

    // The user_version of every file the program writes: it never sets one.
    static constexpr int kSchemaVersion = 0;

    // Opens the file read-only and judges it; the file is closed again with this object.
    explicit KVImportedSchema(const std::filesystem::path& file);

    // Why the file is refused; nullopt when it is taken.
    const std::optional<Refusal>& refusal() const { return refusal_; }
    // Work that completes the copy inside its transaction, once the tables have today's columns:
    // meanwhile every connection opened on this thread to standsFor (the database in use) uses the
    // copy's. Its failure leaves the copy unmade.
    struct Completion {
        std::filesystem::path standsFor;
        std::function<bool()> work;
    };

    // Creates the tables of an accepted file in the new, empty file, copies every row, brings the
    // tables to today's columns (a calories column added as told) and runs the completion in the same
    // transaction, and flushes the file to the disk; false on any failure.
    bool copyTo(const std::filesystem::path& fresh, KVTableLayout::NewCalories newCalories,
                const std::optional<Completion>& completion = {}) const;
    // Whether the file's EXERCISE has its number (`id`); before it, the name was the key.
    bool exercisesNumbered() const;

    // The reason as the person reads it (string table "UI").
    static std::string reason(Refusal refusal);

private:
    // Table name (upper case) → the file's columns of it, in the file's order (lower case).
    using Tables = std::map<std::string, std::vector<std::string>>;

    std::optional<Refusal> judge();
    std::optional<Refusal> readObjects();
    std::optional<Refusal> checkKeysAndSizes() const;
    std::optional<Refusal> oversized(const std::string& table, const std::vector<std::string>& columns) const;
    std::optional<Refusal> readTable(const std::string& table, const std::string& name,
                                     const std::string& sql);
    static const KVTableLayout::Column* knownColumn(const std::string& table, const std::string& column);
    std::optional<std::vector<std::string>> columnsOf(const std::string& table) const;
    bool copyTable(const std::string& table, const std::vector<std::string>& columns, sqlite3* target) const;

    SQLiteConnection source_;
    Tables tables_;
    std::optional<Refusal> refusal_;
};
