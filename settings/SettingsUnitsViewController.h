#pragma once

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewController.h"
#include "settings/PTSegmentedControlCellDelegate.h"

// The display units of weights, distances, energy and lengths; a choice is written at once to
// both defaults stores and sent to the watch. Nothing stored is converted.
class SettingsUnitsViewController : public platform::TableViewController,
                                    public PTSegmentedControlCellDelegate {
public:
    SettingsUnitsViewController() : platform::TableViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "SettingsUnitsViewController"; }

    void viewDidLoad() override;

    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForFooterInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView& tableView,
                                                           long section) override;

    void segmentedControlCellValueDidChange(PTSegmentedControlCell& cell) override;
    void styleDidChangeNotification();

private:
    platform::ObservationToken styleObservation_;
};
