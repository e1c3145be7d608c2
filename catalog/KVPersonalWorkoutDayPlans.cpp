#include "catalog/KVPersonalWorkoutDayPlans.h"

namespace {

using Plans = KVPersonalWorkoutDayPlans;
using Row = Plans::Row;
using Pool = Plans::PoolChoice;
using T = Plans::Target;
using M = KVPersonalWorkoutPools;

constexpr bool kAlways = false;
constexpr bool kLevels12 = true;

constexpr Row day(const char* order, const char* weekday) {
    return {order, weekday, M::Abdominals, Pool::ChosenPlace, 0, T::None, T::None, kAlways};
}

constexpr Row row(const char* order, M::Muscle muscle, int pick, T sets, T reps, bool advancedOnly = kAlways,
                  Pool pool = Pool::ChosenPlace) {
    return {order, nullptr, muscle, pool, pick, sets, reps, advancedOnly};
}

// Rows of a muscle pool, an abdominal pool and the cardio pool with the plan's usual targets.
constexpr Row muscle(const char* order, M::Muscle which, int pick, bool advancedOnly = kAlways,
                     Pool pool = Pool::ChosenPlace) {
    return row(order, which, pick, T::MuscleSets, T::MuscleReps, advancedOnly, pool);
}
constexpr Row abs(const char* order, int pick, bool advancedOnly = kAlways, Pool pool = Pool::ChosenPlace) {
    return row(order, M::Abdominals, pick, T::AbdominalSets, T::AbdominalReps, advancedOnly, pool);
}
constexpr Row cardio(const char* order) {
    return row(order, M::Cardio, 1, T::One, T::CardioMinutes);
}

constexpr Pool kStudio = Pool::FitnessStudio;
constexpr Pool kHome = Pool::Home;
constexpr Pool kChosen = Pool::ChosenPlace;

const std::vector<Row> kTwoDays = {
    day("0", "Monday"),
    muscle("1", M::Chest, 1),
    muscle("2", M::Chest, 2, kLevels12),
    muscle("3", M::Shoulders, 1),
    muscle("4", M::Shoulders, 2, kLevels12),
    muscle("5", M::Triceps, 1),
    abs("6", 1),
    abs("7", 2),
    day("8", "Thursday"),
    muscle("9", M::Legs, 1),
    muscle("10", M::Legs, 2, kLevels12),
    muscle("11", M::Back, 1),
    muscle("12", M::Back, 2, kLevels12),
    muscle("13", M::Biceps, 1),
    muscle("14", M::Biceps, 2, kLevels12),
    abs("15", 1),
    abs("16", 2),
};

const std::vector<Row> kThreeDaysLoseWeight = {
    day("0", "Monday"),
    muscle("1", M::Legs, 1),
    muscle("2", M::Legs, 2, kLevels12),
    muscle("3", M::Back, 1),
    muscle("4", M::Back, 2, kLevels12),
    muscle("5", M::Triceps, 1),
    abs("7", 1, kAlways, kHome),
    abs("8", 2, kLevels12),
    day("9", "Wednesday"),
    cardio("10"),
    day("16", "Friday"),
    muscle("17", M::Chest, 1),
    muscle("18", M::Chest, 2, kLevels12),
    muscle("19", M::Shoulders, 1),
    muscle("20", M::Shoulders, 2, kLevels12),
    muscle("21", M::Biceps, 1),
    abs("23", 2, kAlways, kHome),
    abs("24", 1, kLevels12),
};

const std::vector<Row> kThreeDaysOtherGoals = {
    day("0", "Monday"),
    muscle("1", M::Legs, 1),
    muscle("2", M::Legs, 3),
    muscle("3", M::Legs, 2, kLevels12),
    muscle("4", M::Shoulders, 1),
    muscle("5", M::Shoulders, 2, kLevels12),
    abs("6", 1, kAlways, kHome),
    abs("7", 2, kLevels12),
    day("9", "Wednesday"),
    muscle("10", M::Back, 1),
    muscle("11", M::Back, 3),
    muscle("12", M::Back, 2, kLevels12),
    muscle("13", M::Triceps, 1),
    muscle("14", M::Triceps, 2, kLevels12),
    abs("15", 3, kLevels12),
    day("16", "Friday"),
    muscle("17", M::Chest, 1),
    muscle("18", M::Chest, 3),
    muscle("19", M::Chest, 2, kLevels12),
    muscle("20", M::Biceps, 1),
    muscle("21", M::Biceps, 2, kLevels12),
    abs("22", 2, kAlways, kHome),
    abs("23", 1, kLevels12),
};

const std::vector<Row> kFourDaysLoseWeight = {
    day("0", "Monday"),
    muscle("1", M::Legs, 1),
    muscle("2", M::Chest, 1),
    muscle("3", M::Back, 1),
    muscle("4", M::Shoulders, 1),
    row("5", M::Biceps, 1, T::Two, T::MuscleReps),
    row("7", M::Abdominals, 1, T::One, T::AbdominalReps, kAlways, kHome),
    day("9", "Tuesday"),
    cardio("10"),
    day("16", "Thursday"),
    muscle("17", M::Legs, 2),
    muscle("18", M::Chest, 2),
    muscle("19", M::Back, 2),
    muscle("20", M::Shoulders, 2),
    row("21", M::Triceps, 2, T::Two, T::MuscleReps),
    row("22", M::Abdominals, 2, T::One, T::AbdominalReps, kAlways, kHome),
    day("25", "Friday"),
    cardio("26"),
};

const std::vector<Row> kFourDaysOtherGoalsAtTheGym = {
    day("0", "Monday"),
    muscle("1", M::Shoulders, 1, kAlways, kStudio),
    muscle("2", M::Shoulders, 2, kAlways, kStudio),
    muscle("3", M::Shoulders, 1, kAlways, kHome),
    muscle("4", M::Shoulders, 2, kLevels12, kHome),
    abs("5", 1, kAlways, kStudio),
    abs("6", 2, kAlways, kHome),
    abs("7", 3, kAlways, kStudio),
    day("9", "Tuesday"),
    muscle("10", M::Chest, 1, kAlways, kStudio),
    muscle("11", M::Chest, 2, kAlways, kStudio),
    muscle("12", M::Chest, 1, kAlways, kHome),
    muscle("13", M::Chest, 2, kLevels12, kHome),
    muscle("14", M::Biceps, 1, kAlways, kStudio),
    muscle("15", M::Biceps, 2, kAlways, kStudio),
    day("16", "Thursday"),
    muscle("17", M::Back, 1, kAlways, kStudio),
    muscle("18", M::Back, 2, kAlways, kStudio),
    muscle("19", M::Back, 1, kAlways, kHome),
    muscle("20", M::Back, 2, kLevels12, kHome),
    muscle("21", M::Triceps, 1, kAlways, kStudio),
    muscle("22", M::Triceps, 2, kAlways, kStudio),
    day("25", "Friday"),
    muscle("26", M::Legs, 1, kAlways, kStudio),
    muscle("27", M::Legs, 2, kAlways, kStudio),
    muscle("28", M::Legs, 1, kAlways, kHome),
    muscle("29", M::Legs, 2, kLevels12, kHome),
    abs("30", 1, kAlways, kHome),
    abs("31", 2, kAlways, kStudio),
};

constexpr Row fourSets(const char* order, M::Muscle which, int pick) {
    return row(order, which, pick, T::Four, T::MuscleReps, kAlways, kHome);
}

const std::vector<Row> kFourDaysOtherGoalsAtHome = {
    day("0", "Monday"),
    fourSets("1", M::Shoulders, 1),
    fourSets("2", M::Shoulders, 2),
    fourSets("3", M::Shoulders, 3),
    abs("5", 1, kAlways, kHome),
    abs("6", 2, kAlways, kHome),
    abs("7", 3, kAlways, kHome),
    day("9", "Tuesday"),
    fourSets("10", M::Chest, 1),
    fourSets("11", M::Chest, 2),
    fourSets("12", M::Chest, 3),
    muscle("14", M::Biceps, 1, kAlways, kHome),
    muscle("15", M::Biceps, 2, kAlways, kHome),
    day("16", "Thursday"),
    fourSets("17", M::Back, 1),
    fourSets("18", M::Back, 2),
    fourSets("19", M::Back, 3),
    muscle("21", M::Triceps, 1, kAlways, kHome),
    muscle("22", M::Triceps, 2, kAlways, kHome),
    day("25", "Friday"),
    fourSets("26", M::Legs, 1),
    fourSets("27", M::Legs, 2),
    fourSets("28", M::Legs, 3),
    abs("30", 1, kAlways, kHome),
    abs("31", 2, kAlways, kHome),
};

const std::vector<Row> kFiveDaysLoseWeight = {
    day("0", "Monday"),
    muscle("1", M::Legs, 1),
    muscle("2", M::Chest, 1),
    muscle("3", M::Back, 1),
    muscle("4", M::Shoulders, 1),
    row("5", M::Biceps, 1, T::Two, T::MuscleReps),
    row("6", M::Abdominals, 1, T::One, T::AbdominalReps, kAlways, kHome),
    day("7", "Tuesday"),
    cardio("8"),
    day("15", "Thursday"),
    muscle("16", M::Legs, 2),
    muscle("17", M::Chest, 2),
    muscle("18", M::Back, 2),
    muscle("19", M::Shoulders, 2),
    row("20", M::Triceps, 2, T::Two, T::MuscleReps),
    row("21", M::Abdominals, 2, T::One, T::AbdominalReps, kAlways, kHome),
    day("23", "Friday"),
    cardio("24"),
    day("30", "Saturday"),
    muscle("31", M::Legs, 3),
    muscle("32", M::Chest, 3),
    muscle("33", M::Back, 3),
    muscle("34", M::Shoulders, 3),
    row("35", M::Biceps, 3, T::Two, T::MuscleReps),
    row("36", M::Abdominals, 3, T::One, T::AbdominalReps, kAlways, kHome),
};

const std::vector<Row> kFiveDaysOtherGoals = {
    day("0", "Monday"),
    muscle("1", M::Chest, 1, kLevels12, kHome),
    muscle("2", M::Chest, 2),
    muscle("3", M::Chest, 3),
    muscle("4", M::Shoulders, 1),
    abs("5", 1),
    day("7", "Tuesday"),
    muscle("8", M::Back, 1, kLevels12, kHome),
    muscle("9", M::Back, 2),
    muscle("10", M::Back, 3),
    muscle("11", M::Triceps, 1),
    muscle("12", M::Triceps, 2, kLevels12),
    day("15", "Thursday"),
    muscle("16", M::Legs, 1, kLevels12, kHome),
    muscle("17", M::Legs, 2),
    muscle("18", M::Legs, 3),
    abs("19", 2),
    abs("20", 3, kLevels12),
    day("23", "Friday"),
    muscle("24", M::Shoulders, 1, kLevels12, kHome),
    muscle("25", M::Shoulders, 2),
    muscle("26", M::Shoulders, 3),
    muscle("27", M::Biceps, 1),
    muscle("28", M::Biceps, 2, kLevels12),
    day("30", "Saturday"),
    cardio("31"),
};

const std::vector<Row>* planFor(std::int64_t frequency, std::int64_t goal, std::int64_t place) {
    const bool loseWeight = goal == 0;
    switch (frequency) {
    case 0:
        return &kTwoDays;
    case 1:
        return loseWeight ? &kThreeDaysLoseWeight : &kThreeDaysOtherGoals;
    case 2:
        if (loseWeight) {
            return &kFourDaysLoseWeight;
        }
        return place == 0 ? &kFourDaysOtherGoalsAtTheGym : &kFourDaysOtherGoalsAtHome;
    case 3:
        return loseWeight ? &kFiveDaysLoseWeight : &kFiveDaysOtherGoals;
    default:
        return nullptr;
    }
}

}  // namespace

