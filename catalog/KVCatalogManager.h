#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Installs the built-in workouts. Stand-in until the catalogue is built: every installation is
// recorded under its operation's name instead of writing rows.
class KVCatalogManager {
public:
    static KVCatalogManager& sharedManager();
    // The same instance.
    static KVCatalogManager& defaultManager();

    void insertRoutine1();
    void insertRoutine2();
    void insertWorkout1();
    void insert4dayssplithome();
    void insert3daysplithome();
    void insert3daysplit();
    void insertRoutineChest();
    void insertRoutineBack();
    void insertRoutineShoulders();
    void insertRoutineLegs();
    void insertFatLossWorkout();
    void insertHSTworkout();
    void beachBodyWorkout();
    void bellyFat();
    void weightLossGymNEW();
    void demoWorkoutNEW();
    // A personal workout from the questionnaire's answers; the completion runs when given.
    void personalWorkoutIsRestoring(bool restoring, long andWorkoutNumber, bool shouldShowThanksMessage,
                                    const std::function<void()>& completion);

    // The operations asked for, in order.
    std::vector<std::string> requests() const;
    int demoWorkoutRequests() const;

private:
    KVCatalogManager() = default;
    void record(std::string operation);

    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};
