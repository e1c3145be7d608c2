#pragma once

// Installs the built-in workouts.
class KVCatalogManager {
public:
    static KVCatalogManager& defaultManager();

    void demoWorkoutNEW();
    int demoWorkoutRequests() const { return demoWorkoutRequests_; }

private:
    KVCatalogManager() = default;
    int demoWorkoutRequests_ = 0;
};
