/*
 * Turns new health-store workouts into LOG rows. start asks for access, runs one anchored workout
 * query from the saved anchor, and hands the delivered objects to handleWorkouts on the main
 * queue, where running_ is cleared again. handleWorkouts lets AnchoredDelivery walk the objects in
 * order: exerciseForWorkout matches each one against kCardioRows, logStatement builds its INSERT,
 * and importWorkout writes it, queues it for the watch and logs analytics. The anchor callback
 * saves a delivered anchor only when it is larger than the stored one.
 */
#include "body/CardioWorkoutImport.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "body/AnchoredDelivery.h"
#include "body/BodyHealthImport.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVLogRow.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TimeZone.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthAnchoredObjectQuery.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"

namespace {

// Any matches a workout whether or not its metadata marks it as indoor.
enum class Place { Indoor, Outdoor, Any };

// One table entry: an activity type and place pair, and the exercise that pair imports as.
struct CardioRow {
    platform::HealthWorkoutActivityType type;
    Place place;
    CardioWorkoutImport::CardioExercise exercise;
};

// Searched in order and the first match wins. Pairs not listed import nothing; for example, an
// outdoor cycling workout matches no row, so it is skipped.
constexpr std::array<CardioRow, 8> kCardioRows = {{
    {platform::HealthWorkoutActivityType::Running, Place::Indoor, {"TreadmillN", "100065", "Running"}},
    {platform::HealthWorkoutActivityType::Running, Place::Outdoor, {"RunningN", "1000277", "Running"}},
    {platform::HealthWorkoutActivityType::Cycling, Place::Indoor, {"BikingN", "100066", "Cycling"}},
    {platform::HealthWorkoutActivityType::Rowing, Place::Indoor, {"RowingN", "100068", "Rowing"}},
    {platform::HealthWorkoutActivityType::Swimming, Place::Any, {"SwimmingN", "1000279", "Swimming"}},
    {platform::HealthWorkoutActivityType::Walking, Place::Outdoor, {"WalkingN", "1000280", "Walking"}},
    {platform::HealthWorkoutActivityType::Elliptical, Place::Any, {"EllipticalN", "100070", "Elliptical"}},
    {platform::HealthWorkoutActivityType::StairClimbing,
     Place::Indoor,
     {"Step-MachineN", "100067", "Stair Climbing"}},
}};

// Writes into a 64-byte buffer, so output longer than 63 characters is cut off. For example,
// "%.2f" with 5.0 gives "5.00".
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// A workout without the indoor metadata key counts as outdoor.
bool CardioWorkoutImport::isIndoor(const platform::HealthWorkout& workout) {
    const auto& metadata = workout.metadata();
    const auto entry = metadata.find(platform::kHealthMetadataKeyIndoorWorkout);
    return entry != metadata.end() && entry->second.boolValue();
}

std::optional<CardioWorkoutImport::CardioExercise> CardioWorkoutImport::exerciseForWorkout(
    const platform::HealthWorkout& workout) {
    // The workout's place is only ever Indoor or Outdoor. Any occurs only in table rows, where it
    // accepts both.
    const Place place = isIndoor(workout) ? Place::Indoor : Place::Outdoor;
    for (const auto& row : kCardioRows) {
        if (row.type == workout.workoutActivityType() && (row.place == Place::Any || row.place == place)) {
            return row.exercise;
        }
    }
    return std::nullopt;
}

std::string CardioWorkoutImport::logStatement(const platform::HealthWorkout& workout,
                                              const CardioExercise& exercise) {
    // Fractional seconds are dropped before splitting. Example: 3725.9 s becomes 3725, so hours is
    // 1, minutes is (3725 - 3600) / 60 = 2 and seconds is 5, giving "01:02:05".
    const auto seconds = static_cast<long>(std::trunc(workout.duration()));
    const long hours = seconds / 3600;
    const long minutes = (seconds - hours * 3600) / 60;
    char time[96];
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", hours, minutes, seconds % 60);
    // A workout with no distance or no energy writes 0 for that value.
    const double distance =
        workout.totalDistance()
            ? workout.totalDistance()->doubleValueForUnit(platform::HealthUnit::kilometer())
            : 0;
    const double energy =
        workout.totalEnergyBurned()
            ? workout.totalEnergyBurned()->doubleValueForUnit(platform::HealthUnit::kilocalorie())
            : 0;
    // The end date is written in the device's local zone, and the text " +0000" is then appended
    // to it.
    const std::string date = platform::DateFormatter("yyyy-MM-dd HH:mm:ss", platform::TimeZone::local())
                                 .stringFromDate(workout.endDate()) +
                             " +0000";
    // Distance in kilometres goes in weight and whole minutes go in reps. Example: 5 km over 3725
    // s gives weight "5.00" and reps "62".
    KVLogRow row;
    row.exercise_name = platform::LocalizedCatalogue(exercise.nameKey);
    row.workout_name = platform::LocalizedUI("Cardio", "Cardio");
    row.set_nr = "1";
    row.weight = formatted("%.2f", distance);
    row.reps = std::to_string(seconds / 60);
    row.date = date;
    row.exercise_musclegroup = "Cardio";
    row.exercise_id = exercise.exerciseID;
    row.superset = "NO";
    row.workout_time = time;
    row.calories = formatted("%.6f", energy);
    // Every text is escaped before it is put into the INSERT text.
    return row.escaped().insertStatement("INSERT INTO LOG");
}

// Returns at once while a run is in progress, when there is no store, or when health data is
// unavailable. running_ is set before any asynchronous step, so a second start during a run does
// nothing.
void CardioWorkoutImport::start(std::shared_ptr<platform::HealthStore> store) {
    if (running_ || !store || !platform::HealthStore::isHealthDataAvailable()) {
        return;
    }
    running_ = true;
    std::weak_ptr<CardioWorkoutImport> weak = weak_from_this();
    // This is the single exit of every path: refused access, a query error and success all end
    // here. running_ is reset on the main queue, and only if the import object still exists.
    auto finish = [weak](std::vector<std::shared_ptr<platform::HealthObject>> workouts) {
        platform::DispatchQueue::main([weak, workouts = std::move(workouts)] {
            if (auto self = weak.lock()) {
                self->handleWorkouts(workouts);
                self->running_ = false;
            }
        });
    };
    // The anchor is read once, when the run starts.
    const std::int64_t anchor = KVDefaults::standard().integerForKey(kAnchorKey);
    const auto types = BodyHealthImport::bodyTypes();
    store->requestAuthorization(
        types, types, [store, anchor, finish](bool success, std::optional<std::string>) {
            if (!success) {
                finish({});
                return;
            }
            store->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
                platform::HealthObjectType::workoutType(), anchor,
                platform::HealthAnchoredObjectQuery::noLimit,
                [finish](platform::HealthAnchoredObjectQuery&,
                         std::vector<std::shared_ptr<platform::HealthObject>> objects, std::int64_t,
                         std::optional<std::string> error) {
                    // A query error is treated like an empty delivery. The anchor that the query
                    // returns is not used in this callback.
                    finish(error ? std::vector<std::shared_ptr<platform::HealthObject>>{}
                                 : std::move(objects));
                }));
        });
}

