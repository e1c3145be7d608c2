#pragma once

#include <memory>
#include <string>

#include "exercises/CatalogueScreenTest.h"
#include "workouts/WorkoutExerciseListViewController.h"
#include "workouts/WorkoutViewController.h"

// A fresh installation with the watch asleep, and helpers that write workout rows as the
// workout screens store them.
class WorkoutScreenTest : public CatalogueScreenTest {
protected:
    // The person already answered the health store's question (no), so no permission alert
    // covers the lists.
    void SetUp() override;

    struct Row {
        std::string name{};
        std::string order{};
        bool separator = false;
        std::string musclegroup = "Chest";
        std::string sets{};
        std::string reps{};
        std::string superset = "NO";
        std::string breaktimer = "NULL";
    };

    void insertWorkout(const std::string& name, const std::string& order,
                       const std::string& description = "") const;
    void insertRow(const std::string& workout, const Row& row) const;
    // The Workouts tab's list as the root of a Workouts-tab stack.
    std::shared_ptr<WorkoutViewController> showWorkouts();
    // One workout's list pushed over the workouts list.
    std::shared_ptr<WorkoutExerciseListViewController> showWorkout(const std::string& name);
    void tapBarButton(const std::shared_ptr<platform::BarButtonItem>& item);

    std::shared_ptr<platform::NavigationController> navigation_;
};
