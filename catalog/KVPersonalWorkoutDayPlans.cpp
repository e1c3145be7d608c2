/*
 * Holds the fixed weekly workout tables, then selects and filters them by the answers. The tables
 * are built once at namespace scope by small helpers: day makes separator rows, and row, muscle
 * and abs make exercise rows. join concatenates groups of these rows in the order they are listed.
 * planFor maps frequency, goal and place to one table, and rows copies that table while dropping
 * rows gated by level. Row::pool resolves each row's pool for the place answer, and text turns a
 * sets or reps target into the string to show. Order numbers are literal in each table, so gaps
 * can be built in as well as left by filtering.
 */
#include "catalog/KVPersonalWorkoutDayPlans.h"

namespace {

using Plans = KVPersonalWorkoutDayPlans;
using Row = Plans::Row;
using Pool = Plans::PoolChoice;
using T = Plans::Target;
using M = KVPersonalWorkoutPools;

// Values of a row's advancedOnly flag: kAlways (false) keeps the row at every level, and kLevels12
// (true) keeps it only for level answers 1 and 2.
constexpr bool kAlways = false;
constexpr bool kLevels12 = true;

// Shorthands for the pool choice; kChosen defers to the place answer when Row::pool resolves the
// pool.
constexpr Pool kStudio = Pool::FitnessStudio;
constexpr Pool kHome = Pool::Home;
constexpr Pool kChosen = Pool::ChosenPlace;

using Rows = std::vector<Row>;

// Appends the groups in the order listed and never sorts by order number, so listing order alone
// decides the row sequence.
Rows join(std::initializer_list<Rows> parts) {
    Rows rows;
    for (const auto& part : parts) {
        rows.insert(rows.end(), part.begin(), part.end());
    }
    return rows;
}

// A separator row, which isSeparator recognises by its non-null weekday; the other fields get
// fixed values (Abdominals, chosen place, pick 0, no targets).
Row day(int order, const char* weekday) {
    return {order, weekday, M::Abdominals, kChosen, 0, T::None, T::None, kAlways};
}

// An exercise row with a null day, so isSeparator is false. Example: row(3, M::Legs, 2, T::Two,
// T::MuscleReps) is pick 2 of the legs pool at order 3, with sets shown as "2".
Row row(int order, M::Muscle muscle, int pick, T sets, T reps, bool advancedOnly = kAlways,
        Pool pool = kChosen) {
    return {order, nullptr, muscle, pool, pick, sets, reps, advancedOnly};
}

// Rows of a muscle pool and of an abdominal pool with the plan's usual targets.
Row muscle(int order, M::Muscle which, int pick, bool advancedOnly = kAlways, Pool pool = kChosen) {
    return row(order, which, pick, T::MuscleSets, T::MuscleReps, advancedOnly, pool);
}
Row abs(int order, int pick, bool advancedOnly = kAlways, Pool pool = kChosen) {
    return row(order, M::Abdominals, pick, T::AbdominalSets, T::AbdominalReps, advancedOnly, pool);
}

// Pick 1 always and pick 2 for levels 1 and 2, at order and order + 1.
Rows twoPicks(int order, M::Muscle which) {
    // Example: twoPicks(1, M::Chest) gives Chest pick 1 at order 1 for every level, and pick 2 at
    // order 2 only for levels 1 and 2.
    return {muscle(order, which, 1), muscle(order + 1, which, 2, kLevels12)};
}

// Picks 1, 2 and 3 from Home in a row, four sets each.
Rows fourSetsOfThreePicks(int order, M::Muscle which) {
    Rows rows;
    for (int pick = 1; pick <= 3; ++pick) {
        // Orders run from order to order + 2. For example, order 1 yields picks 1, 2 and 3 at
        // orders 1, 2 and 3, each always from the Home pool with sets shown as "4".
        rows.push_back(row(order + pick - 1, which, pick, T::Four, T::MuscleReps, kAlways, kHome));
    }
    return rows;
}

// Picks 1 and 2 of one pool, both always.
Rows pair(int order, M::Muscle which, Pool pool) {
    return {muscle(order, which, 1, kAlways, pool), muscle(order + 1, which, 2, kAlways, pool)};
}

Rows cardioDay(int order, const char* weekday) {
    // Takes two order numbers: the weekday at order, and cardio pick 1 at order + 1 with one set
    // and the level's minutes as reps.
    return {day(order, weekday), row(order + 1, M::Cardio, 1, T::One, T::CardioMinutes)};
}

// A day of the weight-loss plans: one pick of the legs, chest, back and shoulders pools, two
// sets of an arm, and one set of abdominals for Home.
Rows wholeBodyDay(int order, const char* weekday, int pick, M::Muscle arm, int abdominalsOrder) {
    // Uses orders order to order + 5 and puts abdominals at the separate abdominalsOrder. In
    // kFourDaysLoseWeight the Monday day spans 0 to 5 and its abdominals sit at 7, leaving order 6
    // unused.
    return {day(order, weekday),
            muscle(order + 1, M::Legs, pick),
            muscle(order + 2, M::Chest, pick),
            muscle(order + 3, M::Back, pick),
            muscle(order + 4, M::Shoulders, pick),
            row(order + 5, arm, pick, T::Two, T::MuscleReps),
            row(abdominalsOrder, M::Abdominals, pick, T::One, T::AbdominalReps, kAlways, kHome)};
}

// A day of the four-day plan at the gym: picks 1 and 2 from the fitness studio, then picks 1 and
// 2 (levels 1 and 2) from Home.
Rows studioAndHome(int order, const char* weekday, M::Muscle which) {
    return join(
        {{day(order, weekday)},
         pair(order + 1, which, kStudio),
         {muscle(order + 3, which, 1, kAlways, kHome), muscle(order + 4, which, 2, kLevels12, kHome)}});
}

// The frequency 0 table, used for every goal and place.
const Rows kTwoDays = join({
    {day(0, "Monday")},
    twoPicks(1, M::Chest),
    twoPicks(3, M::Shoulders),
    {muscle(5, M::Triceps, 1), abs(6, 1), abs(7, 2), day(8, "Thursday")},
    twoPicks(9, M::Legs),
    twoPicks(11, M::Back),
    twoPicks(13, M::Biceps),
    {abs(15, 1), abs(16, 2)},
});

// Orders 6 and 11 to 15 are never used here, because cardioDay at 9 fills only 9 and 10 before
// Friday at 16.
const Rows kThreeDaysLoseWeight = join({
    {day(0, "Monday")},
    twoPicks(1, M::Legs),
    twoPicks(3, M::Back),
    {muscle(5, M::Triceps, 1), abs(7, 1, kAlways, kHome), abs(8, 2, kLevels12)},
    cardioDay(9, "Wednesday"),
    {day(16, "Friday")},
    twoPicks(17, M::Chest),
    twoPicks(19, M::Shoulders),
    {muscle(21, M::Biceps, 1), abs(23, 2, kAlways, kHome), abs(24, 1, kLevels12)},
});

// Picks 1 and 3 always, pick 2 for levels 1 and 2, in the order 1, 3, 2.
Rows picksOneThreeTwo(int order, M::Muscle which) {
    return {muscle(order, which, 1), muscle(order + 1, which, 3), muscle(order + 2, which, 2, kLevels12)};
}

// Big muscles take three orders each through picksOneThreeTwo; for example, Legs fill 1 to 3 and
// Shoulders follow at 4 and 5.
const Rows kThreeDaysOtherGoals = join({
    {day(0, "Monday")},
    picksOneThreeTwo(1, M::Legs),
    twoPicks(4, M::Shoulders),
    {abs(6, 1, kAlways, kHome), abs(7, 2, kLevels12), day(9, "Wednesday")},
    picksOneThreeTwo(10, M::Back),
    twoPicks(13, M::Triceps),
    {abs(15, 3, kLevels12), day(16, "Friday")},
    picksOneThreeTwo(17, M::Chest),
    twoPicks(20, M::Biceps),
    {abs(22, 2, kAlways, kHome), abs(23, 1, kLevels12)},
});

// Each cardio day fills two orders, so 11 to 15 stay empty before Thursday at 16.
const Rows kFourDaysLoseWeight = join({
    wholeBodyDay(0, "Monday", 1, M::Biceps, 7),
    cardioDay(9, "Tuesday"),
    wholeBodyDay(16, "Thursday", 2, M::Triceps, 22),
    cardioDay(25, "Friday"),
});

// The table for place 0. Each studioAndHome day takes five orders (Monday 0 to 4), and each extra
// pair takes two more.
const Rows kFourDaysOtherGoalsAtTheGym = join({
    studioAndHome(0, "Monday", M::Shoulders),
    {abs(5, 1, kAlways, kStudio), abs(6, 2, kAlways, kHome), abs(7, 3, kAlways, kStudio)},
    studioAndHome(9, "Tuesday", M::Chest),
    pair(14, M::Biceps, kStudio),
    studioAndHome(16, "Thursday", M::Back),
    pair(21, M::Triceps, kStudio),
    studioAndHome(25, "Friday", M::Legs),
    {abs(30, 1, kAlways, kHome), abs(31, 2, kAlways, kStudio)},
});

const Rows kFourDaysOtherGoalsAtHome = join({
    {day(0, "Monday")},
    fourSetsOfThreePicks(1, M::Shoulders),
    {abs(5, 1, kAlways, kHome), abs(6, 2, kAlways, kHome), abs(7, 3, kAlways, kHome), day(9, "Tuesday")},
    fourSetsOfThreePicks(10, M::Chest),
    pair(14, M::Biceps, kHome),
    {day(16, "Thursday")},
    fourSetsOfThreePicks(17, M::Back),
    pair(21, M::Triceps, kHome),
    {day(25, "Friday")},
    fourSetsOfThreePicks(26, M::Legs),
    {abs(30, 1, kAlways, kHome), abs(31, 2, kAlways, kHome)},
});

const Rows kFiveDaysLoseWeight = join({
    wholeBodyDay(0, "Monday", 1, M::Biceps, 6),
    cardioDay(7, "Tuesday"),
    wholeBodyDay(15, "Thursday", 2, M::Triceps, 21),
    cardioDay(23, "Friday"),
    wholeBodyDay(30, "Saturday", 3, M::Biceps, 36),
});

// Pick 1 for levels 1 and 2 from Home, picks 2 and 3 always.
Rows homeFirstPicks(int order, M::Muscle which) {
    // Example: homeFirstPicks(1, M::Chest) gives Home pick 1 at order 1 for levels 1 and 2 only,
    // then picks 2 and 3 from the chosen place at orders 2 and 3.
    return {muscle(order, which, 1, kLevels12, kHome), muscle(order + 1, which, 2),
            muscle(order + 2, which, 3)};
}

const Rows kFiveDaysOtherGoals = join({
    {day(0, "Monday")},
    homeFirstPicks(1, M::Chest),
    {muscle(4, M::Shoulders, 1), abs(5, 1), day(7, "Tuesday")},
    homeFirstPicks(8, M::Back),
    twoPicks(11, M::Triceps),
    {day(15, "Thursday")},
    homeFirstPicks(16, M::Legs),
    {abs(19, 2), abs(20, 3, kLevels12), day(23, "Friday")},
    homeFirstPicks(24, M::Shoulders),
    twoPicks(27, M::Biceps),
    cardioDay(30, "Saturday"),
});

// Goal 0 means lose weight; every other goal shares one table. Place matters only for frequency 2
// without goal 0, where place 0 selects the gym table. Example: frequency 2, goal 1, place 1
// returns kFourDaysOtherGoalsAtHome. Any frequency outside 0 to 3 gives null, which rows turns
// into an empty list.
const Rows* planFor(std::int64_t frequency, std::int64_t goal, std::int64_t place) {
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

// A forced pool wins over the answer, while a chosen-place row follows it. Example: a Chest row
// with ChosenPlace and place 1 resolves to poolIndex(Chest, Home), while a FitnessStudio row stays
// in the studio pool for any place.
int KVPersonalWorkoutDayPlans::Row::pool(std::int64_t place) const {
    const bool atHome = poolChoice == Pool::Home || (poolChoice == kChosen && place != 0);
    return M::poolIndex(muscle, atHome ? M::Home : M::FitnessStudio);
}

std::vector<Row> KVPersonalWorkoutDayPlans::rows(std::int64_t frequency, std::int64_t goal,
                                                 std::int64_t place, std::int64_t level) {
    const auto* plan = planFor(frequency, goal, place);
    if (!plan) {
        return {};
    }
    // Any level other than 1 or 2, including values out of range, drops every advancedOnly row.
    const bool advanced = level == 1 || level == 2;
    std::vector<Row> rows;
    // Rows are copied unchanged in table order, so a dropped row leaves its order number missing.
    // For example, at level 0 twoPicks(1, Chest) yields only order 1.
    for (const auto& candidate : *plan) {
        if (!candidate.advancedOnly || advanced) {
            rows.push_back(candidate);
        }
    }
    return rows;
}

std::string KVPersonalWorkoutDayPlans::text(Target target, const KVPersonalWorkoutTargets& targets) {
    // Variable targets come from the answer-based texts. One, Two and Four are fixed digits
    // without a unit word, and None falls through to the empty string that separator rows get.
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
