/*
 * Holds the one static table of unit rows and the lookups between a segment index and the unit
 * string stored under the row's defaults key. configureCell sets the row index as the cell's tag.
 * The tag-taking lookups range-check it and return nullopt; the row-taking ones use at() and throw
 * std::out_of_range on a bad row.
 */
#include "settings/VXUnitRows.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/Label.h"
#include "settings/PTSegmentedControlCell.h"

namespace {

constexpr long kCaloriesRow = 2;

}  // namespace

const std::vector<VXUnitRows::Row>& VXUnitRows::rows() {
    // A function-local static: built once on first call, then shared by every caller for the life
    // of the program.
    static const std::vector<Row> table = {
        {"Weight", "UnitWeight", {{"Kg", "Kg"}, {"Lb", "Lb"}, {"Stone", "st."}}, 50},
        {"Distance", "UnitDistance", {{"Km", "Km."}, {"Mile", "Mi."}}, 75},
        {"Calories", "UnitCalories", {{"kcal", "kcal"}, {"kj", "kJ"}}, 75},
        {"Height", "UnitHeight", {{"Centimeter", "Centimeter"}, {"Inch", "Inch"}}, 75},
    };
    return table;
}

void VXUnitRows::configureCell(PTSegmentedControlCell& cell, long row, const platform::Font& font) {
    const Row& unitRow = rows().at(std::size_t(row));
    cell.textLabel()->setText(platform::LocalizedUI(unitRow.titleKey, unitRow.titleKey));
    cell.textLabel()->setFont(font);
    std::vector<std::string> titles;
    for (const auto& [unit, label] : unitRow.segments) {
        titles.push_back(platform::LocalizedUI(unit, label));
    }
    cell.setSegmentedControlItems(std::move(titles));
    for (std::size_t segment = 0; segment < unitRow.segments.size(); ++segment) {
        cell.segmentedControl()->setWidth(unitRow.segmentWidth, segment);
    }
    cell.setTag(row);
}

std::optional<std::string> VXUnitRows::valueForSegment(long tag, long index) {
    if (tag < 0 || tag >= kNumberOfRows) {
        return std::nullopt;
    }
    const auto& segments = rows()[std::size_t(tag)].segments;
    // The index is clamped into the segment range. For Distance, with two segments, index 5 gives
    // Mile and -1 gives Km.
    return segments[std::size_t(std::clamp(index, 0L, long(segments.size()) - 1))].first;
}

long VXUnitRows::segmentForValue(long row, const std::optional<std::string>& value) {
    const auto& segments = rows().at(std::size_t(row)).segments;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        // A nullopt value matches no segment, so the loop falls through to -1.
        if (value && segments[index].first == *value) {
            return long(index);
        }
    }
    return -1;
}

std::optional<std::string> VXUnitRows::keyForTag(long tag) {
    if (tag < 0 || tag >= kNumberOfRows) {
        return std::nullopt;
    }
    return rows()[std::size_t(tag)].defaultsKey;
}

long VXUnitRows::presetSegment(long row) {
    // Compares the locale's measurement system with "U.S.". Under it, row 0 gives 1 (Lb) and row 1
    // gives 1 (Mile). Row 2 always gives 0 (kcal).
    return row != kCaloriesRow && platform::Locale::current().measurementSystem == "U.S." ? 1 : 0;
}
