/*
 * Turns one random index per pool into the exercises of a personal workout. draw makes the
 * indices, and the constructor keeps them together with a reference to the pools. pick derives
 * picks 1 to 3 from the stored index on each call, so the pools must outlive this object.
 */
#include "catalog/KVPersonalWorkoutPicks.h"

#include "generator/TQRandomSource.h"

KVPersonalWorkoutPicks::KVPersonalWorkoutPicks(const KVPersonalWorkoutPools& pools, DrawnIndices drawnIndices)
    : pools_(pools), drawnIndices_(drawnIndices) {}

KVPersonalWorkoutPicks::DrawnIndices KVPersonalWorkoutPicks::draw(const KVPersonalWorkoutPools& pools) {
    DrawnIndices indices{};
    for (int pool = 0; pool < KVPersonalWorkoutPools::kPoolCount; ++pool) {
        indices[pool] = TQRandomSource::indexBelow(pools.sizeOfPool(pool));
    }
    return indices;
}

std::array<std::size_t, 3> KVPersonalWorkoutPicks::pickIndices(std::size_t drawnIndex, std::size_t poolSize) {
    // Neighbours go upwards while two entries follow, otherwise downwards. In a pool of 7, index 4
    // gives 4, 5, 6, and index 5 gives 5, 4, 3.
    if (drawnIndex + 2 < poolSize) {
        return {drawnIndex, drawnIndex + 1, drawnIndex + 2};
    }
    return {drawnIndex, drawnIndex - 1, drawnIndex - 2};
}

const ExerciseDescriptor& KVPersonalWorkoutPicks::pick(int pool, int number) const {
    // at() throws std::out_of_range for a pool outside the drawn array or for a number other than
    // 1, 2 or 3.
    const auto indices = pickIndices(drawnIndices_.at(pool), pools_.sizeOfPool(pool));
    return pools_.descriptor(pool, indices.at(number - 1));
}

std::vector<const ExerciseDescriptor*> KVPersonalWorkoutPicks::allPicks() const {
    std::vector<const ExerciseDescriptor*> picks;
    for (int pool = 0; pool < KVPersonalWorkoutPools::kPoolCount; ++pool) {
        // Cardio pools contribute only pick 1, and every other pool contributes three picks.
        const int count = KVPersonalWorkoutPools::isCardio(pool) ? 1 : 3;
        for (int number = 1; number <= count; ++number) {
            picks.push_back(&pick(pool, number));
        }
    }
    return picks;
}
