#pragma once

#include <cstddef>
#include <vector>

#include "catalog/ExerciseDescriptor.h"

// The sixteen exercise pools of the personal workout: one per muscle and training place, in the
// order Abdominals, Back, Chest, Shoulders, Legs, Biceps, Triceps, Cardio, each for FitnessStudio
// then for Home. Names and descriptions are read in the current language when the pools are made.
class KVPersonalWorkoutPools {
public:
    enum Muscle { Abdominals, Back, Chest, Shoulders, Legs, Biceps, Triceps, Cardio };
    enum Place { FitnessStudio, Home };
    static constexpr int kPoolCount = 16;

    KVPersonalWorkoutPools();

    static int poolIndex(Muscle muscle, Place place);
    static bool isCardio(int pool);
    std::size_t sizeOfPool(int pool) const;
    const ExerciseDescriptor& descriptor(int pool, std::size_t index) const;

private:
    std::vector<std::vector<ExerciseDescriptor>> pools_;
};
