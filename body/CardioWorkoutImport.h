#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class HealthObject;
class HealthStore;
class HealthWorkout;
}  // namespace platform

// Brings new cardio workouts of the health store into LOG as one set in the muscle group
// "Cardio" (running, cycling, rowing, swimming, walking, elliptical, stair climbing, each where
// its indoor state fits). The anchor moves on only behind the workouts whose rows were written and
// stops before the first that could not be (AnchoredDelivery); one run at a time.
class CardioWorkoutImport : public std::enable_shared_from_this<CardioWorkoutImport> {
public:
    static constexpr const char* kAnchorKey = "healthKitAnchorWorkout";

    // The exercise of a workout, or none when its activity (and indoor state) imports nothing.
    struct CardioExercise {
        const char* nameKey;
        const char* exerciseID;
        const char* analyticsName;
    };
    static std::optional<CardioExercise> exerciseForWorkout(const platform::HealthWorkout& workout);
    static bool isIndoor(const platform::HealthWorkout& workout);
    // The LOG statement of a workout, every text quote-doubled.
    static std::string logStatement(const platform::HealthWorkout& workout, const CardioExercise& exercise);

    void start(std::shared_ptr<platform::HealthStore> store);
    bool isRunning() const { return running_; }
    // Runs on the main loop with one delivery, in delivery order.
    void handleWorkouts(const std::vector<std::shared_ptr<platform::HealthObject>>& workouts);

private:
    // Whether the workout's row was written.
    bool importWorkout(const platform::HealthWorkout& workout, const CardioExercise& exercise);
    bool running_ = false;
};
