/*
 * Builds the SQL text for the TRACKER table's body columns, runs the reads, and converts values
 * between the stored unit and the person's chosen unit. Writes go through storedValue, which
 * normalizes typed text and, when asked, converts it to the database unit. Reads come back through
 * shownValue or, in history, through a conversion chosen once for the whole read. Column names are
 * put into the statements as given, while ids, dates and values pass through
 * KVStyle::normalizeString first. The checked reads return a ReadResult, which tells a failed read
 * apart from an empty one.
 */
#include "body/BodyTracker.h"

#include <algorithm>
#include <charconv>

#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/KVTrackerRow.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"

namespace {

// The girth columns, which share the height unit setting.
constexpr std::array<const char*, 10> kGirthColumns = {
    "neck",         "chest",      "waist",       "hips",        "biceps_left",
    "biceps_right", "tighs_left", "tighs_right", "calves_left", "calves_right"};
// The length of the "yyyy-MM-dd" prefix of a stored date.
constexpr std::size_t kDayKeyLength = 10;

std::string unitNameText(const char* key) {
    const std::string unit = KVDefaults::group().stringForKey(key).value_or("");
    // The unit name is both the key and the fallback for the localized text; a missing setting
    // gives the empty string.
    return platform::LocalizedUI(unit, unit);
}

// True when the setting names kilogram, centimetre or kilometre, the units values are stored in; a
// missing setting gives false.
bool isStoredUnit(const char* key) {
    const auto unit = KVDefaults::group().stringForKey(key);
    return unit == VXConvertUnitUtility::kUnitKilogram || unit == VXConvertUnitUtility::kUnitCentimeter ||
           unit == VXConvertUnitUtility::kUnitKilometer;
}

// Body fat's placeholder carries a trailing space.
std::string placeholderFor(const std::string& column) {
    return column == "body_fat" ? "- " : "-";
}

}  // namespace

// The order matters: newestValues returns one entry per column in exactly this order, 14 in all.
const std::array<const char*, 14>& BodyTracker::newestValueColumns() {
    static const std::array<const char*, 14> columns = {
        "lbm",  "height",      "body_fat",     "weight",     "neck",        "chest",       "waist",
        "hips", "biceps_left", "biceps_right", "tighs_left", "tighs_right", "calves_left", "calves_right"};
    return columns;
}

bool BodyTracker::isGirthColumn(const std::string& column) {
    return std::find(kGirthColumns.begin(), kGirthColumns.end(), column) != kGirthColumns.end();
}

