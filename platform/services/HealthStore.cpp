/*
 * Runs the health store's operations against the shared database and keeps the authorisation
 * questions that wait for a person's answer. One process-wide Shared block holds the mutex, the
 * waiting requests in arrival order, the counter that numbers them and the serial queue on which
 * completions and query handlers run. A request with undetermined types joins the waiting list;
 * only the front one shows an alert, and its answer sets statuses, completes it, settles later
 * requests the answer determined and then shows the next alert. Saves, deletions and queries run
 * on the serial queue in call order.
 */
#include "platform/services/HealthStore.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/HealthWorkout.h"
#include "platform/services/PermissionAlert.h"
#include "platform/services/SerialQueue.h"

namespace platform {

namespace {

constexpr const char* kNotAvailable = "Health data is not available on this device.";

// The types listed are those still undetermined when the request was made; alert stays null until
// the request reaches the front and is asked.
struct WaitingRequest {
    HealthAuthorizationRequest request;
    std::vector<HealthObjectType> undetermined;
    HealthStore::Completion completion;
    std::shared_ptr<PermissionAlert> alert;
};

// The mutex guards lastNumber and waiting; queue runs one item at a time, so completions never
// overlap each other.
struct Shared {
    std::mutex mutex;
    std::uint64_t lastNumber = 0;
    std::deque<WaitingRequest> waiting;
    SerialQueue queue;
};

Shared& shared() {
    static Shared state;
    return state;
}

// Fetched on every call rather than kept, so a change of data directory reaches the next
// operation.
std::shared_ptr<HealthStoreDatabase> database() {
    return HealthStoreDatabase::shared();
}

// Even a result known at once is delivered on the serial queue, never on the caller's thread; an
// empty completion is dropped without queueing.
void completeLater(HealthStore::Completion completion, bool success, std::optional<std::string> error = {}) {
    if (completion) {
        shared().queue.async([completion = std::move(completion), success, error = std::move(error)] {
            completion(success, error);
        });
    }
}

// Joins names in the given order with ", ": body mass then workouts gives "Weight, Workouts", each
// name passed through LocalizedSystem first.
std::string names(const std::vector<HealthObjectType>& types) {
    std::string text;
    for (const auto& type : types) {
        text += (text.empty() ? "" : ", ") + LocalizedSystem(type.displayName());
    }
    return text;
}

// The set union drops a type asked for both sharing and reading, and orders the result by
// HealthObjectType, where the workout type, an empty optional, sorts before every quantity type.
std::vector<HealthObjectType> joined(const std::set<HealthObjectType>& first,
                                     const std::set<HealthObjectType>& second) {
    std::set<HealthObjectType> all = first;
    all.insert(second.begin(), second.end());
    return {all.begin(), all.end()};
}

std::vector<HealthObjectType> requestedTypes(const HealthAuthorizationRequest& request) {
    return joined({request.shareTypes.begin(), request.shareTypes.end()},
                  {request.readTypes.begin(), request.readTypes.end()});
}

// Success when at least one type is authorised.
void completeWithStatuses(const std::vector<HealthObjectType>& types, HealthStore::Completion completion) {
    // Reads current statuses, so types decided by earlier answers count too. Example: BodyMass
    // authorised and Workout denied gives success with no error.
    const bool anyAuthorized = std::any_of(types.begin(), types.end(), [](const HealthObjectType& type) {
        return database()->status(type) == HealthAuthorizationStatus::SharingAuthorized;
    });
    completeLater(std::move(completion), anyAuthorized,
                  anyAuthorized ? std::nullopt : std::optional<std::string>("Authorization was denied."));
}

// Availability is checked before the type's status, so an unavailable store reports that rather
// than missing authorisation.
std::optional<std::string> refusalToShare(const HealthObjectType& type) {
    if (!database()->isAvailable()) {
        return kNotAvailable;
    }
    if (database()->status(type) != HealthAuthorizationStatus::SharingAuthorized) {
        return "Not authorized to share " + type.displayName() + ".";
    }
    return std::nullopt;
}

std::string permissionMessage(const HealthAuthorizationRequest& request) {
    std::string message = LocalizedSystem("Kelvaro would like to access your health data.");
    if (!request.shareTypes.empty()) {
        message += "\n" + LocalizedSystem("Write:") + " " + names(request.shareTypes);
    }
    if (!request.readTypes.empty()) {
        message += "\n" + LocalizedSystem("Read:") + " " + names(request.readTypes);
    }
    return message;
}

// Completes the waiting requests whose types an earlier answer has all determined.
void settleDetermined() {
    // Settled requests are moved out under the lock, then dismissed and completed after it is
    // released.
    std::vector<WaitingRequest> settled;
    {
        std::lock_guard lock(shared().mutex);
        auto& waiting = shared().waiting;
        for (auto it = waiting.begin(); it != waiting.end();) {
            // Example: request A waits on BodyMass and Workout, request B on BodyMass only; once
            // A's answer sets BodyMass, B has nothing undetermined and settles here without being
            // asked.
            const bool determined =
                std::none_of(it->undetermined.begin(), it->undetermined.end(), [](const auto& type) {
                    return database()->status(type) == HealthAuthorizationStatus::NotDetermined;
                });
            if (determined) {
                settled.push_back(std::move(*it));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& request : settled) {
        if (request.alert) {
            request.alert->dismiss();
        }
        completeWithStatuses(requestedTypes(request.request), std::move(request.completion));
    }
}

// Declared ahead because the alert callback built in askPerson calls it.
bool answerWaiting(std::optional<std::uint64_t> number, bool allow);

std::shared_ptr<PermissionAlert> askPerson(const HealthAuthorizationRequest& request) {
    // The callback captures the request's number, not a reference, so an answer for a request no
    // longer waiting matches nothing and returns false.
    return PermissionAlert::show(LocalizedSystem("Health Access"), permissionMessage(request),
                                 [number = request.number](bool allowed) { answerWaiting(number, allowed); });
}

// The person is asked one question at a time, as the system's sheet does: the oldest waiting
// request is asked once the one before it has been answered.
void askOldestWaiting() {
    std::lock_guard lock(shared().mutex);
    auto& waiting = shared().waiting;
    // A front request that already shows an alert is not asked a second time.
    if (!waiting.empty() && !waiting.front().alert) {
        waiting.front().alert = askPerson(waiting.front().request);
    }
}

// Answers the waiting request with that number (the oldest when none is given).
bool answerWaiting(std::optional<std::uint64_t> number, bool allow) {
    WaitingRequest answered;
    {
        std::lock_guard lock(shared().mutex);
        auto& waiting = shared().waiting;
        // With no number the first element matches, which is the oldest because requests are
        // appended in arrival order.
        const auto found = std::find_if(waiting.begin(), waiting.end(), [&](const WaitingRequest& candidate) {
            return !number || candidate.request.number == *number;
        });
        if (found == waiting.end()) {
            // False when the request was already answered, settled or forgotten.
            return false;
        }
        answered = std::move(*found);
        waiting.erase(found);
    }
    if (answered.alert) {
        answered.alert->dismiss();
    }
    // One answer applies to every undetermined type of the request.
    const auto status =
        allow ? HealthAuthorizationStatus::SharingAuthorized : HealthAuthorizationStatus::SharingDenied;
    for (const auto& type : answered.undetermined) {
        // Only types still undetermined are set, so a status given meanwhile through the developer
        // panel is kept.
        if (database()->status(type) == HealthAuthorizationStatus::NotDetermined) {
            database()->setStatus(type, status);
        }
    }
    // This request completes first, then later ones this answer determined, then the next question
    // is shown.
    completeWithStatuses(requestedTypes(answered.request), std::move(answered.completion));
    settleDetermined();
    askOldestWaiting();
    return true;
}

}  // namespace

void HealthStore::forgetWaitingRequests() {
    // The requests are destroyed when the local deque leaves scope, after the mutex is released;
    // their completions are never called.
    std::deque<WaitingRequest> forgotten;
    {
        std::lock_guard lock(shared().mutex);
        forgotten.swap(shared().waiting);
    }
}

bool HealthStore::isHealthDataAvailable() {
    return database()->isAvailable();
}

void HealthStore::setHealthDataAvailable(bool available) {
    database()->setAvailable(available);
}

HealthAuthorizationStatus HealthStore::authorizationStatusForType(const HealthObjectType& type) const {
    return database()->status(type);
}

void HealthStore::setAuthorizationStatus(const HealthObjectType& type, HealthAuthorizationStatus status) {
    database()->setStatus(type, status);
}

void HealthStore::requestAuthorization(const std::set<HealthObjectType>& shareTypes,
                                       const std::set<HealthObjectType>& readTypes, Completion completion) {
    // Without health data the request fails at once and nothing is asked or stored.
    if (!database()->isAvailable()) {
        completeLater(std::move(completion), false, kNotAvailable);
        return;
    }
    const auto types = joined(shareTypes, readTypes);
    std::vector<HealthObjectType> undetermined;
    std::copy_if(types.begin(), types.end(), std::back_inserter(undetermined),
                 [](const HealthObjectType& type) {
                     return database()->status(type) == HealthAuthorizationStatus::NotDetermined;
                 });
    // When every type is already determined the request completes from stored statuses and no
    // alert appears.
    if (undetermined.empty()) {
        completeWithStatuses(types, std::move(completion));
        return;
    }
    std::lock_guard lock(shared().mutex);
    // lastNumber is pre-incremented from 0, the request struct's default, so numbers start at 1.
    WaitingRequest waiting{
        {++shared().lastNumber, {shareTypes.begin(), shareTypes.end()}, {readTypes.begin(), readTypes.end()}},
        std::move(undetermined),
        std::move(completion),
        nullptr};
    // Only a request arriving at an empty list is asked at once; one arriving behind another is
    // shown later by askOldestWaiting.
    if (shared().waiting.empty()) {
        waiting.alert = askPerson(waiting.request);
    }
    shared().waiting.push_back(std::move(waiting));
}

std::vector<HealthAuthorizationRequest> HealthStore::pendingAuthorizationRequests() {
    std::lock_guard lock(shared().mutex);
    std::vector<HealthAuthorizationRequest> requests;
    for (const auto& waiting : shared().waiting) {
        requests.push_back(waiting.request);
    }
    return requests;
}

bool HealthStore::answerAuthorizationRequest(bool allow) {
    return answerWaiting(std::nullopt, allow);
}

void HealthStore::handleAuthorizationForExtension(Completion completion) {
    completeLater(std::move(completion), database()->isAvailable(),
                  database()->isAvailable() ? std::nullopt : std::optional<std::string>(kNotAvailable));
}

void HealthStore::saveObject(std::shared_ptr<HealthObject> object, Completion completion) {
    shared().queue.async([object = std::move(object), completion = std::move(completion)] {
        if (auto refusal = refusalToShare(object->sampleType())) {
            completion(false, std::move(refusal));
            return;
        }
        // The stored source is this application's bundle identifier, whatever the object held
        // before.
        object->setSourceBundleIdentifier(Bundle::main().bundleIdentifier());
        // On success insert also gives the object its anchor; a duplicate identifier makes the
        // save report failure.
        const bool saved = database()->insert(*object);
        if (completion) {
            completion(saved,
                       saved ? std::nullopt : std::optional<std::string>("The object could not be saved."));
        }
    });
}

void HealthStore::deleteObject(std::shared_ptr<HealthObject> object, Completion completion) {
    shared().queue.async([object = std::move(object), completion = std::move(completion)] {
        auto refusal = refusalToShare(object->sampleType());
        // An identifier with no stored row is reported as an error; deleting a workout also
        // removes the samples added to it.
        if (!refusal && !database()->remove(object->uuid())) {
            refusal = "The object is not in the health store.";
        }
        if (completion) {
            completion(!refusal, std::move(refusal));
        }
    });
}

void HealthStore::addSamples(std::vector<std::shared_ptr<HealthObject>> samples,
                             std::shared_ptr<HealthWorkout> workout, Completion completion) {
    shared().queue.async(
        [samples = std::move(samples), workout = std::move(workout), completion = std::move(completion)] {
            std::optional<std::string> refusal = refusalToShare(HealthObjectType::workoutType());
            for (const auto& sample : samples) {
                // The first refusal is kept; later checks do not replace it.
                refusal = refusal ? refusal : refusalToShare(sample->sampleType());
            }
            // A workout's anchor stays 0 until the store saved it, which marks an unsaved workout.
            if (!refusal && workout->anchor() == 0) {
                refusal = "The workout has not been saved.";
            }
            // Inserts stop at the first failure; samples inserted before it stay in the store.
            for (const auto& sample : samples) {
                if (refusal) {
                    break;
                }
                sample->setSourceBundleIdentifier(Bundle::main().bundleIdentifier());
                if (!database()->insert(*sample, workout->uuid())) {
                    refusal = "The samples could not be added.";
                }
            }
            if (completion) {
                completion(!refusal, std::move(refusal));
            }
        });
}

void HealthStore::executeQuery(std::shared_ptr<HealthAnchoredObjectQuery> query) {
    shared().queue.async([query = std::move(query)] {
        const auto& handler = query->resultsHandler();
        const HealthObjectType& type = query->objectType();
        if (!database()->isAvailable()) {
            // On an error the handler gets no objects and the anchor it was given, so the caller
            // can retry from the same point.
            handler(*query, {}, query->anchor(), kNotAvailable);
            return;
        }
        if (database()->status(type) != HealthAuthorizationStatus::SharingAuthorized) {
            handler(*query, {}, query->anchor(), "Not authorized to read " + type.displayName() + ".");
            return;
        }
        auto objects = database()->objects(type, query->anchor(), query->limit());
        // Objects arrive in anchor order. Example: after anchor 3 with objects 4 and 7 the new
        // anchor is 7; with none it stays 3.
        const std::int64_t newAnchor = objects.empty() ? query->anchor() : objects.back()->anchor();
        handler(*query, std::move(objects), newAnchor, std::nullopt);
    });
}

// Runs on the caller's thread with no availability or authorisation check.
bool HealthStore::saveObjectFromSource(HealthObject& object, const std::string& sourceBundleIdentifier) {
    object.setSourceBundleIdentifier(sourceBundleIdentifier);
    return database()->insert(object);
}

std::vector<std::shared_ptr<HealthObject>> HealthStore::allObjects(const HealthObjectType& type) {
    // Anchor 0 selects every object of the type, since stored anchors start at 1.
    return database()->objects(type, HealthAnchoredObjectQuery::noAnchor);
}

std::vector<std::shared_ptr<HealthObject>> HealthStore::samplesOfWorkout(const std::string& workoutUUID) {
    return database()->samplesOfWorkout(workoutUUID);
}

}  // namespace platform
