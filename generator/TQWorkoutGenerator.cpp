#include "generator/TQWorkoutGenerator.h"

#include <atomic>

namespace {
std::atomic<int> generated{0};
}

TQWorkoutGenerator::TQWorkoutGenerator(std::string goalKey, std::string pushupLevelKey,
                                       std::string wallsitLevelKey, std::string plankLevelKey)
    : goalKey_(std::move(goalKey)),
      pushupLevelKey_(std::move(pushupLevelKey)),
      wallsitLevelKey_(std::move(wallsitLevelKey)),
      plankLevelKey_(std::move(plankLevelKey)) {}

void TQWorkoutGenerator::generate() {
    ++generated;
}

int TQWorkoutGenerator::generatedCount() {
    return generated;
}
