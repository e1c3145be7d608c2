/*
 * Holds the set-logging rules that need no screen. Text checks on typed numbers decide which
 * refusal applies and its message. Other rules convert a typed weight or distance to its stored
 * unit, parse and display "HH:MM:SS" times, estimate calories, renumber sets, step a superset
 * chain and build the one-line set text. Nothing is stored between calls, and the weight unit is
 * read from the shared KVDefaults group when the caller names none.
 */
#include "logging/SetLogRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "core/KVDefaults.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "logging/WorkoutTimerButton.h"
#include "platform/foundation/Bundle.h"

bool SetLogRules::isAcceptedNumberText(const std::string& text) {
    // Anchored match: "12,5" and "" pass, "1.2345" fails on its fourth decimal, and "-3" fails on
    // the sign.
    static const std::regex pattern("^[0-9]*((\\.|,)[0-9]{0,3})?$", std::regex::icase);
    return std::regex_match(text, pattern);
}

std::string SetLogRules::withoutNulBytes(std::string text) {
    std::erase(text, '\0');
    return text;
}

bool SetLogRules::isLoggableNumber(const std::string& text) {
    // The filter lets "" and "." through, and neither holds a digit, so a digit is required before
    // parsing.
    if (!isAcceptedNumberText(text) || text.find_first_of("0123456789") == std::string::npos) {
        return false;
    }
    // Strictly below the limit: "99999.999" passes, "100000" does not.
    return std::strtod(KVStyle::normalizeValue(text).c_str(), nullptr) < kLargestLoggableValue;
}

SetLogRules::EntryRefusal SetLogRules::entryRefusal(const std::string& weight, const std::string& reps) {
    // Repetitions are checked first, so empty repetitions are reported even when the weight is
    // also bad; an empty weight is accepted.
    if (reps.empty()) {
        return EntryRefusal::NoRepetitions;
    }
    if (!isLoggableNumber(reps)) {
        return EntryRefusal::Repetitions;
    }
    return weight.empty() || isLoggableNumber(weight) ? EntryRefusal::None : EntryRefusal::Weight;
}

void SetLogRules::showEntryRefused(EntryRefusal refusal, const std::string& musclegroup) {
    // None shows nothing, and the distance wording applies only to a weight refusal.
    if (refusal == EntryRefusal::NoRepetitions) {
        KVStatusMessage::show("EnterWeightReps", "Please enter repetitions to save the log");
    } else if (refusal == EntryRefusal::Repetitions) {
        KVStatusMessage::show("EnterValidReps", "Please enter repetitions below 100,000 to save the log");
    } else if (refusal == EntryRefusal::Weight && musclegroup == VXConvertUnitUtility::kCardioMuscleGroup) {
        KVStatusMessage::show("EnterValidDistance", "Please enter a distance below 100,000 to save the log");
    } else if (refusal == EntryRefusal::Weight) {
        KVStatusMessage::show("EnterValidWeight", "Please enter a weight below 100,000 to save the log");
    }
}

std::string SetLogRules::weightForDatabase(const std::string& typedWeight, const std::string& musclegroup) {
    // The unit is read from the KVDefaults group under the muscle group's unit key; with no stored
    // value the unit passed on is "".
    return weightForDatabase(typedWeight, musclegroup,
                             KVDefaults::group()
                                 .stringForKey(VXConvertUnitUtility::weightOrDistanceUnitKey(musclegroup))
                                 .value_or(""));
}

std::string SetLogRules::weightForDatabase(const std::string& typedWeight, const std::string& musclegroup,
                                           const std::string& unit) {
    const std::string weight = KVStyle::normalizeValue(typedWeight);
    if (weight.empty()) {
        return "";
    }
    // When the conversion gives nothing, the fallback is the normalized text rather than the raw
    // typed text.
    return VXConvertUnitUtility::convertWeightOrDistanceValueToDatabase(weight, musclegroup, unit)
        .value_or(weight);
}

std::optional<SetLogRules::WorkoutTime> SetLogRules::workoutTimeParts(const std::string& text) {
    // Six hour digits at most, so that the seconds stay far inside a long.
    static const std::regex pattern("^([0-9]{2,6}):([0-5][0-9]):([0-5][0-9])$");
    std::smatch parts;
    // Minutes and seconds must be 00 to 59 and hours need two digits, so "01:60:00" and "1:00:00"
    // both give nullopt.
    if (!std::regex_match(text, parts, pattern)) {
        return std::nullopt;
    }
    return WorkoutTime{std::stol(parts[1]), std::stol(parts[2]), std::stol(parts[3])};
}

