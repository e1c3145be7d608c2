/*
 * Imports body-mass and body-fat samples from the health store into the tracker. start asks for
 * access, then startQuery runs one anchored query per type from the anchor stored under its key.
 * Each result hops to the main queue, where handleBodyMass or handleBodyFat passes the samples
 * through AnchoredDelivery, with storeSample as the store step and storeAnchor as the anchor step.
 * outstanding_ counts the two pending queries, so isRunning stays true until both deliveries
 * return or access is refused. The callbacks hold only weak references, so results that arrive
 * after the importer is destroyed are dropped.
 */
#include "body/BodyHealthImport.h"

#include <cstdio>

#include "body/AnchoredDelivery.h"
#include "body/BodyTracker.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TimeZone.h"
#include "platform/services/HealthAnchoredObjectQuery.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"

namespace {

// Formats into a 64-byte buffer; snprintf truncates any longer text.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

platform::HealthObjectType quantityType(platform::HealthQuantityTypeIdentifier identifier) {
    return platform::HealthObjectType::quantityTypeForIdentifier(identifier);
}

}  // namespace

BodyHealthImport::BodyHealthImport(Writer writer) : writer_(std::move(writer)) {}

std::set<platform::HealthObjectType> BodyHealthImport::bodyTypes() {
    return {quantityType(platform::HealthQuantityTypeIdentifier::BodyMass),
            quantityType(platform::HealthQuantityTypeIdentifier::BodyFatPercentage)};
}

std::shared_ptr<platform::HealthStore> BodyHealthImport::askForBodyAccess() {
    if (!platform::HealthStore::isHealthDataAvailable()) {
        return nullptr;
    }
    auto store = std::make_shared<platform::HealthStore>();
    // The completion ignores the answer.
    store->requestAuthorization(bodyTypes(), bodyTypes(), [](bool, std::optional<std::string>) {});
    return store;
}

std::string BodyHealthImport::kilogramText(const platform::HealthQuantitySample& sample) {
    const std::string unitName =
        KVDefaults::group().stringForKey(VXConvertUnitUtility::kUnitWeightKey).value_or("");
    // Any unit name other than kilogram or pound, including a missing setting, reads the sample in
    // stone as unit type 2.
    int unitType = 2;
    auto unit = platform::HealthUnit::stone();
    if (unitName == VXConvertUnitUtility::kUnitKilogram) {
        unitType = 0;
        unit = platform::HealthUnit::kilogram();
    } else if (unitName == VXConvertUnitUtility::kUnitPound) {
        unitType = 1;
        unit = platform::HealthUnit::pound();
    }
    // The quantity is read in the person's unit with six decimals, then converted from that unit
    // type by the shared conversion.
    return VXConvertUnitUtility::convertWeightValueFromUnitType(
        formatted("%.6f", sample.quantity().doubleValueForUnit(unit)), unitType);
}

std::string BodyHealthImport::bodyFatText(const platform::HealthQuantitySample& sample) {
    // The percent unit yields a fraction, so 0.183 becomes 18.3 and the text "18.3".
    return formatted("%.1f", sample.quantity().doubleValueForUnit(platform::HealthUnit::percent()) * 100);
}

std::string BodyHealthImport::bodyDateText(platform::Date startDate) {
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt())
        .stringFromDate(startDate);
}

bool BodyHealthImport::isOwnSample(const platform::HealthObject& sample) {
    return sample.sourceBundleIdentifier() == KVConstants::sharedInstance().bundleID();
}

void BodyHealthImport::start(std::shared_ptr<platform::HealthStore> store) {
    // A second start while a run still has queries outstanding does nothing.
    if (isRunning() || !store || !platform::HealthStore::isHealthDataAvailable()) {
        return;
    }
    // The count is set before the authorization request, so isRunning is already true while the
    // question is pending.
    outstanding_ = 2;
    std::weak_ptr<BodyHealthImport> weak = weak_from_this();
    store->requestAuthorization(
        bodyTypes(), bodyTypes(), [weak, store](bool success, std::optional<std::string>) {
            // Refused access resets the count on the main queue, the same queue where query
            // results change it.
            if (!success) {
                platform::DispatchQueue::main([weak] {
                    if (auto self = weak.lock()) {
                        self->outstanding_ = 0;
                    }
                });
                return;
            }
            if (auto self = weak.lock()) {
                self->startQuery(*store, quantityType(platform::HealthQuantityTypeIdentifier::BodyMass),
                                 kWeightAnchorKey);
                self->startQuery(*store,
                                 quantityType(platform::HealthQuantityTypeIdentifier::BodyFatPercentage),
                                 kBodyFatAnchorKey);
            }
        });
}

