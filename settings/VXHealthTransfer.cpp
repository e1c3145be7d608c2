/*
 * Exchanges body values between the health store and the TRACKER table in one run started by
 * healthTransfer. It resets the stored import anchors, asks for authorization, and on consent
 * loads the TRACKER weights and starts two anchored import queries, one for body mass and one for
 * body fat. It then saves each TRACKER weight as a body-mass sample and starts an unanchored
 * body-mass query whose anchor can replace the weight anchor. Query results are posted to the main
 * run loop. There, importWeights and the anchor query's handler coordinate through
 * anchorOfExportKept_, weightImportStopped_ and storedWeightAnchor_ to decide which weight anchor
 * is kept in both defaults stores.
 */
#include "settings/VXHealthTransfer.h"

#include <cstdio>

#include "body/AnchoredDelivery.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/KVTrackerRow.h"
#include "core/KVTrackerRowWriter.h"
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
    // A missing key reads as an empty string and so falls through to stone.
    const auto unit = KVDefaults::group().stringForKey("UnitWeight").value_or("");
    if (unit == "Kg") {
        return {platform::HealthUnit::kilogram(), 0};
    }
    // Kg maps to 0, Lb to 1, and any other value to 2.
    return unit == "Lb" ? std::pair{platform::HealthUnit::pound(), 1}
                        : std::pair{platform::HealthUnit::stone(), 2};
}

std::string oneDecimal(double value) {
    char text[64];
    // Rounds to one decimal, for example 70.26 becomes "70.3"; the 64-byte buffer bounds the text.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string storedDate(platform::Date date) {
    // Writes the instant in GMT with a literal +0000, the same form that exportWeights looks for
    // when it reads dates back.
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss +0000", platform::TimeZone::gmt())
        .stringFromDate(date);
}

}  // namespace

void VXHealthTransfer::healthTransfer(const std::shared_ptr<platform::View>& overlayParent) {
    // Zeroes both anchors in both stores before anything else, so the import queries started later
    // read 0 rather than an anchor kept by an earlier run. This happens even when health data is
    // unavailable.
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
    // The same set is requested for sharing and for reading; the closure holds this object
    // strongly until authorization is answered.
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
    // The overlay is shown through the main run loop, and only if its parent view still exists.
    platform::RunLoop::main().post([self = shared_from_this(), overlayParent] {
        if (auto parent = overlayParent.lock()) {
            self->blockView = platform::ProgressOverlay::showAddedTo(parent, true);
            self->blockView->setLabelText(platform::LocalizedUI("Please Wait...", "Please Wait…"));
            self->blockView->setRemovesFromSuperviewOnHide(true);
        }
    });
    platform::Analytics::logEvent("HealthKit authotized");
    data = getDataFromTableTracker();
    startImportQueries();
    exportWeights();
    startAnchorQuery();
    // Posted after the show, so the hide runs after it on the main loop. It is posted once these
    // calls return, without waiting for the queries' answers.
    platform::RunLoop::main().post([self = shared_from_this()] {
        if (self->blockView) {
            self->blockView->hide(true);
        }
    });
}

std::vector<std::array<std::string, 3>> VXHealthTransfer::getDataFromTableTracker() {
    std::vector<std::array<std::string, 3>> rows;
    SQLiteConnection connection;
    // An unopenable database gives an empty list, so nothing is exported.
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
    SQLiteConnection connection;
    // Short-circuits, so a failed open writes nothing and returns false.
    return connection.open(KVDatabase::databasePath(), SQLITE_OPEN_READWRITE) &&
           KVTrackerRowWriter(connection).writeAndTellWatch(KVTrackerRow::typed(date, column, value));
}

void VXHealthTransfer::startImportQueries() {
    // Only the standard store's anchor is read, although keepAnchor writes both stores.
    const long weightAnchor = long(KVDefaults::standard().integerForKey(kAnchorWeight));
    healthStore->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
        bodyMass(), weightAnchor, platform::HealthAnchoredObjectQuery::noLimit,
        [self = shared_from_this()](auto&, auto objects, std::int64_t, auto error) {
            // On an error nothing is imported and the anchor stays as it was.
            if (!error) {
                // Imports run on the main run loop, which is also where the anchor flags are read
                // and written.
                platform::RunLoop::main().post([self, objects] { self->importWeights(objects); });
            }
        }));
    const long fatAnchor = long(KVDefaults::standard().integerForKey(kAnchorBodyFat));
    healthStore->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
        bodyFat(), fatAnchor, platform::HealthAnchoredObjectQuery::noLimit,
        [self = shared_from_this()](auto&, auto objects, std::int64_t, auto error) {
            if (!error) {
                platform::RunLoop::main().post([self, objects] { self->importBodyFat(objects); });
            }
        }));
}

