/*
 * Turns a personal workout record into the keychain key and the list of texts kept under it, then
 * writes that list in one keychain call.
 */
#include "catalog/PersonalWorkoutRecord.h"

#include "platform/services/Keychain.h"

// Workout number 7 gives the key "Workout-7".
std::string PersonalWorkoutRecord::keyForWorkoutNumber(std::int64_t workoutNumber) {
    return "Workout-" + std::to_string(workoutNumber);
}

std::vector<std::string> PersonalWorkoutRecord::texts() const {
    // The order is fixed: name, description, each answer, then each drawn index, all as decimal
    // text.
    std::vector<std::string> texts{name, description};
    for (const auto answer : answers) {
        texts.push_back(std::to_string(answer));
    }
    for (const auto index : drawnIndices) {
        texts.push_back(std::to_string(index));
    }
    return texts;
}

bool PersonalWorkoutRecord::storeInKeychain(platform::Keychain& keychain, std::int64_t workoutNumber) const {
    return keychain.setStringArray(texts(), keyForWorkoutNumber(workoutNumber));
}
