/*
 * Builds the set and repetition texts of a personal workout from the level and goal answers,
 * adding the localized unit words for repetitions and minutes.
 */
#include "catalog/KVPersonalWorkoutTargets.h"

#include "platform/foundation/Bundle.h"

namespace {

// The number for answer 0, 1 and 2; any other answer takes the first.
std::string byAnswer(std::int64_t answer, const char* first, const char* second, const char* third) {
    // Example: answer 2 with "15", "10", "5" gives "5", and answer 7 falls back to "15".
    return answer == 1 ? second : answer == 2 ? third : first;
}

}  // namespace

KVPersonalWorkoutTargets KVPersonalWorkoutTargets::forAnswers(std::int64_t level, std::int64_t goal) {
    const std::string reps = platform::LocalizedUI("Reps", "reps.");
    const std::string minutes = platform::LocalizedUI("Min", "Min.");
    const auto withUnit = [](const std::string& number, const std::string& unit) { return number + " " + unit; };
    // Muscle reps follow the goal, while abdominal reps and cardio minutes follow the level. For
    // example, level 1 with goal 0 gives 3 sets, 15 reps, 2 sets, 15 reps, 1 set and 45 minutes.
    return {
        level == 2 ? "4" : "3",
        withUnit(byAnswer(goal, "15", "10", "5"), reps),
        level == 0 ? "1" : "2",
        withUnit(byAnswer(level, "10", "15", "20"), reps),
        "1",
        withUnit(byAnswer(level, "30", "45", "60"), minutes),
    };
}
