/*
 * Holds TRACKER's column list once and builds from it the create statement, the check that a name
 * is a value column, and the one-value insert. typed passes the date and value through KVStyle so
 * they can sit between the insert's single quotes.
 */
#include "core/KVTrackerRow.h"

#include <algorithm>

#include "core/KVStyle.h"

namespace {

// Columns 0 and 1 are tracker_id and date; value columns start at weight.
constexpr std::size_t kValueColumnsStart = 2;

}  // namespace

const std::vector<KVTableLayout::Column>& KVTrackerRow::columns() {
    // This order is the table's column order in the create statement.
    static const std::vector<KVTableLayout::Column> columns = {
        {"tracker_id", "INTEGER PRIMARY KEY"},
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
        {"calves_right", "TEXT"},
    };
    return columns;
}

std::string KVTrackerRow::createStatement() {
    return KVTableLayout::createStatement("TRACKER", columns());
}

bool KVTrackerRow::isValueColumn(const std::string& column) {
    // The search starts at index 2, so "weight" is a value column while "date", "tracker_id" and
    // any unknown name are not.
    return std::any_of(columns().begin() + kValueColumnsStart, columns().end(),
                       [&column](const KVTableLayout::Column& known) { return column == known.name; });
}

KVTrackerRow KVTrackerRow::typed(const std::string& date, const std::string& column,
                                 const std::string& value) {
    return {KVStyle::normalizeString(date), column, KVStyle::normalizeValue(value)};
}

std::string KVTrackerRow::insertStatement() const {
    return "INSERT OR REPLACE INTO TRACKER ('date', '" + column + "') VALUES ('" + date + "', '" + value +
           "')";
}
