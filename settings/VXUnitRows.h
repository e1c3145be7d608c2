#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Font.h"

class PTSegmentedControlCell;

// The four unit rows shared by the Units screen, the wizard's unit page and the conversion's
// first page: titles, stored unit strings in segment order (the database unit first) and labels.
class VXUnitRows {
public:
    struct Row {
        std::string titleKey;
        std::string defaultsKey;
        std::vector<std::pair<std::string, std::string>> segments;  // unit string, default label
        double segmentWidth;
    };

    static constexpr long kNumberOfRows = 4;
    static const std::vector<Row>& rows();

    // Title, localised segment titles, segment widths and tag of the row; the cell's title in the
    // font.
    static void configureCell(PTSegmentedControlCell& cell, long row, const platform::Font& font);
    // The unit string a picked segment stores: the last segment takes every index beyond it.
    static std::optional<std::string> valueForSegment(long tag, long index);
    // The segment showing the stored unit string, or -1.
    static long segmentForValue(long row, const std::optional<std::string>& value);
    // The group key of the row, or none for a tag outside the rows.
    static std::optional<std::string> keyForTag(long tag);
    // The unit of the row for the current locale: the second segment where it measures in U.S.
    // units (never for energy), else the first.
    static long presetSegment(long row);
};
