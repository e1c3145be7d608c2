#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/KVPersonalWorkoutPools.h"
#include "generator/PersonalWorkoutQuestions.h"

namespace platform {
class Keychain;
}

// What rebuilds a generated personal workout: its name and description, the six answers and the
// index drawn in each pool (the other picks follow from it). Kept in the keychain under
// "Workout-<number>" as 24 texts, so it outlives a reinstallation.
class PersonalWorkoutRecord {
public:
    std::string name;
    std::string description;
    PersonalWorkoutQuestions::Answers answers{};
    std::array<std::size_t, KVPersonalWorkoutPools::kPoolCount> drawnIndices{};

    static std::string keyForWorkoutNumber(std::int64_t workoutNumber);
    std::vector<std::string> texts() const;
    bool storeInKeychain(platform::Keychain& keychain, std::int64_t workoutNumber) const;
};
