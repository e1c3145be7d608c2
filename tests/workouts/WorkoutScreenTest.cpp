/*
 * Implements the workout fixture. SetUp records the health store as already refused, so no
 * permission prompt covers the screens. The insert helpers build INSERT statements for WORKOUT, in
 * which each value passes through KVStyle::normalizeString and is single-quoted. The show helpers
 * build the controller stacks and keep the navigation controller in navigation_, where later taps
 * and checks find it.
 */
#include "WorkoutScreenTest.h"

#include "core/KVStyle.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"

namespace {

// Every value that the insert helpers pass into SQL goes through here, so each test's text is
// normalized the same way.
std::string quoted(const std::string& text) {
    return "'" + KVStyle::normalizeString(text) + "'";
}

}  // namespace

void WorkoutScreenTest::SetUp() {
    CatalogueScreenTest::SetUp();
    // Both the workout type and active energy are set to SharingDenied. Both have to be set to
    // keep the authorization request from coming up when the lists open.
    for (const auto& type : {platform::HealthObjectType::workoutType(),
                             platform::HealthObjectType::quantityTypeForIdentifier(
                                 platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)}) {
        platform::HealthStore::setAuthorizationStatus(type,
                                                      platform::HealthAuthorizationStatus::SharingDenied);
    }
}

void WorkoutScreenTest::insertWorkout(const std::string& name, const std::string& order,
                                      const std::string& description) const {
    execute("INSERT INTO WORKOUT (workout_name, workout_description, order_nr, is_separator) VALUES (" +
            quoted(name) + ", " + quoted(description) + ", " + quoted(order) + ", 'NO')");
}

// Separator rows always store the literal 'musclegroup' and ignore row.musclegroup. Every row
// stores exercise_id 'id' and empty last_* columns, as the copy test's expected rows show.
void WorkoutScreenTest::insertRow(const std::string& workout, const Row& row) const {
    execute(
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, "
        "exercise_musclegroup, target_set_nr, target_reps_nr, exercise_id, last_weight, last_reps, "
        "last_note, superset, last_breaktimer) VALUES (" +
        quoted(workout) + ", " + quoted(row.name) + ", " + quoted(row.order) + ", " +
        (row.separator ? "'YES', 'musclegroup'" : "'NO', " + quoted(row.musclegroup)) + ", " +
        quoted(row.sets) + ", " + quoted(row.reps) + ", 'id', '', '', '', " + quoted(row.superset) + ", " +
        (row.breaktimer == "NULL" ? "NULL" : quoted(row.breaktimer)) + ")");
}

std::shared_ptr<WorkoutViewController> WorkoutScreenTest::showWorkouts() {
    auto workouts = std::make_shared<WorkoutViewController>();
    navigation_ = showStack({workouts}, 1);
    return workouts;
}

std::shared_ptr<WorkoutExerciseListViewController> WorkoutScreenTest::showWorkout(const std::string& name) {
    auto list = std::make_shared<WorkoutExerciseListViewController>();
    list->setWorkoutName(name);
    list->setTitle(name);
    // The workout list sits under the exercise list, so going back from the list leads to the
    // workouts tab, as in the app.
    navigation_ = showStack({std::make_shared<WorkoutViewController>(), list}, 1);
    return list;
}

void WorkoutScreenTest::tapBarButton(const std::shared_ptr<platform::BarButtonItem>& item) {
    ASSERT_TRUE(item);
    // On failure, the message shows the driver's reason why the bar button's view could not be
    // tapped.
    ASSERT_TRUE(driver_->tap(item->view()->id())) << driver_->lastResult().reason;
}
