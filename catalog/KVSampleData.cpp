/*
 * Writes sample content through delegate_. demoWorkout stores a three-day demo workout with its
 * header rows, exercise rows and exercise records. screenshotSampleData turns calories on, stores
 * unit settings for a locale-based profile, then writes dated log sets, tracker entries and
 * fifteen daily weights. Both methods open the database first and chain every insert with &&, so
 * the first failure skips all later writes. They close the database either way and report whether
 * every write succeeded.
 */
#include "catalog/KVSampleData.h"

#include <array>
#include <vector>

#include "catalog/KVBuiltInExercises.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVExerciseRow.h"
#include "core/KVLogRow.h"
#include "core/KVRowHelpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TimeZone.h"

namespace {

// Seconds in a day; sample dates move back in whole multiples of it.
constexpr double kDay = 86400;
// Number of daily weight entries: today and the 14 days before.
constexpr int kBodyWeights = 15;

// The sample workout's days: a weekday, a muscle group and three exercises each.
struct DemoDay {
    const char* weekday;
    const char* musclegroup;
    std::array<const char*, 3> exerciseIDs;
};

// Each day writes one header row followed by its three exercises, in this order.
const std::array<DemoDay, 3> kDemoDays = {{{"Monday", "Chest", {"100025", "100028", "100026"}},
                                           {"Wednesday", "Shoulders", {"100048", "100043", "100052"}},
                                           {"Friday", "Legs", {"100060", "100059", "100062"}}}};

// The order in which the demo writes its exercises.
const std::array<const char*, 9> kDemoExercises = {"100048", "100043", "100052", "100025", "100028",
                                                   "100026", "100060", "100059", "100062"};

// One logged set; weightIndex selects from Profile::weights, and reps, time and calories are
// written as given.
struct SampleSet {
    int weightIndex;
    const char* reps;
    const char* time;
    const char* calories;
};

using SampleSets = std::array<SampleSet, 3>;

const SampleSets kBenchToday = {
    {{0, "10", "00:03:25", "10"}, {1, "8", "00:04:05", "12"}, {2, "6", "00:04:35", "15"}}};
const SampleSets kBenchEarlier = {
    {{0, "10", "00:03:05", "11"}, {1, "8", "00:04:25", "14"}, {2, "6", "00:04:15", "16"}}};
const SampleSets kDecline = {
    {{3, "10", "00:02:25", "10"}, {3, "10", "00:02:35", "10"}, {3, "10", "00:02:45", "10"}}};
const SampleSets kLight = {
    {{4, "10", "00:02:25", "10"}, {4, "10", "00:02:45", "11"}, {4, "10", "00:03:49", "12"}}};

// A group logs its three sets for one exercise, dated daysAgo days before today; sets refers to
// one of the set arrays above.
struct SampleGroup {
    const char* exerciseID;
    int daysAgo;
    const SampleSets& sets;
};

// "100025" appears three times, so it is logged today, yesterday and two days ago.
const std::vector<SampleGroup> kSampleGroups = {{"100025", 0, kBenchToday},   {"100025", 1, kBenchEarlier},
                                                {"100025", 2, kBenchEarlier}, {"100028", 0, kDecline},
                                                {"100026", 0, kLight},        {"100059", 0, kLight},
                                                {"100035", 0, kLight},        {"1000151", 0, kLight},
                                                {"100064", 0, kLight},        {"1000300", 0, kLight}};

struct Profile {
    bool imperial;
    int baseWeight;
    std::string height;
    std::string name;
    std::array<std::string, 5> weights;
};

// Imperial units are used only when the first preferred language is exactly "en-US". Either
// constants flag switches the base weight, height and name.
Profile sampleProfile() {
    const auto languages = platform::Locale::preferredLanguages();
    const bool imperial = !languages.empty() && languages.front() == "en-US";
    auto& constants = KVConstants::sharedInstance();
    const bool women = constants.isKelvaroNinfaVelde() || constants.isKelvaroNinfaOstra();
    Profile profile{imperial,
                    women ? (imperial ? 54 : 55) : 90,
                    women ? (imperial ? "67" : "170") : (imperial ? "70" : "180"),
                    women ? "Anna" : "Max",
                    {}};
    profile.weights = imperial ? std::array<std::string, 5>{"90.72", "99.79", "104,326", "22.68", "49.8952"}
                               : std::array<std::string, 5>{"100", "110", "120", "25", "50"};
    return profile;
}

void storeUnits(bool imperial) {
    // The standard and the group defaults both get the same values, and each is synchronized after
    // writing.
    for (auto* defaults : {&KVDefaults::standard(), &KVDefaults::group()}) {
        defaults->setString("UnitWeight", imperial ? "Lb" : "Kg");
        defaults->setString("UnitHeight", imperial ? "Inch" : "Centimeter");
        defaults->synchronize();
    }
}

void turnCaloriesOn() {
    for (auto* defaults : {&KVDefaults::standard(), &KVDefaults::group()}) {
        defaults->setBool("settingCalories", true);
        defaults->synchronize();
    }
}

std::string sampleText(const std::string& key) {
    return platform::LocalizedCatalogue(key);
}

}  // namespace

