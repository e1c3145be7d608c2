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
// (in both defaults stores) point past what the exchange has seen. Runs once, in the background.
class VXHealthTransfer : public std::enable_shared_from_this<VXHealthTransfer> {
public:
    // Starts the exchange; the overlay covers the view while the export runs.
    void healthTransfer(const std::shared_ptr<platform::View>& overlayParent);

    // The TRACKER weights, newest first: tracker_id, date, weight.
    static std::vector<std::array<std::string, 3>> getDataFromTableTracker();
    // Whether the row was written.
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
    void importWeights(const std::vector<std::shared_ptr<platform::HealthObject>>& samples, long anchor);
    void importBodyFat(const std::vector<std::shared_ptr<platform::HealthObject>>& samples, long anchor);
    void keepAnchor(const char* key, long anchor);

    bool anchorOfExportKept_ = false;
};
