#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ReadResult.h"

class KVTrackerRow;
class SQLiteConnection;

// One stored value of a body-value history: its row, its day and its value in the shown unit, and
// the row's date and value as stored.
struct TrackerHistoryRow {
    std::string trackerId;
    std::string dayKey;
    std::string value;
    std::string storedDate{};
    std::string storedValue{};
};

// The body values kept in TRACKER: one row per saved value with its date and one filled column.
// Holds the statements, the unit rules (weight in kilograms, lengths in centimetres, body fat in
// percent, the profile name as text) and the two read forms the body screens share.
class BodyTracker {
public:
    static constexpr const char* kNewDataNotification = "TrackerNewDataEntered";
    // The columns of the newest-value list, in its order.
    static const std::array<const char*, 14>& newestValueColumns();
    // The ten girth columns, neck to calves_right.
    static bool isGirthColumn(const std::string& column);
    // A column this subsystem writes or reads (every TRACKER value column but bmi).
    static bool isValueColumn(const std::string& column);

    // The statements; values go in as given (already quote-doubled by storedValue).
    static std::string insertStatement(const std::string& column, const std::string& date,
                                       const std::string& value);
    // The row of a typed value (storedValue) at the date given.
    static KVTrackerRow storedRow(const std::string& column, const std::string& date,
                                  const std::string& typed, bool convertsOnWrite);
    static std::string newestValueStatement(const std::string& column);
    static std::string historyStatement(const std::string& column);
    static std::string clearStatement(const std::string& column, const std::string& trackerId);
    // Finds the row of the value while it holds the value read: SQLite gives a new row the id of the
    // newest row once that one is deleted.
    static std::string sameValue(const std::string& column, const TrackerHistoryRow& row);

    // A typed value as it goes into the insert: the name only quote-doubled, numbers with a
    // decimal point and, where convertsOnWrite, in the stored unit.
    static std::string storedValue(const std::string& column, const std::string& typed, bool convertsOnWrite);
    // A stored value in the shown unit (weight and the lengths converted; others unchanged).
    static std::string shownValue(const std::string& column, const std::string& stored);
    // The unit text shown after a value of the column: the weight or height unit's "UI" text,
    // "%" for body fat.
    static std::string unitText(const std::string& column);
    // The group key of the unit a column is shown in: "UnitWeight" for the weight, "UnitHeight"
    // for the height and the girths; none for the others.
    static std::optional<std::string> unitKey(const std::string& column);
    // A value of a weight or length column moved from one named unit into another ("%f"); none
    // when either names no unit of the column's kind.
    static std::optional<std::string> valueInUnit(const std::string& column, const std::string& value,
                                                  const std::string& fromUnit, const std::string& toUnit);

    // The fourteen newest values in the shown unit, placeholders where a column has none; a
    // failure when one cannot be read (the reads stop there).
    static ReadResult<std::vector<std::string>> newestValuesChecked(SQLiteConnection& connection);
    // As the checked form, all placeholders when the values cannot be read.
    static std::vector<std::string> newestValues(SQLiteConnection& connection);
    // Every value of the column, newest first; a failure when they cannot be read.
    static ReadResult<std::vector<TrackerHistoryRow>> history(SQLiteConnection& connection,
                                                              const std::string& column);
    // Whether a row with this column, date text and stored value exists already; a failure when
    // that cannot be read.
    static ReadResult<bool> containsValue(SQLiteConnection& connection, const std::string& column,
                                          const std::string& date, const std::string& value);

    // The leading number of a text with a decimal comma or point; 0 when it has none.
    static double decimalValue(const std::string& text);
    // Whether a stored body weight ("lastWeight") is one to count calories with: a number above
    // 0. "0", "0.0", "0.000000" and the empty text are no weight known.
    static bool isKnownWeight(const std::string& lastWeight);
    // The current instant as "yyyy-MM-dd HH:mm:ss +0000" in UTC.
    static std::string utcDateText();
};
