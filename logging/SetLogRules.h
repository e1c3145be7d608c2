#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rules of logging sets that hold no screen: the numeric entry filter, the calorie estimate,
// the set numbers after a delete or a move, the superset step, and the texts of a logged set.
class SetLogRules {
public:
    // Digits, then optionally one point or comma and at most three digits; empty is allowed.
    static bool isAcceptedNumberText(const std::string& text);
    // NUL bytes removed.
    static std::string withoutNulBytes(std::string text);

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
    // "01:30:05" as "1 h 30 Min. 5 Sec" with empty parts for "00"; empty for "00:00:00" or "".
    static std::string timeText(const std::string& workoutTime);
    // "%02ld:%02ld:%02ld".
    static std::string workoutTimeFromSeconds(std::int64_t seconds);
};