// Writes the workout name, then the day and exercise rows, then the exercise records; each insert
// runs only while every earlier one has succeeded.
bool KVSampleData::demoWorkout() {
    const std::string name = sampleText("SampleWorkoutName");
    const std::string description = sampleText("SampleWorkoutDescription");
    const std::string reps = platform::stringWithFormat("15 %@", {platform::LocalizedUI("Reps", "reps.")});
    delegate_.openDB();
    bool written = delegate_.insertNameForDemoWorkout(name, description);
    // One counter numbers headers and exercises together: Monday header 0 with exercises 1 to 3,
    // Wednesday header 4 with exercises 5 to 7, Friday header 8 with exercises 9 to 11.
    int order = 0;
    for (const auto& day : kDemoDays) {
        const std::string header =
            platform::stringWithFormat("%@ - %@", {platform::LocalizedUI(day.weekday, day.weekday),
                                                   platform::LocalizedUI(day.musclegroup, day.musclegroup)});
        const bool first = order == 0;
        // Header rows are marked "YES" and exercise rows "NO". Only the first header gets "4" and
        // "0"; later headers get empty strings.
        written = written && delegate_.insertDemoWorkoutWithName(name, header, std::to_string(order++), "YES",
                                                                 "musclegroup", first ? "4" : "",
                                                                 first ? "0" : "", "id", description);
        for (const char* id : day.exerciseIDs) {
            // Each ID must be found, because withID's result is dereferenced.
            const auto& exercise = *KVBuiltInExercises::withID(id);
            written = written && delegate_.insertDemoWorkoutWithName(
                                     name, sampleText(exercise.nameKey()), std::to_string(order++), "NO",
                                     exercise.musclegroup, "4", reps, id, description);
        }
    }
    // The exercise records follow kDemoExercises, which lists Shoulders first, not the day order.
    for (const char* id : kDemoExercises) {
        const auto& exercise = *KVBuiltInExercises::withID(id);
        KVExerciseRow row =
            exercise.exerciseRow(sampleText(exercise.nameKey()), sampleText(exercise.descriptionKey()));
        if (exercise.id == "100060") {
            row.secondary_muscle = "Gastrocnemius";
        }
        written = written && delegate_.insertRecordIntoTableExercise("Exercise", row);
    }
    delegate_.closeDB();
    return written;
}

bool KVSampleData::screenshotSampleData() {
    turnCaloriesOn();
    const platform::Date now = platform::Clock::now();
    // The local offset from GMT in seconds, for example 7200 at UTC+2.
    const auto offset = static_cast<double>(platform::TimeZone::local().secondsFromGMT(now) -
                                            platform::TimeZone::gmt().secondsFromGMT(now));
    // Shifting by the offset makes the GMT formatter print local wall-clock time; at 10:00 UTC in
    // UTC+2 the text reads 12:00:00 +0000.
    const platform::Date today = now.addingSeconds(offset);
    const platform::DateFormatter description("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt());
    // Example: daysAgo(2) formats today moved back 172800 seconds.
    const auto daysAgo = [&](int days) {
        return description.stringFromDate(today.addingSeconds(-kDay * days));
    };
    const Profile profile = sampleProfile();
    // Unit settings are stored before any row is written, matching the units of the profile's
    // weights and height.
    storeUnits(profile.imperial);

    const std::string workoutName = sampleText("SampleWorkoutName");
    delegate_.openDB();
    // Starts true; && stops every later write after the first failure, while closeDB still runs.
    bool written = true;
    for (const auto& group : kSampleGroups) {
        const auto& exercise = *KVBuiltInExercises::withID(group.exerciseID);
        const std::string date = daysAgo(group.daysAgo);
        for (size_t set = 0; set < group.sets.size(); ++set) {
            const auto& sample = group.sets[set];
            KVLogRow row;
            row.exercise_name = sampleText(exercise.nameKey());
            row.workout_name = workoutName;
            // Set numbers are 1-based: 1, 2, 3 within each group.
            row.set_nr = std::to_string(set + 1);
            row.weight = profile.weights[static_cast<size_t>(sample.weightIndex)];
            row.reps = sample.reps;
            row.date = date;
            row.exercise_musclegroup = exercise.musclegroup;
            row.exercise_id = exercise.id;
            row.superset = "NO";
            row.workout_time = sample.time;
            row.calories = sample.calories;
            written = written && delegate_.insertRecordIntoTableLogWithFirstValue_exerciseNameValue(row);
        }
    }
    // Height, lbm and body fat entries are all dated today.
    written = written && delegate_.insertEntryIntoTrackerWithDate(daysAgo(0), profile.height, "height") &&
              delegate_.insertEntryIntoTrackerWithDate(daysAgo(0), profile.name, "lbm") &&
              delegate_.insertEntryIntoTrackerWithDate(daysAgo(0), "8", "body_fat");
    // Weight rises by 1 per day going back: day 0 (today) gets baseWeight, for example 90, and day
    // 14 gets 104.
    for (int day = 0; day < kBodyWeights; ++day) {
        written = written && delegate_.insertEntryIntoTrackerWithDate(
                                 daysAgo(day), std::to_string(profile.baseWeight + day), "weight");
    }
    delegate_.closeDB();
    return written;
}
