/*
 * Tests the health store: unit conversion of quantities, the authorization flow with its pending
 * requests, saving, anchored querying and deleting of samples and workouts, and the database file
 * that keeps all this. Results arrive only after the main run loop is drained, so the helpers call
 * runUntilIdle before returning. recordInto captures an Outcome by reference and notes whether the
 * completion ran on the main thread. save and query turn saveObject and an anchored query into one
 * blocking step. SetUp gives the bundle an identifier, which saved objects carry as their source.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/HealthWorkout.h"
#include "support/TestEnvironment.h"

namespace {

using platform::Date;
using platform::HealthAnchoredObjectQuery;
using platform::HealthAuthorizationStatus;
using platform::HealthObject;
using platform::HealthObjectType;
using platform::HealthQuantity;
using platform::HealthQuantitySample;
using platform::HealthQuantityTypeIdentifier;
using platform::HealthStore;
using platform::HealthUnit;
using platform::HealthWorkout;
using platform::HealthWorkoutActivityType;

const HealthObjectType bodyMass =
    HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier::BodyMass);
const HealthObjectType bodyFat =
    HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier::BodyFatPercentage);
const HealthObjectType activeEnergy =
    HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier::ActiveEnergyBurned);
const HealthObjectType workouts = HealthObjectType::workoutType();

struct Outcome {
    bool success = false;
    std::optional<std::string> error;
    // Set by the completion, so the tests can tell which thread delivered it.
    bool onMainThread = true;
};

struct QueryResult {
    std::vector<std::shared_ptr<HealthObject>> objects;
    std::int64_t anchor = -1;
    std::optional<std::string> error;
};

class HealthStoreTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Bundle::main().setBundleIdentifier("com.kelvaro.velde");
    }

    // The completion writes through a reference, so the Outcome must outlive the run of the main
    // loop.
    HealthStore::Completion recordInto(Outcome& outcome) {
        return [&outcome](bool success, std::optional<std::string> error) {
            outcome = {success, std::move(error), platform::RunLoop::main().isMainThread()};
        };
    }

    Outcome save(std::shared_ptr<HealthObject> object) {
        Outcome outcome;
        store.saveObject(std::move(object), recordInto(outcome));
        platform::RunLoop::main().runUntilIdle();
        return outcome;
    }

    // A limit of 0 sets no cap, as the anchor -5 query that returns all four samples shows; the
    // handler copies the objects, new anchor and error into result.
    QueryResult query(const HealthObjectType& type, std::int64_t anchor, std::size_t limit = 0) {
        QueryResult result;
        store.executeQuery(std::make_shared<HealthAnchoredObjectQuery>(
            type, anchor, limit, [&result](auto&, auto objects, std::int64_t newAnchor, auto error) {
                result = {std::move(objects), newAnchor, std::move(error)};
            }));
        platform::RunLoop::main().runUntilIdle();
        return result;
    }

    // A body-mass sample in kilograms that starts and ends at the same moment, 1.5e9 unless given.
    static std::shared_ptr<HealthQuantitySample> weight(double kilograms, double at = 1.5e9) {
        return HealthQuantitySample::quantitySampleWithType(
            bodyMass, HealthQuantity(HealthUnit::kilogram(), kilograms), Date{at}, Date{at});
    }

    static void authorize(std::initializer_list<HealthObjectType> types) {
        for (const auto& type : types) {
            HealthStore::setAuthorizationStatus(type, HealthAuthorizationStatus::SharingAuthorized);
        }
    }

    HealthStore store;
};

TEST_F(HealthStoreTest, QuantitiesReadInEveryUnitOfTheirDimension) {
    struct Case {
        HealthUnit from;
        double value;
        HealthUnit to;
        double expected;
    };
    // The expected values follow from the unit factors: 80 kg is 176.37 lb or 12.60 st, 300 kcal
    // at 4.184 kJ each is 1255.2 kJ, and a mile is 1.609344 km.
    const std::vector<Case> cases = {
        {HealthUnit::kilogram(), 80, HealthUnit::pound(), 176.369809766},
        {HealthUnit::kilogram(), 80, HealthUnit::stone(), 12.597843555},
        {HealthUnit::pound(), 165.5, HealthUnit::kilogram(), 75.0695372},
        {HealthUnit::percent(), 0.215, HealthUnit::percent(), 0.215},
        {HealthUnit::kilocalorie(), 300, HealthUnit::kilojoule(), 1255.2},
        {HealthUnit::kilojoule(), 4.184, HealthUnit::kilocalorie(), 1},
        {HealthUnit::kilometer(), 5, HealthUnit::meter(), 5000},
        {HealthUnit::mile(), 1, HealthUnit::kilometer(), 1.609344},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(HealthQuantity(c.from, c.value).doubleValueForUnit(c.to), c.expected, 1e-6)
            << c.from.unitString() << " -> " << c.to.unitString();
    }
    // Converting across dimensions throws, as does a body-fat sample given a mass. fromString
    // accepts the symbol st but not the word stone.
    EXPECT_THROW(HealthQuantity(HealthUnit::kilogram(), 1).doubleValueForUnit(HealthUnit::percent()),
                 std::invalid_argument);
    EXPECT_EQ(HealthUnit::fromString("st")->unitString(), "st");
    EXPECT_FALSE(HealthUnit::fromString("stone"));
    EXPECT_THROW(HealthQuantitySample::quantitySampleWithType(
                     bodyFat, HealthQuantity(HealthUnit::kilogram(), 1), Date{0}, Date{0}),
                 std::invalid_argument);
}

TEST_F(HealthStoreTest, ARequestAsksOnlyWhileATypeIsUndeterminedAndSucceedsWhenOneIsAllowed) {
    Outcome first;
    // Asking about undetermined types queues one pending request holding both share types, and the
    // completion waits until it is answered.
    store.requestAuthorization({bodyMass, bodyFat}, {bodyMass, bodyFat}, recordInto(first));
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(HealthStore::pendingAuthorizationRequests().size(), 1u);
    EXPECT_EQ(HealthStore::pendingAuthorizationRequests()[0].shareTypes.size(), 2u);
    EXPECT_FALSE(first.success);

    ASSERT_TRUE(HealthStore::answerAuthorizationRequest(true));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(first.success);
    // The completion for an answered request runs off the main thread.
    EXPECT_FALSE(first.onMainThread);
    EXPECT_EQ(store.authorizationStatusForType(bodyMass), HealthAuthorizationStatus::SharingAuthorized);
    EXPECT_EQ(store.authorizationStatusForType(workouts), HealthAuthorizationStatus::NotDetermined);

    Outcome again;
    // Types already decided need no prompt, so nothing is queued and the completion reports
    // success.
    store.requestAuthorization({bodyMass}, {bodyMass}, recordInto(again));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(HealthStore::pendingAuthorizationRequests().empty());
    EXPECT_TRUE(again.success);

    Outcome denied;
    // A refusal marks the types as denied and reports failure with an error. With no request left,
    // another answer returns false.
    store.requestAuthorization({workouts, activeEnergy}, {}, recordInto(denied));
    HealthStore::answerAuthorizationRequest(false);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(denied.success);
    EXPECT_TRUE(denied.error);
    EXPECT_EQ(store.authorizationStatusForType(workouts), HealthAuthorizationStatus::SharingDenied);
    EXPECT_FALSE(HealthStore::answerAuthorizationRequest(true));
}

TEST_F(HealthStoreTest, ASecondRequestForTheSameTypesIsSettledByTheFirstAnswer) {
    Outcome first;
    Outcome second;
    // Two stores asking about the same type queue two requests, and one answer settles both.
    store.requestAuthorization({bodyMass}, {}, recordInto(first));
    HealthStore().requestAuthorization({bodyMass}, {bodyMass}, recordInto(second));
    ASSERT_EQ(HealthStore::pendingAuthorizationRequests().size(), 2u);
    HealthStore::answerAuthorizationRequest(true);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(HealthStore::pendingAuthorizationRequests().empty());
    EXPECT_TRUE(first.success);
    EXPECT_TRUE(second.success);
}

TEST_F(HealthStoreTest, WithoutHealthDataOrSharingAuthorisationNothingIsSavedOrRead) {
    // While the status is undetermined, saving fails with the type's display name in the error,
    // and querying fails too.
    const Outcome undetermined = save(weight(80));
    EXPECT_FALSE(undetermined.success);
    EXPECT_EQ(*undetermined.error, "Not authorized to share Weight.");
    EXPECT_TRUE(query(bodyMass, 0).error);

    authorize({bodyMass});
    // Even when the type is authorized, turning health data off makes saves fail and requests fail
    // without queuing anything.
    HealthStore::setHealthDataAvailable(false);
    EXPECT_FALSE(HealthStore::isHealthDataAvailable());
    EXPECT_FALSE(save(weight(80)).success);
    Outcome request;
    store.requestAuthorization({workouts}, {}, recordInto(request));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(request.success);
    EXPECT_TRUE(HealthStore::pendingAuthorizationRequests().empty());
    EXPECT_TRUE(HealthStore::allObjects(bodyMass).empty());
}

TEST_F(HealthStoreTest, AnchoredQueriesDeliverEachObjectOnceInSavedOrder) {
    authorize({bodyMass, bodyFat});
    // Save order, not sample time, sets the anchor order: 80 kg at 1000 is saved before 79.5 kg at
    // 500 and comes first. The sample saved from another source is included, while the body-fat
    // sample is left out of body-mass results.
    ASSERT_TRUE(save(weight(80, 1000)).success);
    ASSERT_TRUE(save(weight(79.5, 500)).success);
    auto foreign = weight(81, 2000);
    ASSERT_TRUE(HealthStore::saveObjectFromSource(*foreign, "org.example.scale"));
    ASSERT_TRUE(save(HealthQuantitySample::quantitySampleWithType(
                         bodyFat, HealthQuantity(HealthUnit::percent(), 0.215), Date{0}, Date{0}))
                    .success);

    const QueryResult all = query(bodyMass, HealthAnchoredObjectQuery::noAnchor);
    ASSERT_FALSE(all.error);
    ASSERT_EQ(all.objects.size(), 3u);
    std::vector<double> kilograms;
    for (const auto& object : all.objects) {
        kilograms.push_back(
            std::dynamic_pointer_cast<HealthQuantitySample>(object)->quantity().doubleValueForUnit(
                HealthUnit::kilogram()));
    }
    EXPECT_EQ(kilograms, (std::vector<double>{80, 79.5, 81}));
    EXPECT_EQ(all.objects[0]->sourceBundleIdentifier(), "com.kelvaro.velde");
    EXPECT_EQ(all.objects[2]->sourceBundleIdentifier(), "org.example.scale");
    // The returned anchor is that of the last object delivered. Querying from it returns nothing
    // new and the same anchor.
    EXPECT_EQ(all.anchor, all.objects[2]->anchor());

    const QueryResult nothingNew = query(bodyMass, all.anchor);
    EXPECT_TRUE(nothingNew.objects.empty());
    EXPECT_EQ(nothingNew.anchor, all.anchor);

    ASSERT_TRUE(save(weight(78)).success);
    const QueryResult next = query(bodyMass, all.anchor);
    ASSERT_EQ(next.objects.size(), 1u);
    EXPECT_GT(next.anchor, all.anchor);
    // A negative anchor reads from the start, giving all four samples; a limit of 2 caps the
    // count.
    EXPECT_EQ(query(bodyMass, -5).objects.size(), 4u);
    EXPECT_EQ(query(bodyMass, 0, 2).objects.size(), 2u);
}

TEST_F(HealthStoreTest, AWorkoutKeepsItsFieldsAndTakesEnergySamplesOnceSaved) {
    authorize({workouts, activeEnergy});
    const auto workout = HealthWorkout::workoutWithActivityType(
        HealthWorkoutActivityType::Running, Date{1000}, Date{4725.9}, 3725.9,
        HealthQuantity(HealthUnit::kilocalorie(), 300), HealthQuantity(HealthUnit::kilometer(), 5),
        {{platform::kHealthMetadataKeyIndoorWorkout, false},
         {platform::kHealthMetadataKeyWorkoutBrandName, "Morning"}});
    const auto energy = HealthQuantitySample::quantitySampleWithType(
        activeEnergy, HealthQuantity(HealthUnit::kilocalorie(), 300), Date{1000}, Date{4725.9});

    Outcome early;
    // Samples attach only to a saved workout, so this call before the save fails.
    store.addSamples({energy}, workout, recordInto(early));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(early.success);

    ASSERT_TRUE(save(workout).success);
    Outcome added;
    store.addSamples({energy}, workout, recordInto(added));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(added.success);
    EXPECT_EQ(HealthStore::samplesOfWorkout(workout->uuid()).size(), 1u);

    // Reading back through a query keeps the activity type, duration, totals and metadata as
    // given.
    const auto read = std::dynamic_pointer_cast<HealthWorkout>(query(workouts, 0).objects.at(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->workoutActivityType(), HealthWorkoutActivityType::Running);
    EXPECT_DOUBLE_EQ(read->duration(), 3725.9);
    EXPECT_DOUBLE_EQ(read->totalDistance()->doubleValueForUnit(HealthUnit::kilometer()), 5);
    EXPECT_DOUBLE_EQ(read->totalEnergyBurned()->doubleValueForUnit(HealthUnit::kilocalorie()), 300);
    EXPECT_FALSE(read->metadata().at(platform::kHealthMetadataKeyIndoorWorkout).boolValue());
    EXPECT_EQ(*read->metadata().at(platform::kHealthMetadataKeyWorkoutBrandName).asString(), "Morning");

    // A workout made without energy or distance reads back with both totals absent.
    const auto strength =
        HealthWorkout::workoutWithActivityType(HealthWorkoutActivityType::TraditionalStrengthTraining,
                                               Date{0}, Date{60}, 60, std::nullopt, std::nullopt);
    ASSERT_TRUE(save(strength).success);
    // Querying from the first workout's anchor returns only the workout saved after it.
    const auto second =
        std::dynamic_pointer_cast<HealthWorkout>(query(workouts, read->anchor()).objects.at(0));
    EXPECT_FALSE(second->totalDistance());
    EXPECT_FALSE(second->totalEnergyBurned());
}

TEST_F(HealthStoreTest, DeletingRemovesTheObjectAndAnUnknownOneFails) {
    authorize({bodyMass});
    const auto sample = weight(80);
    ASSERT_TRUE(save(sample).success);
    Outcome deleted;
    store.deleteObject(sample, recordInto(deleted));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(deleted.success);
    EXPECT_TRUE(HealthStore::allObjects(bodyMass).empty());
    Outcome again;
    // The sample is already gone, so a second delete fails.
    store.deleteObject(sample, recordInto(again));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(again.success);
}

TEST_F(HealthStoreTest, TheFileKeepsSamplesAuthorisationAndAvailabilityForTheNextStart) {
    authorize({bodyMass});
    ASSERT_TRUE(save(weight(72.5)).success);
    HealthStore::setAuthorizationStatus(workouts, HealthAuthorizationStatus::SharingDenied);

    // A second database opened on the default file sees the statuses, the one sample and the
    // availability written through the store, which shows they were saved to healthstore.sqlite.
    platform::HealthStoreDatabase reopened(platform::HealthStoreDatabase::defaultFile());
    EXPECT_EQ(reopened.status(bodyMass), HealthAuthorizationStatus::SharingAuthorized);
    EXPECT_EQ(reopened.status(workouts), HealthAuthorizationStatus::SharingDenied);
    EXPECT_EQ(reopened.count(bodyMass), 1u);
    EXPECT_TRUE(reopened.isAvailable());
    EXPECT_TRUE(std::filesystem::exists(dataDirectory() / "Health" / "healthstore.sqlite"));
}

// Where its file cannot be made (a full disk), the store has no health data to offer and the
// program goes on without it.
TEST_F(HealthStoreTest, AStoreWhoseFileCannotBeMadeOffersNoHealthData) {
    // A regular file named Health blocks the folder, so the database cannot be made. Statuses read
    // as undetermined, insert and remove return false, and queries return nothing.
    std::ofstream(dataDirectory() / "Health") << "a file where the folder belongs";
    platform::HealthStoreDatabase unmade(platform::HealthStoreDatabase::defaultFile());
    EXPECT_FALSE(unmade.isAvailable());
    EXPECT_EQ(unmade.status(bodyMass), HealthAuthorizationStatus::NotDetermined);
    auto sample = weight(80);
    EXPECT_FALSE(unmade.insert(*sample));
    EXPECT_FALSE(unmade.remove(sample->uuid()));
    EXPECT_TRUE(unmade.objects(bodyMass, 0).empty());
}

}  // namespace
