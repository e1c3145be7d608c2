#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

// The rules of logging sets that hold no screen: the numeric entry filter, the calorie estimate,
// the set numbers after a delete or a move, the superset step, and the texts of a logged set.
class SetLogRules {
public:
    // Digits, then optionally one point or comma and at most three digits; empty is allowed.
    static bool isAcceptedNumberText(const std::string& text);
    // NUL bytes removed.
    static std::string withoutNulBytes(std::string text);
    // A weight, distance, count or minutes a person could log: the filter's shape with at least
    // one digit, below kLargestLoggableValue. "." alone, "1e308", "NaN" or 20 digits are not.
    static bool isLoggableNumber(const std::string& text);
    // What keeps an entry of a set from being saved: repetitions (minutes) left empty, or typed but
    // no loggable number; else a weight (distance) that is neither empty nor loggable.
    enum class EntryRefusal { None, NoRepetitions, Repetitions, Weight };
    static EntryRefusal entryRefusal(const std::string& weight, const std::string& reps);
    static constexpr double kLargestLoggableValue = 100000;
    // The brief message of the refusal: "EnterWeightReps" for empty repetitions, "EnterValidReps"
    // for others; for the weight "EnterValidWeight", or "EnterValidDistance" in the muscle group
    // "Cardio".
    static void showEntryRefused(EntryRefusal refusal, const std::string& musclegroup);
    // The typed weight (distance) in stored units, escaped for a statement; empty stays empty, and
    // a unit the conversion does not know keeps the typed value.
    static std::string weightForDatabase(const std::string& typedWeight, const std::string& musclegroup);
    // The same for a weight (distance) typed in the named unit.
    static std::string weightForDatabase(const std::string& typedWeight, const std::string& musclegroup,
                                         const std::string& unit);

    // The parts of a time since the previous set, "HH:MM:SS" with two to six hour digits.
    struct WorkoutTime {
        long hours = 0;
        long minutes = 0;
        long seconds = 0;
        long totalSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
    };
    static std::optional<WorkoutTime> workoutTimeParts(const std::string& text);

    // Whether a set whose LOG date reads as logDate was saved at or after the instant. LOG dates
    // hold whole seconds, so a set saved in the instant's own second counts.
    static bool isLoggedSince(platform::Date logDate, platform::Date instant);

    // Kilocalories for the seconds at the body weight (kilograms as stored in "lastWeight"), in
    // the weight unit ("Kg", "Lb", anything else as stones), rounded half away from zero.
    static double caloriesForSeconds(const std::string& lastWeight, const std::string& unitWeight,
                                     double seconds);

    // The set numbers of the rows of a day in their listed order: 1..n ascending, n..1 when the
    // sets are listed latest first, so stored numbers keep their order.
    static std::vector<long> setNumbersForListing(std::size_t count, bool descending);

    // What a saved set does in a superset chain.
    struct SupersetStep {
        enum class Kind { None, Continue, ChainEnd };
        Kind kind = Kind::None;
        // The chain start after the step (-1 for none).
        long firstIndex = -1;
    };
    // marks: the rows' superset entries (absent entries as nullopt); index: the current row;
    // firstIndex: the remembered chain start or -1.
    static SupersetStep supersetStep(const std::vector<std::optional<std::string>>& marks, std::size_t index,
                                     long firstIndex);

    // "#3: 60 Kg x 10 reps." (or "#3: 10 reps." without a weight).
    static std::string setsText(const std::string& setNumber, const std::string& weight,
                                const std::string& reps, const std::string& unitName,
                                const std::string& countWord);
    // "01:30:05" as "1 h 30 Min. 5 Sec" with empty parts for "00"; empty for "00:00:00" and for
    // what is no time.
    static std::string timeText(const std::string& workoutTime);
    // "%02ld:%02ld:%02ld".
    static std::string workoutTimeFromSeconds(std::int64_t seconds);
};
