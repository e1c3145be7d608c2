#include "settings/VXHealthTransfer.h"

#include <cstdio>

#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthAnchoredObjectQuery.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"

namespace {

using platform::HealthObjectType;
using platform::HealthQuantityTypeIdentifier;

constexpr const char* kAnchorWeight = "healthKitAnchorWeight";
constexpr const char* kAnchorBodyFat = "healthKitAnchorBodyFat";
constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss Z";

HealthObjectType bodyMass() {
    return HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier::BodyMass);
}

HealthObjectType bodyFat() {
    return HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier::BodyFatPercentage);
}

// The health unit of the display weight and its unit type for VXConvertUnitUtility.
std::pair<platform::HealthUnit, int> weightUnit() {
    const auto unit = KVDefaults::group().stringForKey("UnitWeight").value_or("");
    if (unit == "Kg") {
        return {platform::HealthUnit::kilogram(), 0};
    }
    return unit == "Lb" ? std::pair{platform::HealthUnit::pound(), 1}
                        : std::pair{platform::HealthUnit::stone(), 2};
}

std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string storedDate(platform::Date date) {
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss +0000", platform::TimeZone::gmt())
        .stringFromDate(date);
}

std::vector<std::shared_ptr<platform::HealthQuantitySample>> quantitySamples(
    const std::vector<std::shared_ptr<platform::HealthObject>>& objects) {
    std::vector<std::shared_ptr<platform::HealthQuantitySample>> samples;
    for (const auto& object : objects) {
        if (auto sample = std::dynamic_pointer_cast<platform::HealthQuantitySample>(object)) {
            samples.push_back(sample);
        }
    }
    return samples;
}

}  // namespace

void VXHealthTransfer::healthTransfer(const std::shared_ptr<platform::View>& overlayParent) {
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setInteger(kAnchorWeight, 0);
        store->setInteger(kAnchorBodyFat, 0);
        store->synchronize();
    }
    if (!platform::HealthStore::isHealthDataAvailable()) {
        return;
    }
    healthStore = std::make_shared<platform::HealthStore>();
    const std::set<HealthObjectType> types = {
        bodyMass(), bodyFat(), HealthObjectType::workoutType(),
        HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier::ActiveEnergyBurned)};
    std::weak_ptr<platform::View> parent = overlayParent;
    healthStore->requestAuthorization(types, types, [self = shared_from_this(), parent](bool success, auto) {
        self->authorizationAnswered(success, parent);
    });
}

void VXHealthTransfer::authorizationAnswered(bool success,
                                             const std::weak_ptr<platform::View>& overlayParent) {
    if (!success) {
        platform::Analytics::logEvent("HealthKit not authotized");
        return;
    }
    platform::RunLoop::main().post([self = shared_from_this(), overlayParent] {
        if (auto parent = overlayParent.lock()) {
            self->blockView = platform::ProgressOverlay::showAddedTo(parent, true);
            self->blockView->setLabelText(platform::LocalizedUI("Please Wait...", "Please Wait..."));
            self->blockView->setRemovesFromSuperviewOnHide(true);
        }
    });
    platform::Analytics::logEvent("HealthKit authotized");
    data = getDataFromTableTracker();
    startImportQueries();
    exportWeights();
    startAnchorQuery();
    platform::RunLoop::main().post([self = shared_from_this()] {
        if (self->blockView) {
            self->blockView->hide(true);
        }
    });
}

std::vector<std::array<std::string, 3>> VXHealthTransfer::getDataFromTableTracker() {
    std::vector<std::array<std::string, 3>> rows;
    SQLiteConnection connection;
    if (!connection.open(KVDatabase::databasePath(), SQLITE_OPEN_READWRITE)) {
        return rows;
    }
    SQLiteStatement statement(
        connection.handle(),
        "SELECT tracker_id, date, weight FROM TRACKER WHERE weight IS NOT NULL order by date desc");
    while (statement.stepRow()) {
        rows.push_back({statement.textOrEmpty(0), statement.textOrEmpty(1), statement.textOrEmpty(2)});
    }
    return rows;
}

