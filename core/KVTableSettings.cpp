#include "core/KVTableSettings.h"

#include <array>

#include "core/KVDatabase.h"

namespace {

constexpr std::array<const char*, 3> kColumnNames = {"id", "flag", "value"};
constexpr std::array<const char*, 3> kColumnTypes = {"integer primary key", "text", "integer"};

std::optional<std::string> columnText(const std::array<const char*, 3>& texts, int index) {
    if (index < 0 || index >= static_cast<int>(texts.size())) {
        return std::nullopt;
    }
    return texts[static_cast<size_t>(index)];
}

}  // namespace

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

bool KVTableSettings::converted() {
    return readFlag("converted", converted_, &KVTableSettings::setConverted);
}

bool KVTableSettings::setConverted(bool converted) {
    return writeFlag("converted", converted, converted_);
}

bool KVTableSettings::imageOptimized() {
    return readFlag("imageOptimized", imageOptimized_, &KVTableSettings::setImageOptimized);
}

bool KVTableSettings::setImageOptimized(bool imageOptimized) {
    return writeFlag("imageOptimized", imageOptimized, imageOptimized_);
}

std::int64_t KVTableSettings::rowIDOfFlag(const char* flag) {
    return KVDatabase::defaultDatabase().runIntegerSingleSelectionQuery("SELECT id FROM " + tableName() +
                                                                        " WHERE flag like '" + flag + "'");
}

bool KVTableSettings::readFlag(const char* flag, bool& field, bool (KVTableSettings::*setter)(bool)) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const std::int64_t rowID = rowIDOfFlag(flag);
    if (rowID == KVDatabase::kNotFound) {
        field = false;
        (this->*setter)(false);
    } else {
        field = database.runBoolSingleSelectionQuery("SELECT value FROM " + tableName() +
                                                     " WHERE id=" + std::to_string(rowID));
    }
    database.close();
    return field;
}

bool KVTableSettings::writeFlag(const char* flag, bool value, bool& field) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const std::int64_t rowID = rowIDOfFlag(flag);
    const std::string number = value ? "1" : "0";
    const bool written = rowID == KVDatabase::kNotFound
                             ? database.runQuery("INSERT INTO " + tableName() + " (flag, value) VALUES ('" +
                                                 flag + "', " + number + ")")
                             : database.runQuery("UPDATE " + tableName() + " SET value=" + number +
                                                 " WHERE id=" + std::to_string(rowID));
    database.close();
    if (written) {
        field = value;
    }
    return written;
}
