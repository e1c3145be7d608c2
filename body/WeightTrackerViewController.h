#pragma once

#include <memory>
#include <string>
#include <vector>

#include "body/BodyTracker.h"
#include "body/TrackerConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewController.h"

namespace platform {
class HealthStore;
}

// The history of one body value, newest first, under a header with the change between the two
// newest values. "+" opens the entry form, a swipe clears a value, a tap (or, on phones, turning
// the device to landscape) opens the graph.
class WeightTrackerViewController : public platform::TableViewController, public TrackerConnection {
public:
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 23;
    static constexpr double kGraphWidth = 700;
    static constexpr double kGraphHeight = 320;

    // Always a plain table, whatever style is given.
    explicit WeightTrackerViewController(platform::TableViewStyle style = platform::TableViewStyle::Plain);
    ~WeightTrackerViewController() override;
    std::string className() const override { return "WeightTrackerViewController"; }

    void setDatabaseRow(std::string column) { databaseRow = std::move(column); }

    void reloadTable();
    // Whether the values were read; none are kept after a failed read.
    bool getDataFromTableTracker();
    // Clears the value of the row while it holds the value read, and tells the watch (WatchedWrite);
    // how it went: a value changed or deleted meanwhile, or a row that took its id, is left alone.
    SQLiteConnection::RowWrite deleteEntryFromTableTrackerWithId(const TrackerHistoryRow& row,
                                                                 const std::string& andEntryRow);
    void calculateDifference();
    void addNewEntry();
    void loadGraph(long row);
    void didRotate();
    void receiveNotification(const platform::Notification& notification);
    void stopEeditingTable();
    void styleDidChangeNotification();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
    bool canMoveRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return false; }
    void commitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                            const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& table, long section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    std::string databaseRow;
    std::vector<TrackerHistoryRow> data;
    std::string differenceString = " - ";
    std::string unit2;
    std::shared_ptr<platform::ViewController> popoverController;
    std::shared_ptr<platform::HealthStore> healthStore;

private:
    void observeOrientation();
    void stopObservingOrientation();
    void presentGraph(long index, bool fromNavigation);
    std::string rowTitle(const std::string& dayKey) const;

    std::vector<platform::ObservationToken> observations_;
    platform::ObservationToken orientationObservation_;
    bool observesOrientation_ = false;
};