int KVPersonalWorkoutDayPlans::Row::pool(std::int64_t place) const {
    const bool atHome = poolChoice == Pool::Home || (poolChoice == kChosen && place != 0);
    return M::poolIndex(muscle, atHome ? M::Home : M::FitnessStudio);
}

std::vector<Row> KVPersonalWorkoutDayPlans::rows(std::int64_t frequency, std::int64_t goal, std::int64_t place,
                                                 std::int64_t level) {
    const auto* plan = planFor(frequency, goal, place);
    if (!plan) {
        return {};
    }
    const bool advanced = level == 1 || level == 2;
    std::vector<Row> rows;
    for (const auto& candidate : *plan) {
        if (!candidate.advancedOnly || advanced) {
            rows.push_back(candidate);
        }
    }
    return rows;
}

std::string KVPersonalWorkoutDayPlans::text(Target target, const KVPersonalWorkoutTargets& targets) {
    switch (target) {
    case Target::MuscleSets:
        return targets.muscleSets;
    case Target::MuscleReps:
        return targets.muscleReps;
    case Target::AbdominalSets:
        return targets.abdominalSets;
    case Target::AbdominalReps:
        return targets.abdominalReps;
    case Target::CardioMinutes:
        return targets.cardioMinutes;
    case Target::One:
        return "1";
    case Target::Two:
        return "2";
    case Target::Four:
        return "4";
    case Target::None:
        break;
    }
    return "";
}
