#pragma once

#include "platform/ui/TableViewController.h"

namespace platform {

class TabBarController;

// The root of the More navigation: a row per tab that does not fit in the tab bar, and an Edit
// button that opens the tab arrangement.
class MoreListController : public TableViewController {
public:
    explicit MoreListController(std::weak_ptr<TabBarController> owner);
    std::string className() const override { return "MoreListController"; }

    void viewDidLoad() override;
    // Shows the Edit button when tabs can be arranged.
    void refresh();

    long numberOfRowsInSection(TableView&, long) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table,
                                                         const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) override;

private:
    std::weak_ptr<TabBarController> owner_;
};

}  // namespace platform