bool VXHealthTransfer::insertEntryIntoTrackerWithDate(const std::string& date, const std::string& value,
                                                      const std::string& column) {
    const std::string statement = "INSERT OR REPLACE INTO TRACKER ('date', '" + column + "') VALUES ('" +
                                  KVStyle::normalizeString(date) + "', '" +
                                  KVStyle::normalizeString(KVStyle::normalizeValue(value)) + "')";
    KVConnectivityService::defaultService().needExportQuery(statement, std::nullopt);
    SQLiteConnection connection;
    return connection.open(KVDatabase::databasePath(), SQLITE_OPEN_READWRITE) &&
           connection.execute(statement);
}

void VXHealthTransfer::startImportQueries() {
    const long weightAnchor = long(KVDefaults::standard().integerForKey(kAnchorWeight));
    healthStore->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
        bodyMass(), weightAnchor, platform::HealthAnchoredObjectQuery::noLimit,
        [self = shared_from_this()](auto&, auto objects, std::int64_t anchor, auto error) {
            if (!error) {
                platform::RunLoop::main().post(
                    [self, objects, anchor] { self->importWeights(objects, long(anchor)); });
            }
        }));
    const long fatAnchor = long(KVDefaults::standard().integerForKey(kAnchorBodyFat));
    healthStore->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
        bodyFat(), fatAnchor, platform::HealthAnchoredObjectQuery::noLimit,
        [self = shared_from_this()](auto&, auto objects, std::int64_t anchor, auto error) {
            if (!error) {
                platform::RunLoop::main().post(
                    [self, objects, anchor] { self->importBodyFat(objects, long(anchor)); });
            }
        }));
}

void VXHealthTransfer::exportWeights() {
    const platform::DateFormatter reader(kDateFormat, platform::TimeZone::gmt());
    const std::string offset = platform::DateFormatter("Z").stringFromDate(KVStyle::currentDate());
    for (const auto& row : data) {
        const float kilograms = VXConvertUnitUtility::convertStringToFloat(row[2]);
        std::string date = row[1];
        if (const auto at = date.find("+0000"); at != std::string::npos) {
            date.replace(at, 5, offset);
        }
        const auto moment = reader.dateFromString(date);
        if (!moment) {
            continue;
        }
        auto sample = platform::HealthQuantitySample::quantitySampleWithType(
            bodyMass(), platform::HealthQuantity(platform::HealthUnit::kilogram(), kilograms), *moment,
            *moment);
        healthStore->saveObject(sample, [](bool, auto) {});
    }
}

void VXHealthTransfer::startAnchorQuery() {
    healthStore->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
        bodyMass(), platform::HealthAnchoredObjectQuery::noAnchor,
        platform::HealthAnchoredObjectQuery::noLimit,
        [self = shared_from_this()](auto&, auto objects, std::int64_t anchor, auto error) {
            if (error || objects.empty()) {
                return;
            }
            platform::RunLoop::main().post([self, anchor] {
                self->anchorOfExportKept_ = true;
                self->keepAnchor(kAnchorWeight, long(anchor));
            });
        }));
}

void VXHealthTransfer::importWeights(const std::vector<std::shared_ptr<platform::HealthObject>>& objects,
                                     long anchor) {
    const auto [unit, unitType] = weightUnit();
    for (const auto& sample : quantitySamples(objects)) {
        const std::string shown = oneDecimal(sample->quantity().doubleValueForUnit(unit));
        const std::string kilograms = VXConvertUnitUtility::convertWeightValueFromUnitType(shown, unitType);
        insertEntryIntoTrackerWithDate(storedDate(sample->startDate()), kilograms, "weight");
        if (!anchorOfExportKept_) {
            keepAnchor(kAnchorWeight, anchor);
        }
        for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
            store->setString("lastWeight", kilograms);
            store->synchronize();
        }
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    }
}

void VXHealthTransfer::importBodyFat(const std::vector<std::shared_ptr<platform::HealthObject>>& objects,
                                     long anchor) {
    for (const auto& sample : quantitySamples(objects)) {
        const double percent = sample->quantity().doubleValueForUnit(platform::HealthUnit::percent()) * 100;
        insertEntryIntoTrackerWithDate(storedDate(sample->startDate()), oneDecimal(percent), "body_fat");
        keepAnchor(kAnchorBodyFat, anchor);
    }
}

void VXHealthTransfer::keepAnchor(const char* key, long anchor) {
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setInteger(key, anchor);
        store->synchronize();
    }
}
