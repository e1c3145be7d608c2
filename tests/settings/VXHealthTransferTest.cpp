/*
 * Runs the set-up wizard's exchange with the health store and checks both directions. Scale
 * samples of body mass and body fat are imported into TRACKER. Stored weights are exported as body
 * mass samples. The per-type anchors end up in the standard and group defaults, together with the
 * last imported weight, and each stored sample is reported to the watch. The helpers save samples
 * under a scale source, count TRACKER inserts handed to the watch, read the newest anchor and pin
 * TZ. The fixture grants every health type and sets kilograms, so each test changes only what it
 * is about.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SettingsScreenTest.h"
#include "core/HeldWriteLock.h"
#include "core/KVDefaults.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "settings/VXHealthTransfer.h"
#include "support/CoreTestSupport.h"

namespace {

// Wraps the library lookup so the body mass and body fat helpers below read as one call each.
platform::HealthObjectType quantityType(platform::HealthQuantityTypeIdentifier identifier) {
    return platform::HealthObjectType::quantityTypeForIdentifier(identifier);
}

platform::HealthObjectType bodyMass() {
    return quantityType(platform::HealthQuantityTypeIdentifier::BodyMass);
}

platform::HealthObjectType bodyFat() {
    return quantityType(platform::HealthQuantityTypeIdentifier::BodyFatPercentage);
}

// Saved as a scale's application would, with no question asked.
void saveFromScale(const platform::HealthObjectType& type, const platform::HealthQuantity& quantity,
                   platform::Date taken) {
    // Start and end are both the taken time, so a stored row gets one date from the sample.
    auto sample = platform::HealthQuantitySample::quantitySampleWithType(type, quantity, taken, taken);
    ASSERT_TRUE(platform::HealthStore::saveObjectFromSource(*sample, "org.scale"));
}

void saveWeightFromScale(double kilograms, platform::Date taken) {
    saveFromScale(bodyMass(), platform::HealthQuantity(platform::HealthUnit::kilogram(), kilograms), taken);
}

// Counts only statements containing "INTO TRACKER", so statements handed to the watch for other
// tables do not affect the tests that check rows reached or skipped it.
std::size_t trackerStatementsHandedToWatch() {
    const auto statements = statementsHandedToWatch();
    return std::count_if(statements.begin(), statements.end(), [](const std::string& statement) {
        return statement.find("INTO TRACKER") != std::string::npos;
    });
}

// Returns 0 when the store holds no objects of that type, which is the same value the anchors are
// reset to. Otherwise it returns the anchor of the last object listed.
std::int64_t lastAnchor(const platform::HealthObjectType& type) {
    const auto objects = platform::HealthStore::allObjects(type);
    return objects.empty() ? 0 : objects.back()->anchor();
}

// Sets TZ for the life of the object and puts the earlier value back.
class TimeZoneOverride {
public:
    // An unset TZ leaves saved_ empty, so the destructor can tell "was unset" apart from "was
    // empty" and call unsetenv instead of restoring a value.
    explicit TimeZoneOverride(const char* zone) {
        if (const char* current = std::getenv("TZ")) {
            saved_ = current;
        }
        setenv("TZ", zone, 1);
    }
    ~TimeZoneOverride() { saved_ ? setenv("TZ", saved_->c_str(), 1) : unsetenv("TZ"); }
    // Copying is deleted so that exactly one object restores TZ; two copies would restore it
    // twice, and in the wrong order.
    TimeZoneOverride(const TimeZoneOverride&) = delete;
    TimeZoneOverride& operator=(const TimeZoneOverride&) = delete;

private:
    // Holds the previous TZ text, and has a value only when TZ was set at construction.
    std::optional<std::string> saved_;
};

}  // namespace

// The set-up wizard's exchange of body values with the health store, with every health type
// granted and the Settings screen shown under the progress overlay.
class VXHealthTransferTest : public SettingsScreenTest {
protected:
    // Availability and authorization are set before every test. The refusal tests override them
    // afterwards, and the weight tests override UnitWeight.
    void SetUp() override {
        SettingsScreenTest::SetUp();
        platform::HealthStore::setHealthDataAvailable(true);
        allowHealth();
        KVDefaults::group().setString("UnitWeight", "Kg");
    }

    // Runs the exchange to its end: the health store's queue and what it hands to the main queue.
    std::shared_ptr<VXHealthTransfer> exchange() {
        // The Settings screen has to be shown first because the transfer puts its overlay over
        // window_; advance(1) then lets the store's queue and the main-queue callbacks finish.
        showSettings();
        auto transfer = std::make_shared<VXHealthTransfer>();
        transfer->healthTransfer(window_);
        advance(1);
        return transfer;
    }

    static void expectInBothStores(const std::string& key, std::int64_t expected) {
        // Both defaults stores are checked, and the key is streamed so a failure names which value
        // differed.
        EXPECT_EQ(KVDefaults::standard().integerForKey(key), expected) << key;
        EXPECT_EQ(KVDefaults::group().integerForKey(key), expected) << key;
    }
};

// One import case: the unit shown to the person, the sample in kilograms, and the text expected in
// TRACKER and lastWeight.
struct ImportedWeight {
    const char* unitWeight;
    double kilograms;
    const char* stored;
};

class VXHealthTransferWeightTest : public VXHealthTransferTest,
                                   public ::testing::WithParamInterface<ImportedWeight> {};

// The sample is rounded to one decimal in the unit the person reads, then stored in kilograms.
TEST_P(VXHealthTransferWeightTest, AWeightSampleIsStoredInKilogramsRoundedInTheShownUnit) {
    // With Kg, 72.349 rounds to 72.3 and is stored as is; with Lb or Stone, the value rounded in
    // that unit is converted back, so 80 kg is not stored as exactly 80.
    const auto& [unitWeight, kilograms, stored] = GetParam();
    KVDefaults::group().setString("UnitWeight", unitWeight);
    saveWeightFromScale(kilograms, gmt(2018, 3, 4, 8));
    exchange();
    EXPECT_EQ(rows("SELECT date, weight FROM TRACKER"),
              std::vector<std::string>{std::string("2018-03-04 08:00:00 +0000|") + stored});
    EXPECT_EQ(KVDefaults::standard().stringForKey("lastWeight"), stored);
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), stored);
}

// Each instance is named after its unit, so a failure shows Lb, Kg or Stone.
INSTANTIATE_TEST_SUITE_P(Units, VXHealthTransferWeightTest,
                         ::testing::Values(ImportedWeight{"Lb", 80, "80.013691"},
                                           ImportedWeight{"Kg", 72.349, "72.3"},
                                           ImportedWeight{"Stone", 80, "80.013719"}),
                         [](const auto& info) { return std::string(info.param.unitWeight); });

TEST_F(VXHealthTransferTest, BodyFatIsStoredAsPercentAtTheSampleTimeInGmt) {
    // Etc/GMT-2 is two hours ahead of GMT, yet the row keeps 22:30 +0000, so the sample time is
    // not shifted into the local zone.
    const TimeZoneOverride zone("Etc/GMT-2");
    // The store gives percent as a fraction, so 0.185 becomes 18.5 in body_fat.
    saveFromScale(bodyFat(), platform::HealthQuantity(platform::HealthUnit::percent(), 0.185),
                  gmt(2018, 3, 4, 22, 30));
    exchange();
    EXPECT_EQ(rows("SELECT date, weight, body_fat FROM TRACKER"),
              std::vector<std::string>{"2018-03-04 22:30:00 +0000|NULL|18.5"});
    // A body fat sample leaves weight NULL and does not set lastWeight.
    EXPECT_FALSE(KVDefaults::standard().stringForKey("lastWeight"));
}

// A stored weight's wall-clock time is read as local time at today's offset.
TEST_F(VXHealthTransferTest, AStoredWeightBecomesABodyMassSampleAndIsNotReadBack) {
    // At one hour ahead of GMT, the stored 07:30 wall-clock time becomes a sample at 06:30 GMT.
    const TimeZoneOverride zone("Etc/GMT-1");
    execute("INSERT INTO TRACKER (date, weight) VALUES ('2018-03-04 07:30:00 +0000', '80.5')");
    exchange();
    const auto samples = platform::HealthStore::allObjects(bodyMass());
    ASSERT_EQ(samples.size(), 1u);
    const auto sample = std::dynamic_pointer_cast<platform::HealthQuantitySample>(samples.front());
    ASSERT_TRUE(sample);
    EXPECT_DOUBLE_EQ(sample->quantity().doubleValueForUnit(platform::HealthUnit::kilogram()), 80.5);
    EXPECT_EQ(sample->startDate(), gmt(2018, 3, 4, 6, 30));
    EXPECT_EQ(sample->endDate(), gmt(2018, 3, 4, 6, 30));
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER"), "1") << "the exported sample is not imported again";
    // The weight anchor points at the exported sample itself, which is why it is not read back
    // into TRACKER.
    expectInBothStores("healthKitAnchorWeight", sample->anchor());
}

// After the exchange the anchors lie past every sample it has seen, its own exported ones
// included, and the last imported weight is in both stores and went to the watch once per sample.
TEST_F(VXHealthTransferTest, TheAnchorsAndTheLastWeightPointPastWhatTheExchangeSaw) {
    // The anchors start at 99 in only one store each, so matching values afterwards show that the
    // exchange writes both stores.
    KVDefaults::standard().setInteger("healthKitAnchorWeight", 99);
    KVDefaults::group().setInteger("healthKitAnchorBodyFat", 99);
    execute("INSERT INTO TRACKER (date, weight) VALUES ('2018-02-01 07:00:00 +0000', '82')");
    saveWeightFromScale(81.04, gmt(2018, 3, 1, 7));
    saveWeightFromScale(80.56, gmt(2018, 3, 2, 7));
    saveFromScale(bodyFat(), platform::HealthQuantity(platform::HealthUnit::percent(), 0.2),
                  gmt(2018, 3, 2, 7));
    const auto sentBefore = defaultsSentToWatch();
    exchange();
    // The stored 82 stays as written; 81.04 and 80.56 are rounded in kilograms to 81.0 and 80.6.
    EXPECT_EQ(rows("SELECT weight FROM TRACKER WHERE weight IS NOT NULL ORDER BY date"),
              (std::vector<std::string>{"82", "81.0", "80.6"}));
    // The single exported 82 joins the two scale samples, which makes three body mass objects.
    EXPECT_EQ(platform::HealthStore::allObjects(bodyMass()).size(), 3u) << "two from the scale, one exported";
    expectInBothStores("healthKitAnchorWeight", lastAnchor(bodyMass()));
    expectInBothStores("healthKitAnchorBodyFat", lastAnchor(bodyFat()));
    EXPECT_EQ(KVDefaults::standard().stringForKey("lastWeight"), "80.6");
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "80.6");
    EXPECT_EQ(defaultsSentToWatch() - sentBefore, 2u);
}

// A database that refuses every write keeps both anchors at the start: the next import brings
// every sample. Nothing unwritten reaches the watch.
TEST_F(VXHealthTransferTest, ALockHeldDuringTheExchangeLeavesEverySampleForTheNextImport) {
    saveWeightFromScale(81.04, gmt(2018, 3, 1, 7));
    saveFromScale(bodyFat(), platform::HealthQuantity(platform::HealthUnit::percent(), 0.2),
                  gmt(2018, 3, 1, 7));
    {
        // The lock is released when this block ends, after the exchange has run to its end.
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        exchange();
    }
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER"), "0");
    expectInBothStores("healthKitAnchorWeight", 0);
    expectInBothStores("healthKitAnchorBodyFat", 0);
    EXPECT_FALSE(KVDefaults::standard().stringForKey("lastWeight"));
    EXPECT_FALSE(KVDefaults::group().stringForKey("lastWeight"));
    EXPECT_EQ(trackerStatementsHandedToWatch(), 0u);
}

// The weight anchor stops before the first refused sample, whatever the later anchor query
// brings; the last weight and the watch follow the stored rows.
TEST_F(VXHealthTransferTest, TheWeightAnchorStopsBeforeTheFirstRefusedSample) {
    saveWeightFromScale(81.04, gmt(2018, 3, 1, 7));
    saveWeightFromScale(80.56, gmt(2018, 3, 2, 7));
    saveWeightFromScale(79.5, gmt(2018, 3, 3, 7));
    // The trigger refuses the second sample, 80.56 rounded to 80.6, so only 81.0 is stored and the
    // third sample, 79.5, is not written either.
    execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON TRACKER WHEN NEW.weight = '80.6' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    exchange();
    EXPECT_EQ(rows("SELECT weight FROM TRACKER"), std::vector<std::string>{"81.0"});
    // The front object is the first scale sample, the last one stored, so the next import starts
    // with the refused sample.
    expectInBothStores("healthKitAnchorWeight",
                       platform::HealthStore::allObjects(bodyMass()).front()->anchor());
    EXPECT_EQ(KVDefaults::standard().stringForKey("lastWeight"), "81.0");
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "81.0");
    EXPECT_EQ(trackerStatementsHandedToWatch(), 1u);
}

TEST_F(VXHealthTransferTest, TheOverlayCoversTheExchangeAndLeavesWithIt) {
    showSettings();
    auto transfer = std::make_shared<VXHealthTransfer>();
    transfer->healthTransfer(window_);
    // settle() lets the overlay appear without running the exchange to its end, so blockView can
    // be seen while it is shown.
    settle();
    ASSERT_TRUE(transfer->blockView);
    advance(1);
    // After advance(1) the exchange is over and no overlay is left on the window.
    EXPECT_FALSE(platform::ProgressOverlay::overlayFor(*window_));
}

struct RefusedExchange {
    const char* name;
    bool available;
    platform::HealthAuthorizationStatus status;
};

class VXHealthTransferRefusedTest : public VXHealthTransferTest,
                                    public ::testing::WithParamInterface<RefusedExchange> {};

// Without health data or access only the anchors are reset: nothing is shown or exchanged.
TEST_P(VXHealthTransferRefusedTest, OnlyTheAnchorsAreReset) {
    // Every type gets the same status, so in the denied case nothing can be read or written.
    const auto& [name, available, status] = GetParam();
    platform::HealthStore::setHealthDataAvailable(available);
    for (const auto& type : platform::HealthObjectType::allTypes()) {
        platform::HealthStore::setAuthorizationStatus(type, status);
    }
    // The anchors start at 7 so that the reset to 0 in both stores can be seen.
    KVDefaults::standard().setInteger("healthKitAnchorWeight", 7);
    KVDefaults::standard().setInteger("healthKitAnchorBodyFat", 7);
    execute("INSERT INTO TRACKER (date, weight) VALUES ('2018-03-04 07:30:00 +0000', '80.5')");
    saveWeightFromScale(70, gmt(2018, 3, 1));
    // The Settings screen is shown by exchange(), yet blockView stays unset because no exchange
    // starts.
    const auto transfer = exchange();
    EXPECT_FALSE(transfer->blockView);
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER"), "1");
    EXPECT_EQ(platform::HealthStore::allObjects(bodyMass()).size(), 1u);
    expectInBothStores("healthKitAnchorWeight", 0);
    expectInBothStores("healthKitAnchorBodyFat", 0);
    EXPECT_FALSE(KVDefaults::standard().stringForKey("lastWeight"));
}

// One case has no health data with sharing granted; the other has data with sharing denied.
INSTANTIATE_TEST_SUITE_P(
    Refusals, VXHealthTransferRefusedTest,
    ::testing::Values(
        RefusedExchange{"NoHealthData", false, platform::HealthAuthorizationStatus::SharingAuthorized},
        RefusedExchange{"AccessDenied", true, platform::HealthAuthorizationStatus::SharingDenied}),
    [](const auto& info) { return std::string(info.param.name); });
