/*
 * Keeps track of the unit a weight was typed in while the field shows that number converted.
 * follow converts the typed number through its stored database value into the new unit and keeps
 * the typed text, its unit and the shown result in typed_. valueForDatabase saves the typed number
 * in its own unit only while the field still shows exactly that result; any edit to the text, or a
 * call to adopt, drops it.
 */
#include "logging/WeightEntryUnit.h"

#include "core/KVStyle.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "logging/SetLogRules.h"

void WeightEntryUnit::adopt(const std::string& unit) {
    unit_ = unit;
    typed_.reset();
}

std::string WeightEntryUnit::follow(const std::string& unit, const std::string& fieldText,
                                    const std::string& musclegroup) {
    if (unit == unit_) {
        return fieldText;
    }
    // When this text is not a remembered conversion, it counts as typed in the unit that was
    // current until now.
    const Typed typed = typedFor(fieldText).value_or(Typed{fieldText, unit_, fieldText});
    adopt(unit);
    // Switching back to the unit the number was typed in shows the typed text again, and text that
    // is not a loggable number is passed through unconverted.
    if (typed.unit == unit || !SetLogRules::isLoggableNumber(typed.text)) {
        return typed.text;
    }
    const auto stored = VXConvertUnitUtility::convertWeightOrDistanceValueToDatabase(
        KVStyle::normalizeValue(typed.text), musclegroup, typed.unit);
    const auto converted =
        stored ? VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase(*stored, musclegroup, unit)
               : std::nullopt;
    // If either conversion fails, the field keeps its text, while the unit has already moved to
    // the new one.
    if (!converted) {
        return fieldText;
    }
    typed_ = Typed{typed.text, typed.unit, TrimmingZero::stringByTrimmingZero(*converted)};
    return typed_->shown;
}

std::string WeightEntryUnit::valueForDatabase(const std::string& fieldText,
                                              const std::string& musclegroup) const {
    const auto typed = typedFor(fieldText);
    return typed ? SetLogRules::weightForDatabase(typed->text, musclegroup, typed->unit)
                 : SetLogRules::weightForDatabase(fieldText, musclegroup, unit_);
}

std::optional<WeightEntryUnit::Typed> WeightEntryUnit::typedFor(const std::string& fieldText) const {
    return typed_ && typed_->shown == fieldText ? typed_ : std::nullopt;
}
