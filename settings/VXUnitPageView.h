#pragma once

#include <memory>

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "settings/PTSegmentedControlCellDelegate.h"
#include "settings/VXIntroPageView.h"

namespace platform {
class TableView;
}

// The page of the four unit rows: the wizard's units page (Kind::SelectUnit) presets each row
// from the locale when it is built; the conversion's first page (Kind::ConvertUnit) shows the
// stored units. A choice goes to the group defaults only, which are then sent to the watch.
class VXUnitPageView : public VXIntroPageView,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate,
                       public PTSegmentedControlCellDelegate {
public:
    using VXIntroPageView::VXIntroPageView;
    static std::shared_ptr<VXUnitPageView> create(Kind kind, platform::Rect frame = {});

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    long numberOfRowsInSection(platform::TableView&, long) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void segmentedControlCellValueDidChange(PTSegmentedControlCell& cell) override;
    void layoutSubviews() override;

private:
    void makeTable();

    std::shared_ptr<platform::TableView> tableView_;
};
