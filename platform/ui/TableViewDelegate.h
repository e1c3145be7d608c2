/*
 * Declares the hooks a table asks its delegate about sizes, section views, display, highlighting,
 * selection, accessory taps, swipe actions, row editing and moving. Every hook has a default body,
 * so a delegate overrides only what it needs. Height hooks default to nullopt, and the will-select
 * and will-deselect hooks hand back the path they were given. Editing defaults to the delete
 * style, and a move keeps its proposed destination.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewRowAction.h"

namespace platform {

class TableView;
class TableViewCell;
class View;

// Optional hooks of a table's delegate (also its scroll view's delegate). A height of nullopt
// means "not answered": the table's own value applies.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooterInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    // A null view is the unanswered case.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}

    // Rows may be highlighted unless an override answers false.
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // The default passes the given path back unchanged; the optional return lets an override
    // answer another path or none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}

    // Delete by default. With editActionsForRowAtIndexPath unanswered, a row the data source lets
    // edit therefore gets the Delete swipe button.
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                         const IndexPath&) {
        return std::nullopt;
    }
    // Swipe buttons; none answered: a Delete button where the row's editing style is delete.
    virtual std::vector<std::shared_ptr<TableViewRowAction>> editActionsForRowAtIndexPath(TableView&,
                                                                                          const IndexPath&) {
        return {};
    }
    virtual void willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    // Unlike the begin hook, the path is optional here, so an override must handle an empty one.
    virtual void didEndEditingRowAtIndexPath(TableView&, const std::optional<IndexPath>&) {}
    // The default accepts the proposed destination; an override can return another path to
    // redirect the move.
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView&, const IndexPath& /*from*/,
                                                               const IndexPath& proposed) {
        return proposed;
    }
};

}  // namespace platform
