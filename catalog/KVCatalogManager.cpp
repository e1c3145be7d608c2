#include "catalog/KVCatalogManager.h"

#include <algorithm>

KVCatalogManager& KVCatalogManager::sharedManager() {
    static KVCatalogManager manager;
    return manager;
}

KVCatalogManager& KVCatalogManager::defaultManager() {
    return sharedManager();
}

void KVCatalogManager::record(std::string operation) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(operation));
}

std::vector<std::string> KVCatalogManager::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int KVCatalogManager::demoWorkoutRequests() const {
    const auto all = requests();
    return static_cast<int>(std::count(all.begin(), all.end(), "demoWorkoutNEW"));
}

void KVCatalogManager::insertRoutine1() {
    record("insertRoutine1");
}

void KVCatalogManager::insertRoutine2() {
    record("insertRoutine2");
}

void KVCatalogManager::insertWorkout1() {
    record("insertWorkout1");
}

void KVCatalogManager::insert4dayssplithome() {
    record("insert4dayssplithome");
}

void KVCatalogManager::insert3daysplithome() {
    record("insert3daysplithome");
}

void KVCatalogManager::insert3daysplit() {
    record("insert3daysplit");
}

void KVCatalogManager::insertRoutineChest() {
    record("insertRoutineChest");
}

void KVCatalogManager::insertRoutineBack() {
    record("insertRoutineBack");
}

void KVCatalogManager::insertRoutineShoulders() {
    record("insertRoutineShoulders");
}

void KVCatalogManager::insertRoutineLegs() {
    record("insertRoutineLegs");
}

void KVCatalogManager::insertFatLossWorkout() {
    record("insertFatLossWorkout");
}

void KVCatalogManager::insertHSTworkout() {
    record("insertHSTworkout");
}

void KVCatalogManager::beachBodyWorkout() {
    record("beachBodyWorkout");
}

void KVCatalogManager::bellyFat() {
    record("bellyFat");
}

void KVCatalogManager::weightLossGymNEW() {
    record("weightLossGymNEW");
}

void KVCatalogManager::demoWorkoutNEW() {
    record("demoWorkoutNEW");
}

void KVCatalogManager::personalWorkoutIsRestoring(bool restoring, long andWorkoutNumber,
                                                  bool shouldShowThanksMessage,
                                                  const std::function<void()>& completion) {
    record("personalWorkoutIsRestoring:" + std::to_string(restoring) + ":" +
           std::to_string(andWorkoutNumber) + ":" + std::to_string(shouldShowThanksMessage));
    if (completion) {
        completion();
    }
}
