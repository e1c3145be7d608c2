#pragma once

#include <optional>
#include <string>

// The unit of the set-logging screen's weight (distance) field: the display unit the screen
// showed when the number was typed. When the display unit changes elsewhere (Settings, the watch)
// the number is shown converted into the new unit, and a save of that conversion stores the
// number as typed, in the unit it was typed in.
class WeightEntryUnit {
public:
    // The field's text is read in the unit from now on, as it stands (the screen's own unit menu).
    void adopt(const std::string& unit);
    // The display unit is now the unit: the text the field shows from now on.
    std::string follow(const std::string& unit, const std::string& fieldText, const std::string& musclegroup);
    // The field's text in stored units, escaped for a statement; empty stays empty.
    std::string valueForDatabase(const std::string& fieldText, const std::string& musclegroup) const;
    const std::string& unit() const { return unit_; }

private:
    struct Typed {
        std::string text;
        std::string unit;
        std::string shown;
    };
    // The number as typed while the field shows its conversion.
    std::optional<Typed> typedFor(const std::string& fieldText) const;

    std::string unit_;
    std::optional<Typed> typed_;
};