void CardioWorkoutImport::handleWorkouts(
    const std::vector<std::shared_ptr<platform::HealthObject>>& workouts) {
    AnchoredDelivery::handle(
        workouts,
        [this](const platform::HealthObject& object) {
            // Objects that are not workouts are skipped, just like workouts that no table row
            // matches.
            const auto* workout = dynamic_cast<const platform::HealthWorkout*>(&object);
            const auto exercise = workout ? exerciseForWorkout(*workout) : std::nullopt;
            if (!exercise) {
                return AnchoredDelivery::Outcome::Skipped;
            }
            // A Failed outcome stops AnchoredDelivery before this workout, so the anchor never
            // moves past a row that was not written.
            return importWorkout(*workout, *exercise) ? AnchoredDelivery::Outcome::Stored
                                                      : AnchoredDelivery::Outcome::Failed;
        },
        [](std::int64_t anchor) {
            auto& defaults = KVDefaults::standard();
            // The anchor only moves forward; a smaller delivered value keeps the stored one.
            // synchronize runs in either case.
            if (anchor > defaults.integerForKey(kAnchorKey)) {
                defaults.setInteger(kAnchorKey, anchor);
            }
            defaults.synchronize();
        });
}

// The database is opened and closed around this one statement. Only a row that was written goes on
// to the watch export and to analytics.
bool CardioWorkoutImport::importWorkout(const platform::HealthWorkout& workout,
                                        const CardioExercise& exercise) {
    const std::string statement = logStatement(workout, exercise);
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const bool written = database.runQuery(statement);
    database.close();
    if (!written) {
        return false;
    }
    // The exact statement text written here is queued for export.
    KVConnectivityService::defaultService().needExportQuery(statement, std::nullopt);
    const auto& metadata = workout.metadata();
    const auto brand = metadata.find(platform::kHealthMetadataKeyWorkoutBrandName);
    // The parameter key is the indoor or outdoor state and its value is the exercise's analytics
    // name. If a brand is present, "With Brand" is added with the brand text, or empty text when
    // the value is not a string; otherwise "Without Brand" is added.
    platform::Analytics::Parameters parameters = {
        {isIndoor(workout) ? "Indoor Workout" : "Outdoor Workout", exercise.analyticsName}};
    if (brand != metadata.end()) {
        parameters["With Brand"] = brand->second.stringValue().value_or("");
    } else {
        parameters["Without Brand"] = "No Brand Name";
    }
    platform::Analytics::logEvent("Cardio Heatlh Import", parameters);
    return true;
}
