#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "catalog/KVPersonalWorkoutPools.h"

// The exercises one personal workout takes from the pools: pick 1 at the drawn index of each
// pool and, in the fourteen muscle pools, picks 2 and 3 next to it (upwards while two entries
// follow, else downwards).
class KVPersonalWorkoutPicks {
public:
    using DrawnIndices = std::array<std::size_t, KVPersonalWorkoutPools::kPoolCount>;

    KVPersonalWorkoutPicks(const KVPersonalWorkoutPools& pools, DrawnIndices drawnIndices);
    // Draws one index per pool from the generators' random source.
    static DrawnIndices draw(const KVPersonalWorkoutPools& pools);
    // The indices of picks 1, 2 and 3 for a drawn index in a pool of the size (at least 3).
    static std::array<std::size_t, 3> pickIndices(std::size_t drawnIndex, std::size_t poolSize);

    // Pick 1, 2 or 3 of the pool.
    const ExerciseDescriptor& pick(int pool, int number) const;
    // Every pick in pool order, within a pool pick 1, 2, 3 (44 in all).
    std::vector<const ExerciseDescriptor*> allPicks() const;
    const DrawnIndices& drawnIndices() const { return drawnIndices_; }

private:
    const KVPersonalWorkoutPools& pools_;
    DrawnIndices drawnIndices_;
};