bool BodyTracker::isValueColumn(const std::string& column) {
    const auto& columns = newestValueColumns();
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

std::string BodyTracker::insertStatement(const std::string& column, const std::string& date,
                                         const std::string& value) {
    return KVTrackerRow{KVStyle::normalizeString(date), column, value}.insertStatement();
}

KVTrackerRow BodyTracker::storedRow(const std::string& column, const std::string& date,
                                    const std::string& typed, bool convertsOnWrite) {
    return {KVStyle::normalizeString(date), column, storedValue(column, typed, convertsOnWrite)};
}

std::string BodyTracker::newestValueStatement(const std::string& column) {
    // Weight and body fat also select their date as a second column; the readers here use only
    // column 0.
    const bool withDate = column == "weight" || column == "body_fat";
    return "SELECT " + column + (withDate ? ", date" : "") + " FROM TRACKER WHERE " + column +
           " IS NOT NULL order by date desc limit 1";
}

std::string BodyTracker::historyStatement(const std::string& column) {
    return "SELECT tracker_id, date, " + column + " FROM TRACKER WHERE " + column +
           " IS NOT NULL order by date desc";
}

// Clears one column of one row and leaves the row and its other columns in place.
std::string BodyTracker::clearStatement(const std::string& column, const std::string& trackerId) {
    return "UPDATE TRACKER SET " + column + "=NULL where tracker_id = '" +
           KVStyle::normalizeString(trackerId) + "'";
}

// Matches a row only while its id, date and value are all still what history read.
std::string BodyTracker::sameValue(const std::string& column, const TrackerHistoryRow& row) {
    return "SELECT 1 FROM TRACKER WHERE tracker_id = '" + KVStyle::normalizeString(row.trackerId) +
           "' AND date = '" + KVStyle::normalizeString(row.storedDate) + "' AND " + column + " = '" +
           KVStyle::normalizeString(row.storedValue) + "'";
}

std::string BodyTracker::storedValue(const std::string& column, const std::string& typed,
                                     bool convertsOnWrite) {
    // Lean body mass is only normalized as text, with no number normalization and no unit
    // conversion.
    if (column == "lbm") {
        return KVStyle::normalizeString(typed);
    }
    const std::string normalized = KVStyle::normalizeValue(typed);
    if (!convertsOnWrite) {
        return normalized;
    }
    // Weight uses the weight conversion; every other column, body fat included, goes through the
    // height conversion. A failed conversion keeps the normalized text.
    const auto converted = column == "weight"
                               ? VXConvertUnitUtility::convertWeightValueToDatabase(normalized)
                               : VXConvertUnitUtility::convertHeightValueToDatabase(normalized);
    return converted.value_or(normalized);
}

std::string BodyTracker::shownValue(const std::string& column, const std::string& stored) {
    std::optional<std::string> shown;
    // Body fat and lean body mass are shown as stored.
    if (column == "weight") {
        shown = VXConvertUnitUtility::convertWeightValueFromDatabase(stored);
    } else if (column == "height" || isGirthColumn(column)) {
        shown = VXConvertUnitUtility::convertHeightValueFromDatabase(stored);
    }
    return shown.value_or(stored);
}

std::string BodyTracker::unitText(const std::string& column) {
    if (column == "weight") {
        return unitNameText(VXConvertUnitUtility::kUnitWeightKey);
    }
    if (column == "body_fat") {
        return "%";
    }
    // Every column other than weight and body fat, lean body mass included, shows the height
    // unit's name.
    return unitNameText(VXConvertUnitUtility::kUnitHeightKey);
}

std::optional<std::string> BodyTracker::unitKey(const std::string& column) {
    if (column == "weight") {
        return VXConvertUnitUtility::kUnitWeightKey;
    }
    if (column == "height" || isGirthColumn(column)) {
        return VXConvertUnitUtility::kUnitHeightKey;
    }
    return std::nullopt;
}

std::optional<std::string> BodyTracker::valueInUnit(const std::string& column, const std::string& value,
                                                    const std::string& fromUnit, const std::string& toUnit) {
    // Converts from fromUnit's unit type to toUnit's; an unknown name on either side, or a column
    // without a unit such as body fat or lbm, gives no value.
    if (column == "weight") {
        const auto from = VXConvertUnitUtility::weightUnitTypeOf(fromUnit);
        const auto to = VXConvertUnitUtility::weightUnitTypeOf(toUnit);
        if (from && to) {
            return VXConvertUnitUtility::convertWeightValueToUnitType(
                VXConvertUnitUtility::convertWeightValueFromUnitType(value, *from), *to);
        }
    } else if (unitKey(column)) {
        const auto from = VXConvertUnitUtility::heightUnitTypeOf(fromUnit);
        const auto to = VXConvertUnitUtility::heightUnitTypeOf(toUnit);
        if (from && to) {
            return VXConvertUnitUtility::convertHeightValueToUnitType(
                VXConvertUnitUtility::convertHeightValueFromUnitType(value, *from), *to);
        }
    }
    return std::nullopt;
}

std::vector<std::string> BodyTracker::newestValues(SQLiteConnection& connection) {
    std::vector<std::string> placeholders;
    for (const char* column : newestValueColumns()) {
        placeholders.push_back(placeholderFor(column));
    }
    // Any failed read falls back to the full list of placeholders, never a partial list.
    return newestValuesChecked(connection).valueOr(std::move(placeholders));
}

ReadResult<std::vector<std::string>> BodyTracker::newestValuesChecked(SQLiteConnection& connection) {
    std::vector<std::string> values;
    for (const char* column : newestValueColumns()) {
        const auto stored = SQLiteStatement::checkedFirstRow(
            connection.handle(), newestValueStatement(column),
            [column](const SQLiteStatement& row) { return shownValue(column, row.textOrEmpty(0)); });
        if (stored.failed()) {
            return ReadResult<std::vector<std::string>>::failure();
        }
        // A column with no stored value gets its placeholder.
        values.push_back(stored->value_or(placeholderFor(column)));
    }
    return values;
}

ReadResult<std::vector<TrackerHistoryRow>> BodyTracker::history(SQLiteConnection& connection,
                                                                const std::string& column) {
    // In the stored unit every value is shown as stored; the unit is read once, not per row.
    std::optional<int> unitType;
    // Defaults to the weight conversion; the girth branch replaces it.
    auto conversion = VXConvertUnitUtility::convertWeightValueToUnitType;
    // Only weight and girth columns are converted, and only when their setting is not a stored
    // unit; height and the other columns show the stored text.
    if (column == "weight" && !isStoredUnit(VXConvertUnitUtility::kUnitWeightKey)) {
        unitType = VXConvertUnitUtility::weightUnitType();
    } else if (isGirthColumn(column) && !isStoredUnit(VXConvertUnitUtility::kUnitHeightKey)) {
        unitType = VXConvertUnitUtility::heightUnitType();
        conversion = VXConvertUnitUtility::convertHeightValueToUnitType;
    }
    return SQLiteStatement::checkedRows(
        connection.handle(), historyStatement(column), [&](const SQLiteStatement& row) {
            const std::string date = row.textOrEmpty(1);
            const std::string value = row.textOrEmpty(2);
            // Each row keeps the shown day (the first ten characters of the date) and the shown
            // value, plus the stored date and value that sameValue matches later.
            return TrackerHistoryRow{row.textOrEmpty(0), date.substr(0, kDayKeyLength),
                                     unitType ? conversion(value, *unitType) : value, date, value};
        });
}

ReadResult<bool> BodyTracker::containsValue(SQLiteConnection& connection, const std::string& column,
                                            const std::string& date, const std::string& value) {
    // An unknown column answers false without running a query.
    if (!isValueColumn(column)) {
        return false;
    }
    // The date and value are bound as parameters; the value is denormalized first to match its
    // stored form.
    SQLiteStatement statement(connection.handle(),
                              "SELECT 1 FROM TRACKER WHERE date = ?1 AND " + column + " = ?2 LIMIT 1");
    statement.bindText(1, date);
    statement.bindText(2, KVStyle::denormalizeString(value));
    const auto found = statement.firstRowChecked([](const SQLiteStatement&) { return true; });
    return found.failed() ? ReadResult<bool>::failure() : ReadResult<bool>(found->has_value());
}

std::string BodyTracker::utcDateText() {
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt())
        .stringFromDate(platform::Clock::now());
}

double BodyTracker::decimalValue(const std::string& text) {
    const std::string normalized = KVStyle::normalizeValue(text);
    double value = 0;
    // Text that does not parse leaves 0, and from_chars stops at the first character that cannot
    // belong to a number, so "72.5kg" gives 72.5.
    std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    return value;
}

bool BodyTracker::isKnownWeight(const std::string& lastWeight) {
    // Empty, unparsable, zero or negative text counts as no known weight.
    return decimalValue(lastWeight) > 0;
}
