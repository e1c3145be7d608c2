#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/HealthAnchoredObjectQuery.h"
#include "platform/services/HealthAuthorizationStatus.h"
#include "platform/services/HealthObject.h"

namespace platform {

class HealthWorkout;

// One question for health access that waits for its answer.
struct HealthAuthorizationRequest {
    std::uint64_t number = 0;
    std::vector<HealthObjectType> shareTypes;
    std::vector<HealthObjectType> readTypes;
};

// The health store: samples and workouts in an SQLite file of its own under the data
// directory, whether health data is available, and the authorisation of each type. Any number of
// stores may exist; they share that one file. Saving needs the type's sharing authorisation,
// reading it too (one status per type). Completions and query handlers run on the store's
// background queue, never on the caller's thread.
//
// An authorisation request asks the person (the permission alert, or the developer panel) only
// while one of its types is not determined yet, one request at a time: a request made while another
// waits is asked after that one's answer, and not at all when the answer determined its types. It
// succeeds when at least one requested type is authorised and fails when every one is denied or
// health data is not available.
class HealthStore {
public:
    using Completion = std::function<void(bool success, std::optional<std::string> error)>;

    static bool isHealthDataAvailable();
    static void setHealthDataAvailable(bool available);

    HealthAuthorizationStatus authorizationStatusForType(const HealthObjectType& type) const;
    void requestAuthorization(const std::set<HealthObjectType>& shareTypes,
                              const std::set<HealthObjectType>& readTypes, Completion completion);
    // The watch extension's request for access: answered at once.
    void handleAuthorizationForExtension(Completion completion);

    void saveObject(std::shared_ptr<HealthObject> object, Completion completion);
    void deleteObject(std::shared_ptr<HealthObject> object, Completion completion);
    // Adds samples (active energy, say) to a saved workout.
    void addSamples(std::vector<std::shared_ptr<HealthObject>> samples,
                    std::shared_ptr<HealthWorkout> workout, Completion completion);
    void executeQuery(std::shared_ptr<HealthAnchoredObjectQuery> query);

    // The developer panel's and the tests' side of the store.
    static void setAuthorizationStatus(const HealthObjectType& type, HealthAuthorizationStatus status);
    static std::vector<HealthAuthorizationRequest> pendingAuthorizationRequests();
    // Answers the oldest waiting request; false when none waits.
    static bool answerAuthorizationRequest(bool allow);
    // Drops the requests still waiting for an answer, unanswered: they belong to the data
    // directory they were made in (tests change it).
    static void forgetWaitingRequests();
    // Saves as another application on the device would (no authorisation asked); false when the
    // statement failed.
    static bool saveObjectFromSource(HealthObject& object, const std::string& sourceBundleIdentifier);
    // Every object of the type, oldest first, and the samples added to a workout.
    static std::vector<std::shared_ptr<HealthObject>> allObjects(const HealthObjectType& type);
    static std::vector<std::shared_ptr<HealthObject>> samplesOfWorkout(const std::string& workoutUUID);
};

}  // namespace platform
