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

void KVTableSettings::setConverted(bool converted) {
    converted_ = converted;
    writeFlag("converted", converted);
}

bool KVTableSettings::imageOptimized() {
    return readFlag("imageOptimized", imageOptimized_, &KVTableSettings::setImageOptimized);
}

void KVTableSettings::setImageOptimized(bool imageOptimized) {
    imageOptimized_ = imageOptimized;
    writeFlag("imageOptimized", imageOptimized);
}

std::int64_t KVTableSettings::rowIDOfFlag(const char* flag) {
    return KVDatabase::defaultDatabase().runIntegerSingleSelectionQuery("SELECT id FROM " + tableName() +
                                                                        " WHERE flag like '" + flag + "'");
}

bool KVTableSettings::readFlag(const char* flag, bool& field, void (KVTableSettings::*setter)(bool)) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const std::int64_t rowID = rowIDOfFlag(flag);
    if (rowID == KVDatabase::kNotFound) {
        (this->*setter)(false);
    } else {
        field = database.runBoolSingleSelectionQuery("SELECT value FROM " + tableName() +
                                                     " WHERE id=" + std::to_string(rowID));
    }
    database.close();
    return field;
}

void KVTableSettings::writeFlag(const char* flag, bool value) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const std::int64_t rowID = rowIDOfFlag(flag);
    const std::string number = value ? "1" : "0";
    if (rowID == KVDatabase::kNotFound) {
        database.runQuery("INSERT INTO " + tableName() + " (flag, value) VALUES ('" + flag + "', " + number +
                          ")");
    } else {
        database.runQuery("UPDATE " + tableName() + " SET value=" + number +
                          " WHERE id=" + std::to_string(rowID));
    }
    database.close();
}
