#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "body/TrackerConnection.h"
#include "platform/foundation/Date.h"
#include "platform/services/HealthObjectType.h"

namespace platform {
class HealthObject;
class HealthQuantitySample;
class HealthStore;
class UserDefaults;
}  // namespace platform

// Brings new body-mass and body-fat samples of the health store into TRACKER through an anchored
// query per type whose anchor lives in the given defaults. Samples this program saved itself are
// not stored again, nor is a sample whose value is already stored for its column and date (the
// body screen and the application delegate import the same samples with anchors of their own).
// An anchor moves only behind the samples stored (AnchoredDelivery), and "lastWeight" follows them.
// One run at a time: a start while the previous run's deliveries are outstanding does nothing.
class BodyHealthImport : public std::enable_shared_from_this<BodyHealthImport> {
public:
    static constexpr const char* kWeightAnchorKey = "healthKitAnchorWeight";
    static constexpr const char* kBodyFatAnchorKey = "healthKitAnchorBodyFat";

    struct Writer {
        // Where the two anchors are kept.
        platform::UserDefaults* anchors = nullptr;
        // Stores one value (date text, value text, column) on the writer's own connection; whether
        // it was stored.
        std::function<bool(const std::string&, const std::string&, const std::string&)> insert;
        // Whether each body-fat sample sends the group defaults to the watch.
        bool exportsAfterBodyFat = false;
        // Runs after each delivered sample has been handled.
        std::function<void()> afterSample;
    };

    explicit BodyHealthImport(Writer writer);

    // Asks for access to both types and, when granted, starts both queries.
    void start(std::shared_ptr<platform::HealthStore> store);
    bool isRunning() const { return outstanding_ > 0; }

    static std::set<platform::HealthObjectType> bodyTypes();
    // A new store that asks for access to both types (the answer is not used); none without health data.
    static std::shared_ptr<platform::HealthStore> askForBodyAccess();
    // The sample in kilograms as "%f" (read in the "UnitWeight" unit as "%.6f" first).
    static std::string kilogramText(const platform::HealthQuantitySample& sample);
    // The sample's percentage as "%.1f".
    static std::string bodyFatText(const platform::HealthQuantitySample& sample);
    // The sample's start in UTC, "yyyy-MM-dd HH:mm:ss +0000".
    static std::string bodyDateText(platform::Date startDate);
    static bool isOwnSample(const platform::HealthObject& sample);

    // Each runs on the main loop with one delivery, in delivery order.
    void handleBodyMass(const std::vector<std::shared_ptr<platform::HealthObject>>& samples);
    void handleBodyFat(const std::vector<std::shared_ptr<platform::HealthObject>>& samples);

private:
    void startQuery(platform::HealthStore& store, platform::HealthObjectType type, const char* anchorKey);
    void queryFinished();
    // Stores the value unless it is the program's own sample or already stored; whether it is
    // stored now.
    bool storeSample(const platform::HealthObject& sample, const std::string& value,
                     const std::string& column);
    void storeAnchor(const char* key, std::int64_t anchor);
    // Stores each sample's value in the column, in delivery order, moving the anchor behind each
    // sample stored; afterStored gets the value of each.
    void handleSamples(const std::vector<std::shared_ptr<platform::HealthObject>>& samples,
                       const char* column, const char* anchorKey,
                       std::string (*valueOf)(const platform::HealthQuantitySample&),
                       const std::function<void(const std::string&)>& afterStored);

    Writer writer_;
    int outstanding_ = 0;
    TrackerConnection lookup_;
};
