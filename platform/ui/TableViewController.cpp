/*
 * Builds a table view as the controller's own view and makes the controller its data source and
 * delegate. Editing changes are passed on to that table, and selected rows are cleared each time
 * the screen is about to appear.
 */
#include "platform/ui/TableViewController.h"

#include "platform/graphics/Device.h"

namespace platform {

std::shared_ptr<TableView> TableViewController::tableView() {
    // dynamic_pointer_cast yields null when the view is not a TableView, so callers that
    // dereference the result rely on loadView having set one.
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView() {
    auto table = TableView::create(Device::current().screenBounds(), style_);
    setView(table);
    table->setDataSource(sharedAs<TableViewDataSource>());
    table->setDelegate(sharedAs<TableViewDelegate>());
}

void TableViewController::viewWillAppear(bool animated) {
    auto table = tableView();
    for (const IndexPath& path : table->indexPathsForSelectedRows()) {
        table->deselectRowAtIndexPath(path, animated);
    }
}

void TableViewController::setEditing(bool editing, bool animated) {
    ViewController::setEditing(editing, animated);
    tableView()->setEditing(editing, animated);
}

std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(TableView&, const IndexPath&) {
    // Default body, paired with numberOfRowsInSection answering zero: each call returns a fresh
    // default-style cell with an empty reuse identifier.
    return TableViewCell::create(TableViewCellStyle::Default, "");
}

}  // namespace platform
