/*
 * Serves the health section of the developer panel. state() reads the store's availability, each
 * type's authorization, the pending requests and the newest samples and workouts. change() turns
 * one validated JSON member into a closure that writes to the store later. All parsing and range
 * checks happen in change() and its helpers, which throw EventRejected, so a returned closure
 * carries only checked values. Values in fraction units are shown and typed as percentages and
 * scaled on the way in and out. Everything the panel saves is credited to panelSource.
 */
#include "host/HealthPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/EventRejected.h"
#include "host/PanelJson.h"
#include "platform/foundation/Clock.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"

namespace {

using nlohmann::json;
using platform::HealthAuthorizationStatus;
using platform::HealthObjectType;
using platform::HealthStore;

// Upper bounds for panel input: any value, distance or energy is at most 1e6, and a workout lasts
// at most 1,440 minutes.
constexpr double kLargestValue = 1e6;
constexpr double kLongestWorkoutMinutes = 24 * 60;

json typeNames(const std::vector<HealthObjectType>& types) {
    json names = json::array();
    for (const auto& type : types) {
        names.push_back(type.displayName());
    }
    return names;
}

// A person reads and types percentages; the store keeps fractions.
double shownValue(double value, const platform::HealthUnit& unit) {
    // For example, a stored fraction of 0.25 is shown as 25.
    return unit.dimension() == platform::HealthDimension::Fraction ? value * 100 : value;
}

double storedValue(double value, const platform::HealthUnit& unit) {
    // The inverse of shownValue: a typed 25 in a fraction unit is stored as 0.25.
    return unit.dimension() == platform::HealthDimension::Fraction ? value / 100 : value;
}

// The value is read in the sample's own unit and then scaled for display, so it always matches the
// reported "unit".
json sampleJson(const platform::HealthQuantitySample& sample) {
    const platform::HealthUnit unit = sample.quantity().unit();
    return {{"uuid", sample.uuid()},
            {"type", sample.sampleType().identifier()},
            {"name", sample.sampleType().displayName()},
            {"value", shownValue(sample.quantity().doubleValueForUnit(unit), unit)},
            {"unit", unit.unitString()},
            {"start", sample.startDate().secondsSince1970},
            {"end", sample.endDate().secondsSince1970},
            {"source", sample.sourceBundleIdentifier()}};
}

json optionalValue(const std::optional<platform::HealthQuantity>& quantity,
                   const platform::HealthUnit& unit) {
    return quantity ? json(quantity->doubleValueForUnit(unit)) : json(nullptr);
}

// "indoor" is false when its metadata key is missing. "brand" is null when its key is missing, and
// an empty string when the key is present but holds no string.
json workoutJson(const platform::HealthWorkout& workout) {
    const auto& metadata = workout.metadata();
    const auto indoor = metadata.find(platform::kHealthMetadataKeyIndoorWorkout);
    const auto brand = metadata.find(platform::kHealthMetadataKeyWorkoutBrandName);
    return {
        {"uuid", workout.uuid()},
        {"activity", platform::HealthWorkout::activityName(workout.workoutActivityType())},
        {"start", workout.startDate().secondsSince1970},
        {"end", workout.endDate().secondsSince1970},
        {"duration", workout.duration()},
        {"distanceKm", optionalValue(workout.totalDistance(), platform::HealthUnit::kilometer())},
        {"energyKcal", optionalValue(workout.totalEnergyBurned(), platform::HealthUnit::kilocalorie())},
        {"indoor", indoor != metadata.end() && indoor->second.boolValue()},
        {"brand", brand != metadata.end() ? json(brand->second.stringValue().value_or("")) : json(nullptr)},
        {"samples", HealthStore::samplesOfWorkout(workout.uuid()).size()},
        {"source", workout.sourceBundleIdentifier()}};
}

// The newest objects first, at most listedObjects of them.
template <typename Object, typename Describe>
json newestFirst(const HealthObjectType& type, Describe describe) {
    // Reversed so the list runs newest first. Objects that are not an Object are skipped without
    // counting, so the cap of listedObjects (50) counts only those described.
    auto objects = HealthStore::allObjects(type);
    std::reverse(objects.begin(), objects.end());
    json list = json::array();
    for (const auto& object : objects) {
        if (list.size() == HealthPanel::listedObjects) {
            break;
        }
        if (const auto* typed = dynamic_cast<const Object*>(object.get())) {
            list.push_back(describe(*typed));
        }
    }
    return list;
}

HealthObjectType typeNamed(const std::string& identifier) {
    const auto type = HealthObjectType::fromIdentifier(identifier);
    if (!type) {
        // The change is refused before any closure exists, so an unknown type leaves the store
        // untouched.
        throw EventRejected("the health store has no type \"" + identifier + "\"");
    }
    return *type;
}

std::function<void()> authorizationChange(const json& statuses) {
    // Every entry is checked before the closure is built, so one bad type or status rejects the
    // whole object and nothing is applied. The status is cast from its index in the same table
    // that state() indexes by enum value.
    std::vector<std::pair<HealthObjectType, HealthAuthorizationStatus>> changes;
    for (const auto& [identifier, value] : statuses.items()) {
        const auto index = PanelJson::choiceIndex(value, identifier, PanelJson::authorizationStatusNames());
        changes.emplace_back(typeNamed(identifier), static_cast<HealthAuthorizationStatus>(index));
    }
    return [changes] {
        for (const auto& [type, status] : changes) {
            HealthStore::setAuthorizationStatus(type, status);
        }
    };
}

std::function<void()> sampleChange(const json& sample) {
    // Only these three types may be added. The unit must parse and be compatible with the type's
    // preferred unit, or the change is refused.
    const auto type = typeNamed(PanelJson::choice(sample.value("type", json()), "type",
                                                  {"BodyMass", "BodyFatPercentage", "ActiveEnergyBurned"}));
    const double value = PanelJson::number(sample, "value", 0, kLargestValue);
    const auto unit = platform::HealthUnit::fromString(sample.value("unit", ""));
    if (!unit || !unit->isCompatible(*type.preferredUnit())) {
        throw EventRejected("\"unit\" does not measure " + type.displayName());
    }
    const std::optional<double> date =
        sample.contains("date") ? std::optional(PanelJson::number(sample, "date", 0, 4e9)) : std::nullopt;
    return [type, value, unit = *unit, date] {
        const platform::Date when = date ? platform::Date{*date} : platform::Clock::now();
        // The sample is instantaneous: its start and end are both "when".
        auto object = platform::HealthQuantitySample::quantitySampleWithType(
            type, platform::HealthQuantity(unit, storedValue(value, unit)), when, when);
        HealthStore::saveObjectFromSource(*object, HealthPanel::panelSource);
    };
}

std::function<void()> workoutChange(const json& workout) {
    const auto activity = platform::HealthWorkout::activityTypeFromName(workout.value("activity", ""));
    if (!activity) {
        throw EventRejected("\"activity\" names no workout activity");
    }
    const double minutes = PanelJson::number(workout, "minutes", 0, kLongestWorkoutMinutes);
    const double distance = PanelJson::number(workout, "distanceKm", 0, kLargestValue);
    const double energy = PanelJson::number(workout, "energyKcal", 0, kLargestValue);
    // A missing "indoor" reaches boolean as null rather than being skipped.
    const bool indoor = PanelJson::boolean(workout.value("indoor", json()), "indoor");
    const std::optional<double> end =
        workout.contains("end") ? std::optional(PanelJson::number(workout, "end", 0, 4e9)) : std::nullopt;
    return [=] {
        const platform::Date finished = end ? platform::Date{*end} : platform::Clock::now();
        // The start is the end minus minutes × 60 seconds, and the duration matches. For example,
        // 30 minutes ending at 10,000 starts at 8,200 with a duration of 1,800.
        auto saved = platform::HealthWorkout::workoutWithActivityType(
            *activity, finished.addingSeconds(-minutes * 60), finished, minutes * 60,
            platform::HealthQuantity(platform::HealthUnit::kilocalorie(), energy),
            platform::HealthQuantity(platform::HealthUnit::kilometer(), distance),
            {{platform::kHealthMetadataKeyIndoorWorkout, indoor}});
        HealthStore::saveObjectFromSource(*saved, HealthPanel::panelSource);
    };
}

}  // namespace

