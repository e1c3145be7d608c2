/*
 * Reads the LOG and TRACKER rows through selects built from the columns each table actually has,
 * then turns each numeric text into an update statement that writes its converted value. Values
 * are read and compared as normalized text: a stored value must parse wholly as a finite number,
 * and its converted value must parse as one above 0, before an update is built. Every statement
 * runs through run(), which only records failure. The TRACKER updates are also kept in
 * trackerStatements_ and go to the connectivity service once convert() has committed.
 */
#include "settings/VXConvertDatabase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "core/SQLiteStatement.h"
#include "core/VXConvertUnitUtility.h"

namespace {

std::optional<std::string> normalizedColumn(const SQLiteStatement& statement, int column) {
    const auto text = statement.textColumn(column);
    // A NULL column, including a NULL put in for a missing column, gives no value rather than an
    // empty text.
    return text ? std::optional(KVStyle::normalizeValue(*text)) : std::nullopt;
}

// The number a whole text holds; none for an empty text, trailing words or a non-finite value.
std::optional<double> numberIn(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double number = std::strtod(text->c_str(), &end);
    // strtod must consume the whole text: "12kg" stops at 'k' and gives none, and "1e400"
    // overflows to infinity and is rejected by the finiteness check.
    if (end != text->c_str() + text->size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// The text a text column keeps of a bare number: at most 15 significant digits, never without a
// fraction ("16.09344", "10.0", "1.0e+20").
std::string columnTextOfNumber(double number) {
    // 32 bytes hold the longest 15-digit general form, e.g. "-1.23456789012345e-308" at 22
    // characters.
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::general, 15);
    std::string text(buffer.data(), result.ptr);
    if (text.find('.') == std::string::npos) {
        // The fraction goes before the exponent, or at the end when there is none: 10 gives "10"
        // and then "10.0"; 1e20 gives "1e+20" and then "1.0e+20".
        text.insert(std::min(text.find('e'), text.size()), ".0");
    }
    return text;
}

std::optional<std::string> converted(const std::optional<std::string>& value,
                                     std::optional<std::string> (*conversion)(const std::string&)) {
    return value ? conversion(*value) : std::nullopt;
}

}  // namespace

VXConvertDatabase& VXConvertDatabase::defaultDatabase() {
    // Built on the first call and shared afterwards; the constructor is private, so this is the
    // only instance.
    static VXConvertDatabase database;
    return database;
}

std::filesystem::path VXConvertDatabase::databasePath() {
    return KVDatabase::databasePath();
}

void VXConvertDatabase::openDatabase() {
    // Opens read-write without the create flag, so a missing database file is not created and
    // later reads fail.
    connection_.open(databasePath(), SQLITE_OPEN_READWRITE);
}

void VXConvertDatabase::closeDatabase() {
    connection_.close();
}

ReadResult<long> VXConvertDatabase::count(const std::string& sql) {
    const auto counted = SQLiteStatement::checkedFirstRow(
        connection_.handle(), sql, [](const SQLiteStatement& row) { return long(row.intColumn(0)); });
    if (counted.failed()) {
        return ReadResult<long>::failure();
    }
    // A query that succeeds but returns no row counts as 0, which is distinct from a failure.
    return counted->value_or(0);
}

long VXConvertDatabase::countLogOperations() {
    // Both single-table counts fold a failure into 0.
    return count("select count() from LOG").valueOr(0);
}

long VXConvertDatabase::countTrackerOperations() {
    return count("select count() from TRACKER").valueOr(0);
}

ReadResult<long> VXConvertDatabase::countConvertOperationsChecked() {
    const auto logs = count("select count() from LOG");
    if (!logs) {
        return ReadResult<long>::failure();
    }
    const auto trackers = count("select count() from TRACKER");
    if (!trackers) {
        return ReadResult<long>::failure();
    }
    return *logs + *trackers;
}

long VXConvertDatabase::countConvertOperations() {
    return countConvertOperationsChecked().valueOr(0);
}

ReadResult<std::string> VXConvertDatabase::selectOfPresentColumns(const std::string& table,
                                                                  const std::vector<std::string>& columns) {
    // lower(name) makes the table's column names lowercase, so the requested names must be written
    // in lowercase to match.
    const auto present = SQLiteStatement::checkedRows(
        connection_.handle(), "select lower(name) from pragma_table_info('" + table + "')",
        [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    if (!present) {
        return ReadResult<std::string>::failure();
    }
    std::string select;
    for (const auto& column : columns) {
        const bool there = std::find(present->begin(), present->end(), column) != present->end();
        // Each requested column keeps its position: a TRACKER with only tracker_id and weight
        // gives "select tracker_id, NULL, weight, NULL, …", so the row readers can index columns
        // by position.
        select += (select.empty() ? "select " : ", ") + (there ? column : "NULL");
    }
    return select + " from " + table;
}

ReadResult<std::vector<LogModel>> VXConvertDatabase::searchLogChecked() {
    const auto select =
        selectOfPresentColumns("LOG", {"log_id", "exercise_musclegroup", "weight", "calories"});
    if (!select) {
        return ReadResult<std::vector<LogModel>>::failure();
    }
    return SQLiteStatement::checkedRows(connection_.handle(), *select, [](const SQLiteStatement& row) {
        LogModel log;
        // Columns are read by their position in the select above: 0 id, 1 group, 2 weight, 3
        // calories. The muscle group is kept as stored, without normalization.
        log.log_id = std::to_string(row.intColumn(0));
        log.exercise_musclegroup = row.textColumn(1);
        log.weight = normalizedColumn(row, 2);
        log.calories = normalizedColumn(row, 3);
        return log;
    });
}

std::vector<LogModel> VXConvertDatabase::searchLog() {
    // A failed read returns an empty list, the same as an empty table.
    return searchLogChecked().valueOr({});
}

ReadResult<std::vector<TrackerModel>> VXConvertDatabase::searchTrackerChecked() {
    const auto select = selectOfPresentColumns(
        "TRACKER", {"tracker_id", "height", "weight", "neck", "chest", "waist", "hips", "biceps_left",
                    "biceps_right", "tighs_left", "tighs_right", "calves_left", "calves_right"});
    if (!select) {
        return ReadResult<std::vector<TrackerModel>>::failure();
    }
    return SQLiteStatement::checkedRows(connection_.handle(), *select, [](const SQLiteStatement& row) {
        TrackerModel tracker;
        tracker.tracker_id = std::to_string(row.intColumn(0));
        // The order must match columns 1 to 12 of the select; the table spells the thigh columns
        // "tighs_*", while the model fields are spelled thighs_*.
        std::optional<std::string>* fields[] = {
            &tracker.height,      &tracker.weight,       &tracker.neck,        &tracker.chest,
            &tracker.waist,       &tracker.hips,         &tracker.biceps_left, &tracker.biceps_right,
            &tracker.thighs_left, &tracker.thighs_right, &tracker.calves_left, &tracker.calves_right};
        for (int column = 1; column <= 12; ++column) {
            *fields[column - 1] = normalizedColumn(row, column);
        }
        return tracker;
    });
}

std::vector<TrackerModel> VXConvertDatabase::searchTracker() {
    return searchTrackerChecked().valueOr({});
}

bool VXConvertDatabase::convert(const Progress& progress) {
    // Cleared before the transaction, so only this pass's statements can reach the watch.
    trackerStatements_.clear();
    const bool committed = connection_.inTransaction([&] {
        failed_ = false;
        const auto logs = searchLogChecked();
        const auto trackers = searchTrackerChecked();
        if (!logs || !trackers) {
            return false;
        }
        // With no rows, total is 0, but neither loop runs, so nothing divides by it. Otherwise the
        // last progress call reports exactly 1.
        const double total = double(logs->size() + trackers->size());
        double done = 0;
        for (const auto& log : *logs) {
            convertLogObject(log);
            progress(++done / total);
        }
        for (const auto& tracker : *trackers) {
            convertTrackerObject(tracker);
            progress(++done / total);
        }
        // Deleting before inserting leaves a single 'converted' row however many an earlier pass
        // left.
        run("DELETE FROM SETTINGS WHERE flag like 'converted'");
        run("INSERT INTO SETTINGS (flag, value) VALUES ('converted', 1)");
        // A failed update does not stop the pass; the remaining rows are still processed, but the
        // lambda returns false.
        return !failed_;
    });
    if (!committed) {
        return false;
    }
    for (const auto& statement : trackerStatements_) {
        // Only statements from a pass that committed are handed on, each with no second argument.
        KVConnectivityService::defaultService().needExportQuery(statement, std::nullopt);
    }
    return true;
}

void VXConvertDatabase::run(const std::string& statement) {
    // Any result other than SQLITE_DONE counts as a failure.
    if (connection_.run(statement) != SQLITE_DONE) {
        failed_ = true;
    }
}

void VXConvertDatabase::convertLogObject(const LogModel& log) {
    const auto id = log.log_id.value_or("");
    const auto group = log.exercise_musclegroup.value_or("");
    // The weight is converted together with the exercise's muscle group, or an empty text when the
    // row has none.
    updateLogWithLogID(id, log.weight,
                       log.weight
                           ? VXConvertUnitUtility::convertWeightOrDistanceValueToDatabase(*log.weight, group)
                           : std::nullopt,
                       "weight");
    updateLogWithLogID(id, log.calories,
                       converted(log.calories, &VXConvertUnitUtility::convertCaloriesValueToDatabase),
                       "calories");
}

void VXConvertDatabase::convertTrackerObject(const TrackerModel& tracker) {
    const auto id = tracker.tracker_id.value_or("");
    const auto height = &VXConvertUnitUtility::convertHeightValueToDatabase;
    const auto weight = &VXConvertUnitUtility::convertWeightValueToDatabase;
    const std::pair<const std::optional<std::string>*, const char*> columns[] = {
        {&tracker.height, "height"},
        {&tracker.weight, "weight"},
        {&tracker.neck, "neck"},
        {&tracker.chest, "chest"},
        {&tracker.waist, "waist"},
        {&tracker.hips, "hips"},
        {&tracker.biceps_left, "biceps_left"},
        {&tracker.biceps_right, "biceps_right"},
        {&tracker.thighs_left, "tighs_left"},
        {&tracker.thighs_right, "tighs_right"},
        {&tracker.calves_left, "calves_left"},
        {&tracker.calves_right, "calves_right"}};
    for (const auto& [value, column] : columns) {
        // Only the weight column uses the weight conversion; the eleven body measurements all use
        // the height conversion.
        const auto conversion = std::string(column) == "weight" ? weight : height;
        updateTrackerWithTrackerID(id, *value, converted(*value, conversion), column);
    }
}

std::optional<std::string> VXConvertDatabase::updateStatement(
    const std::string& table, const std::string& idColumn, const std::string& id,
    const std::optional<std::string>& stored, const std::optional<std::string>& convertedValue,
    const std::string& columnName) {
    const auto number = numberIn(convertedValue);
    // Example: stored "10" with a converted value of "0" or "abc" gives no statement, and a stored
    // value of "" or "n/a" gives none whatever the conversion returns.
    if (!numberIn(stored) || !number || *number <= 0) {
        return std::nullopt;
    }
    // A value in the stored unit comes back as it was read and is written back unchanged.
    const std::string text = *convertedValue == *stored ? *convertedValue : columnTextOfNumber(*number);
    return "update " + table + " set " + columnName + "='" + KVStyle::normalizeString(text) + "' where " +
           idColumn + "=" + id;
}

void VXConvertDatabase::updateLogWithLogID(const std::string& logID, const std::optional<std::string>& stored,
                                           const std::optional<std::string>& value,
                                           const std::string& columnName) {
    // When there is no statement, the row is left as it was, and the pass is not marked failed.
    if (const auto statement = updateStatement("LOG", "log_id", logID, stored, value, columnName)) {
        run(*statement);
    }
}

void VXConvertDatabase::updateTrackerWithTrackerID(const std::string& trackerID,
                                                   const std::optional<std::string>& stored,
                                                   const std::optional<std::string>& value,
                                                   const std::string& columnName) {
    if (const auto statement =
            updateStatement("TRACKER", "tracker_id", trackerID, stored, value, columnName)) {
        run(*statement);
        // The statement is kept even if running it failed. A failure stops the pass from
        // committing, and then nothing kept is sent.
        trackerStatements_.push_back(*statement);
    }
}
