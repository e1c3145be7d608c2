#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class HealthObject;
class HealthStore;
class ProgressOverlay;
class View;
}  // namespace platform

// The wizard's exchange of body values with the health store: every body-mass and body-fat
// sample becomes a TRACKER row, every TRACKER weight a body-mass sample, and the import anchors
// (in both defaults stores) point past what the exchange has stored. Runs once, in the background.
class VXHealthTransfer : public std::enable_shared_from_this<VXHealthTransfer> {
public:
    // Starts the exchange; the overlay covers the view while the export runs.
    void healthTransfer(const std::shared_ptr<platform::View>& overlayParent);

    // The TRACKER weights, newest first: tracker_id, date, weight.
    static std::vector<std::array<std::string, 3>> getDataFromTableTracker();
    // Stores the value and, once stored, hands the insert to the watch; whether it was stored.
    static bool insertEntryIntoTrackerWithDate(const std::string& date, const std::string& value,
                                               const std::string& column);

    std::shared_ptr<platform::HealthStore> healthStore;
    std::vector<std::array<std::string, 3>> data;
    std::shared_ptr<platform::ProgressOverlay> blockView;

private:
    void authorizationAnswered(bool success, const std::weak_ptr<platform::View>& overlayParent);
    void startImportQueries();
    void exportWeights();
    void startAnchorQuery();
    void importWeights(const std::vector<std::shared_ptr<platform::HealthObject>>& samples);
    void importBodyFat(const std::vector<std::shared_ptr<platform::HealthObject>>& samples);
    void keepAnchor(const char* key, long anchor);

    bool anchorOfExportKept_ = false;
    // The weight anchor of the last sample stored, and whether a sample could not be.
    long storedWeightAnchor_ = 0;
    bool weightImportStopped_ = false;
};