bool SetLogRules::isLoggedSince(platform::Date logDate, platform::Date instant) {
    // The instant is floored to its whole second: instant 100.7 with log date 100 gives true, log
    // date 99 gives false.
    return logDate.secondsSince1970 >= std::floor(instant.secondsSince1970);
}

double SetLogRules::caloriesForSeconds(const std::string& lastWeight, const std::string& unitWeight,
                                       double seconds) {
    // Unit type 0 for "Kg" uses divisor 15, type 1 for "Lb" uses 30, and type 2 for any other text
    // uses 2.
    const int type = unitWeight == "Kg" ? 0 : unitWeight == "Lb" ? 1 : 2;
    const double divisor = type == 0 ? 15 : type == 1 ? 30 : 2;
    const std::string converted =
        VXConvertUnitUtility::convertWeightValueToUnitType(KVStyle::normalizeValue(lastWeight), type);
    const float weight = VXConvertUnitUtility::convertStringToFloat(converted);
    // A converted weight of 75 in Kg over 600 seconds gives 75 / 15 * 600 / 60 = 50; the seconds
    // pass through float first.
    return std::round(double(weight) / divisor * double(float(seconds)) / 60.0);
}

std::vector<long> SetLogRules::setNumbersForListing(std::size_t count, bool descending) {
    std::vector<long> numbers(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Count 3 gives 1, 2, 3 ascending or 3, 2, 1 descending; count 0 gives an empty vector.
        numbers[i] = descending ? long(count - i) : long(i + 1);
    }
    return numbers;
}

SetLogRules::SupersetStep SetLogRules::supersetStep(const std::vector<std::optional<std::string>>& marks,
                                                    std::size_t index, long firstIndex) {
    auto isYes = [&](std::size_t i) { return i < marks.size() && marks[i] && *marks[i] == "YES"; };
    auto isNo = [&](std::size_t i) { return i < marks.size() && marks[i] && *marks[i] == "NO"; };
    // Fewer than two rows cannot form a chain, and a row not marked "YES" returns the remembered
    // start unchanged.
    if (marks.size() < 2 || !isYes(index)) {
        return {SupersetStep::Kind::None, firstIndex};
    }
    const bool last = index + 1 >= marks.size();
    if (!last && isYes(index + 1)) {
        // The start is remembered only once: for marks YES, YES, NO from -1, index 0 gives
        // Continue with start 0, then index 1 gives ChainEnd with start 0.
        return {SupersetStep::Kind::Continue, firstIndex == -1 ? long(index) : firstIndex};
    }
    if (last || isNo(index + 1)) {
        return {SupersetStep::Kind::ChainEnd, firstIndex};
    }
    // Reached when the next mark is neither "YES" nor "NO", for example absent.
    return {SupersetStep::Kind::None, firstIndex};
}

std::string SetLogRules::setsText(const std::string& setNumber, const std::string& weight,
                                  const std::string& reps, const std::string& unitName,
                                  const std::string& countWord) {
    const std::string repsText = TrimmingZero::stringByTrimmingZero(reps);
    // A weight that parses to 0, such as "0", counts as no weight, giving "#2: 12 reps".
    if (weight.empty() || std::atof(KVStyle::normalizeValue(weight).c_str()) == 0) {
        return "#" + setNumber + ": " + repsText + " " + countWord;
    }
    return "#" + setNumber + ": " + TrimmingZero::stringByTrimmingZero(weight) + " " + unitName + " x " +
           repsText + " " + countWord;
}

std::string SetLogRules::timeText(const std::string& workoutTime) {
    const auto time = workoutTimeParts(workoutTime);
    if (!time || time->totalSeconds() == 0) {
        return "";
    }
    // A zero part becomes empty but its joining spaces stay, so "00:05:00" gives " 5 Min. " with
    // the localized words.
    auto part = [](long value, const std::string& word) {
        return value == 0 ? std::string() : std::to_string(value) + " " + word;
    };
    return part(time->hours, platform::LocalizedUI("HoursShort", "h")) + " " +
           part(time->minutes, platform::LocalizedUI("Min", "Min.")) + " " +
           part(time->seconds, platform::LocalizedUI("SecondsShort", "Sec"));
}

std::string SetLogRules::workoutTimeFromSeconds(std::int64_t seconds) {
    // Formatting is left entirely to WorkoutTimerButton.
    return WorkoutTimerButton::stringWithTimerValue(seconds);
}
