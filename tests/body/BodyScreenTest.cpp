/*
 * Sets up the shared fixture for body-screen tests on top of the catalogue fixture. It also
 * supplies helpers that write TRACKER rows, save health samples as if another application had
 * saved them, and tap bar buttons through the test driver. SetUp and TearDown run the base
 * fixture's step around the keychain folder, so each test gets a keychain under its own data
 * directory.
 */
#include "BodyScreenTest.h"

#include "core/KVDefaults.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/Keychain.h"
#include "platform/ui/BarButtonItem.h"

void BodyScreenTest::SetUp() {
    CatalogueScreenTest::SetUp();
    platform::Keychain::setFolder(dataDirectory() / "Keychain");
    setUnits("Kg", "Centimeter");
    platform::HealthStore::setHealthDataAvailable(true);
    // Every health object type starts authorised, not only the body ones, so a test that wants a
    // prompt must first reset the types it cares about to NotDetermined.
    for (const auto& type : platform::HealthObjectType::allTypes()) {
        platform::HealthStore::setAuthorizationStatus(type,
                                                      platform::HealthAuthorizationStatus::SharingAuthorized);
    }
}

void BodyScreenTest::TearDown() {
    CatalogueScreenTest::TearDown();
    platform::Keychain::setFolder({});
}

void BodyScreenTest::setUnits(const std::string& weight, const std::string& height) {
    KVDefaults::group().setString("UnitWeight", weight);
    KVDefaults::group().setString("UnitHeight", height);
}

void BodyScreenTest::insertValue(const std::string& column, const std::string& date,
                                 const std::string& value) const {
    execute("INSERT INTO TRACKER (date, " + column + ") VALUES ('" + date + "', '" + value + "')");
}

std::vector<std::string> queriesHandedToWatch() {
    std::vector<std::string> statements;
    // Empty statements are dropped, so the list holds only statements with text; tests compare its
    // size before and after an action.
    for (const auto& statement : statementsHandedToWatch()) {
        if (!statement.empty()) {
            statements.push_back(statement);
        }
    }
    return statements;
}

namespace {

void saveForeign(platform::HealthQuantityTypeIdentifier identifier, const platform::HealthQuantity& quantity,
                 double startSeconds, const std::string& source) {
    const platform::Date start{startSeconds};
    auto sample = platform::HealthQuantitySample::quantitySampleWithType(
        platform::HealthObjectType::quantityTypeForIdentifier(identifier), quantity, start, start);
    // A fatal assertion here returns only from this helper; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(platform::HealthStore::saveObjectFromSource(*sample, source));
}

}  // namespace

void BodyScreenTest::saveForeignBodyMass(double kilograms, double startSeconds, const std::string& source) {
    saveForeign(platform::HealthQuantityTypeIdentifier::BodyMass,
                platform::HealthQuantity(platform::HealthUnit::kilogram(), kilograms), startSeconds, source);
}

void BodyScreenTest::saveForeignBodyFat(double fraction, double startSeconds) {
    saveForeign(platform::HealthQuantityTypeIdentifier::BodyFatPercentage,
                platform::HealthQuantity(platform::HealthUnit::percent(), fraction), startSeconds,
                "org.scale");
}

std::vector<std::shared_ptr<platform::HealthObject>> BodyScreenTest::bodyMassSamples() {
    return platform::HealthStore::allObjects(platform::HealthObjectType::quantityTypeForIdentifier(
        platform::HealthQuantityTypeIdentifier::BodyMass));
}

void BodyScreenTest::tapBarButton(const std::shared_ptr<platform::BarButtonItem>& item) {
    // Checked first so that a missing item fails the test instead of being dereferenced on the
    // next line.
    ASSERT_TRUE(item);
    ASSERT_TRUE(driver_->tap(item->view()->id())) << driver_->lastResult().reason;
}
