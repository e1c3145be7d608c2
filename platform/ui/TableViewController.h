#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {

// A screen whose view is a table it feeds itself: data source and delegate are the controller.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}
    std::string className() const override { return "TableViewController"; }

    std::shared_ptr<TableView> tableView();

    void loadView() override;
    // Deselects the selected rows.
    void viewWillAppear(bool animated) override;
    // Also the table's editing.
    void setEditing(bool editing, bool animated) override;

    long numberOfRowsInSection(TableView&, long) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override;

private:
    TableViewStyle style_;
};

}  // namespace platform