void VXHealthTransfer::exportWeights() {
    // Stored dates carry +0000, so that text is replaced by the current local offset before
    // parsing. For example, "08:00:00 +0000" with an offset of +0200 becomes "08:00:00 +0200",
    // which is 06:00 GMT.
    const platform::DateFormatter reader(kDateFormat, platform::TimeZone::gmt());
    const std::string offset = platform::DateFormatter("Z").stringFromDate(KVStyle::currentDate());
    for (const auto& row : data) {
        const float kilograms = VXConvertUnitUtility::convertStringToFloat(row[2]);
        std::string date = row[1];
        if (const auto at = date.find("+0000"); at != std::string::npos) {
            date.replace(at, 5, offset);
        }
        const auto moment = reader.dateFromString(date);
        // Rows whose date cannot be parsed are skipped and not exported.
        if (!moment) {
            continue;
        }
        auto sample = platform::HealthQuantitySample::quantitySampleWithType(
            bodyMass(), platform::HealthQuantity(platform::HealthUnit::kilogram(), kilograms), *moment,
            *moment);
        // The outcome of each save is ignored.
        healthStore->saveObject(sample, [](bool, auto) {});
    }
}

void VXHealthTransfer::startAnchorQuery() {
    healthStore->executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
        bodyMass(), platform::HealthAnchoredObjectQuery::noAnchor,
        platform::HealthAnchoredObjectQuery::noLimit,
        [self = shared_from_this()](auto&, auto objects, std::int64_t anchor, auto error) {
            // An error or an empty answer keeps no anchor.
            if (error || objects.empty()) {
                return;
            }
            platform::RunLoop::main().post([self, anchor] {
                // Not past a sample that the import could not store.
                if (!self->weightImportStopped_) {
                    // Marks that this anchor was kept, so that the import's per-sample anchors no
                    // longer overwrite it.
                    self->anchorOfExportKept_ = true;
                    self->keepAnchor(kAnchorWeight, long(anchor));
                }
            });
        }));
}

void VXHealthTransfer::importWeights(const std::vector<std::shared_ptr<platform::HealthObject>>& objects) {
    const auto unit = weightUnit();
    const bool complete = AnchoredDelivery::handle(
        objects,
        [&unit](const platform::HealthObject& object) {
            const auto* sample = dynamic_cast<const platform::HealthQuantitySample*>(&object);
            if (!sample) {
                return AnchoredDelivery::Outcome::Skipped;
            }
            // The value is read in the display unit and rounded to one decimal, then converted
            // back with the unit's type, so the stored value is the rounded display value.
            const std::string shown = oneDecimal(sample->quantity().doubleValueForUnit(unit.first));
            const std::string kilograms =
                VXConvertUnitUtility::convertWeightValueFromUnitType(shown, unit.second);
            if (!insertEntryIntoTrackerWithDate(storedDate(sample->startDate()), kilograms, "weight")) {
                return AnchoredDelivery::Outcome::Failed;
            }
            for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
                store->setString("lastWeight", kilograms);
                store->synchronize();
            }
            KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
            return AnchoredDelivery::Outcome::Stored;
        },
        [this](std::int64_t anchor) {
            // Records the anchor it is handed, and keeps it only while the anchor query has not
            // kept its own.
            storedWeightAnchor_ = long(anchor);
            if (!anchorOfExportKept_) {
                keepAnchor(kAnchorWeight, storedWeightAnchor_);
            }
        });
    // Back before the sample not stored, also when the later anchor query has already moved on.
    if (!complete) {
        weightImportStopped_ = true;
        // If no anchor has been handed over yet in this run, this writes 0.
        keepAnchor(kAnchorWeight, storedWeightAnchor_);
    }
}

void VXHealthTransfer::importBodyFat(const std::vector<std::shared_ptr<platform::HealthObject>>& objects) {
    AnchoredDelivery::handle(
        objects,
        [](const platform::HealthObject& object) {
            const auto* sample = dynamic_cast<const platform::HealthQuantitySample*>(&object);
            if (!sample) {
                return AnchoredDelivery::Outcome::Skipped;
            }
            // The percent unit gives a fraction, for example 0.215, which times 100 and rounded
            // gives "21.5".
            const double percent =
                sample->quantity().doubleValueForUnit(platform::HealthUnit::percent()) * 100;
            return insertEntryIntoTrackerWithDate(storedDate(sample->startDate()), oneDecimal(percent),
                                                  "body_fat")
                       ? AnchoredDelivery::Outcome::Stored
                       : AnchoredDelivery::Outcome::Failed;
        },
        [this](std::int64_t anchor) { keepAnchor(kAnchorBodyFat, long(anchor)); });
}

void VXHealthTransfer::keepAnchor(const char* key, long anchor) {
    // Writes the anchor to both stores and synchronizes each one.
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setInteger(key, anchor);
        store->synchronize();
    }
}