json HealthPanel::state() {
    json authorization = json::array();
    // Each status enum value indexes the name table through at(), so a status past the table's end
    // throws rather than reading beyond it.
    const HealthStore store;
    for (const auto& type : HealthObjectType::allTypes()) {
        authorization.push_back({{"type", type.identifier()},
                                 {"name", type.displayName()},
                                 {"status", PanelJson::authorizationStatusNames().at(static_cast<std::size_t>(
                                                store.authorizationStatusForType(type)))}});
    }
    json requests = json::array();
    for (const auto& request : HealthStore::pendingAuthorizationRequests()) {
        requests.push_back({{"number", request.number},
                            {"share", typeNames(request.shareTypes)},
                            {"read", typeNames(request.readTypes)}});
    }
    json samples = json::array();
    // Workout types are left out of "samples" and listed under "workouts". Each type contributes
    // up to 50 of its newest objects, so samples are grouped by type, not sorted by date overall.
    for (const auto& type : HealthObjectType::allTypes()) {
        if (!type.isWorkoutType()) {
            for (auto& sample : newestFirst<platform::HealthQuantitySample>(type, sampleJson)) {
                samples.push_back(std::move(sample));
            }
        }
    }
    return {{"available", HealthStore::isHealthDataAvailable()},
            {"authorization", authorization},
            {"requests", requests},
            {"samples", samples},
            {"workouts", newestFirst<platform::HealthWorkout>(HealthObjectType::workoutType(), workoutJson)}};
}

std::function<void()> HealthPanel::change(const json& body) {
    // onlyMember limits the body to one of five kinds. After the four checks below, the only kind
    // left is addWorkout.
    const std::string kind = PanelJson::onlyMember(
        body, "health", {"available", "authorization", "answer", "addSample", "addWorkout"});
    if (kind == "available") {
        const bool available = PanelJson::boolean(body[kind], kind);
        return [available] { HealthStore::setHealthDataAvailable(available); };
    }
    if (kind == "authorization") {
        return authorizationChange(PanelJson::nonEmptyObject(body, kind));
    }
    if (kind == "answer") {
        const bool allow = PanelJson::boolean(body[kind], kind);
        return [allow] { HealthStore::answerAuthorizationRequest(allow); };
    }
    if (kind == "addSample") {
        return sampleChange(PanelJson::nonEmptyObject(body, kind));
    }
    return workoutChange(PanelJson::nonEmptyObject(body, kind));
}
