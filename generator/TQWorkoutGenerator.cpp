#include "generator/TQWorkoutGenerator.h"

#include <atomic>

#include "core/KVConstants.h"
#include "platform/foundation/UserDefaults.h"

namespace {
std::atomic<int> generated{0};
}

TQWorkoutGenerator::TQWorkoutGenerator(std::string goalKey, std::string pushupLevelKey,
                                       std::string wallsitLevelKey, std::string plankLevelKey)
    : goalKey_(std::move(goalKey)),
      pushupLevelKey_(std::move(pushupLevelKey)),
      wallsitLevelKey_(std::move(wallsitLevelKey)),
      plankLevelKey_(std::move(plankLevelKey)) {}

void TQWorkoutGenerator::prepare() {
    const auto& group = platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    goalKey_ = group.stringForKey("kUserGoal").value_or("Fat loss");
}

void TQWorkoutGenerator::generate() {
    ++generated;
}

int TQWorkoutGenerator::generatedCount() {
    return generated;
}
