#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/KVPersonalWorkoutPools.h"
#include "catalog/KVPersonalWorkoutTargets.h"

// The weekly plans of a personal workout (two to five training days): per frequency, goal and
// place answer one table of separator rows, headed by a weekday, and exercise rows, each taking
// a pick of a pool. Order numbers are fixed per table; a row left out for the level leaves a gap.
class KVPersonalWorkoutDayPlans {
public:
    enum class PoolChoice { ChosenPlace, FitnessStudio, Home };
    enum class Target {
        None,
        MuscleSets,
        MuscleReps,
        AbdominalSets,
        AbdominalReps,
        CardioMinutes,
        One,
        Two,
        Four
    };

    struct Row {
        int order;
        // The weekday key of a separator row; null on an exercise row.
        const char* day;
        KVPersonalWorkoutPools::Muscle muscle;
        PoolChoice poolChoice;
        // 1, 2 or 3.
        int pick;
        Target sets;
        Target reps;
        // Written only for the level answers 1 and 2.
        bool advancedOnly;

        bool isSeparator() const { return day != nullptr; }
        // The pool of the row's pick for the place answer (0 FitnessStudio, any other Home).
        int pool(std::int64_t place) const;
    };

    // The rows written for the answers, in order; none for a frequency outside 0 to 3.
    static std::vector<Row> rows(std::int64_t frequency, std::int64_t goal, std::int64_t place,
                                 std::int64_t level);
    static std::string text(Target target, const KVPersonalWorkoutTargets& targets);
};