void BodyHealthImport::startQuery(platform::HealthStore& store, platform::HealthObjectType type,
                                  const char* anchorKey) {
    // The key's text picks the handler: only kWeightAnchorKey leads to handleBodyMass, and any
    // other key leads to handleBodyFat.
    const bool bodyMass = anchorKey == std::string(kWeightAnchorKey);
    std::weak_ptr<BodyHealthImport> weak = weak_from_this();
    // The query starts from the stored anchor and has no limit; the anchor it reports is ignored,
    // because anchors move once per stored sample.
    auto query = std::make_shared<platform::HealthAnchoredObjectQuery>(
        type, writer_.anchors->integerForKey(anchorKey), platform::HealthAnchoredObjectQuery::noLimit,
        [weak, bodyMass](platform::HealthAnchoredObjectQuery&,
                         std::vector<std::shared_ptr<platform::HealthObject>> objects, std::int64_t,
                         std::optional<std::string> error) {
            platform::DispatchQueue::main(
                [weak, bodyMass, objects = std::move(objects), failed = error.has_value()] {
                    auto self = weak.lock();
                    if (!self) {
                        return;
                    }
                    // A failed query stores nothing and leaves the anchors alone, but it still
                    // counts as finished.
                    if (!failed) {
                        bodyMass ? self->handleBodyMass(objects) : self->handleBodyFat(objects);
                    }
                    self->queryFinished();
                });
        });
    store.executeQuery(query);
}

void BodyHealthImport::queryFinished() {
    // The count is clamped at zero, so an extra finish never drives it negative.
    outstanding_ = std::max(0, outstanding_ - 1);
}

bool BodyHealthImport::storeSample(const platform::HealthObject& sample, const std::string& value,
                                   const std::string& column) {
    // The program's own samples count as stored, so the anchor passes them without a write.
    if (isOwnSample(sample)) {
        return true;
    }
    const std::string date = bodyDateText(sample.startDate());
    lookup_.openDB();
    // The lookup opens and closes its own connection around this single check.
    const auto stored = BodyTracker::containsValue(lookup_.database, column, date, value);
    lookup_.closeDB();
    // A sample whose presence cannot be read is not stored again: it counts as not stored.
    return stored && (*stored || (writer_.insert && writer_.insert(date, value, column)));
}

void BodyHealthImport::storeAnchor(const char* key, std::int64_t anchor) {
    // The anchor only moves forward and a smaller anchor is ignored, but the defaults are
    // synchronized either way.
    if (anchor > writer_.anchors->integerForKey(key)) {
        writer_.anchors->setInteger(key, anchor);
    }
    writer_.anchors->synchronize();
}

void BodyHealthImport::handleBodyMass(const std::vector<std::shared_ptr<platform::HealthObject>>& samples) {
    handleSamples(samples, "weight", kWeightAnchorKey, kilogramText, [](const std::string& kilograms) {
        // The weight text goes into both the group defaults and the standard defaults, and then
        // the watch is told to refresh its context.
        for (auto* store : {&KVDefaults::group(), &KVDefaults::standard()}) {
            store->setString("lastWeight", kilograms);
            store->synchronize();
        }
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    });
}

void BodyHealthImport::handleBodyFat(const std::vector<std::shared_ptr<platform::HealthObject>>& samples) {
    // Body fat changes no defaults; the watch export happens only when the writer asks for it.
    handleSamples(samples, "body_fat", kBodyFatAnchorKey, bodyFatText, [this](const std::string&) {
        if (writer_.exportsAfterBodyFat) {
            KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
        }
    });
}

void BodyHealthImport::handleSamples(const std::vector<std::shared_ptr<platform::HealthObject>>& samples,
                                     const char* column, const char* anchorKey,
                                     std::string (*valueOf)(const platform::HealthQuantitySample&),
                                     const std::function<void(const std::string&)>& afterStored) {
    AnchoredDelivery::handle(
        samples,
        [&](const platform::HealthObject& object) {
            // Objects that are not quantity samples are skipped and do not move the anchor.
            const auto* sample = dynamic_cast<const platform::HealthQuantitySample*>(&object);
            if (!sample) {
                return AnchoredDelivery::Outcome::Skipped;
            }
            const std::string value = valueOf(*sample);
            // A failed store stops the delivery. afterStored and afterSample run only for samples
            // counted as stored, which includes the program's own samples and values already
            // present.
            if (!storeSample(*sample, value, column)) {
                return AnchoredDelivery::Outcome::Failed;
            }
            afterStored(value);
            if (writer_.afterSample) {
                writer_.afterSample();
            }
            return AnchoredDelivery::Outcome::Stored;
        },
        [this, anchorKey](std::int64_t anchor) { storeAnchor(anchorKey, anchor); });
}
