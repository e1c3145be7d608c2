/*
 * Runs a search over a content screen. create registers the controller as its search bar's display
 * controller; editing the bar activates the search, text changes reload the results and re-place
 * the overlays, and cancel or a tap on the dim cover deactivates it. placeOverlays alone decides
 * what lies over the content view's superview below the bar: the dim cover while the text is
 * empty, the results table once there is text, and nothing when inactive. The results table is
 * built on first use and picks up the data source and delegate stored before it existed.
 */
#include "platform/ui/SearchDisplayController.h"

#include <algorithm>

#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchResultsTableView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace platform {

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 std::weak_ptr<ViewController> contentsController)
    : searchBar_(std::move(searchBar)), contents_(std::move(contentsController)) {}

std::shared_ptr<SearchDisplayController> SearchDisplayController::create(
    std::shared_ptr<SearchBar> searchBar, std::weak_ptr<ViewController> contentsController) {
    auto controller =
        std::make_shared<SearchDisplayController>(std::move(searchBar), std::move(contentsController));
    // This is done after make_shared because the constructor has no shared_ptr to itself to hand
    // the bar.
    controller->searchBar_->setDisplayController(controller);
    return controller;
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView() {
    // The table is built once, and later calls return the same one, so
    // didLoadSearchResultsTableView fires only on that first call.
    if (!resultsTable_) {
        resultsTable_ = SearchResultsTableView::create();
        resultsTable_->setAccessibilityIdentifier("searchResults");
        // This applies whatever the setters stored before the table existed.
        resultsTable_->setDataSource(resultsDataSource_);
        resultsTable_->setDelegate(resultsDelegate_);
        if (auto observer = delegate_.lock()) {
            observer->didLoadSearchResultsTableView(*this, *resultsTable_);
        }
    }
    return resultsTable_;
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    // The value is stored so that a table created later gets it; an existing table is updated at
    // once.
    resultsDataSource_ = dataSource;
    if (resultsTable_) {
        resultsTable_->setDataSource(std::move(dataSource));
    }
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    resultsDelegate_ = delegate;
    if (resultsTable_) {
        resultsTable_->setDelegate(std::move(delegate));
    }
}

void SearchDisplayController::setActive(bool active, bool animated) {
    // Repeating the current state does nothing, so the will and did hooks never fire twice.
    if (active == active_) {
        return;
    }
    // Holds a strong reference until return, since hooks and view changes may drop the last owner.
    // shared_from_this requires the controller to already be owned by a shared_ptr, as create
    // ensures.
    auto keepAlive = shared_from_this();
    auto observer = delegate_.lock();
    if (active) {
        if (observer) {
            observer->searchDisplayControllerWillBeginSearch(*this);
        }
        // active_ must be set before placeOverlays, which removes both overlays while inactive.
        active_ = true;
        searchBar_->setShowsCancelButton(true, animated);
        placeOverlays();
        if (observer) {
            observer->searchDisplayControllerDidBeginSearch(*this);
        }
        return;
    }
    if (observer) {
        observer->searchDisplayControllerWillEndSearch(*this);
    }
    active_ = false;
    // Clearing the text means the next activation starts on the dim cover, since results show only
    // for non-empty text.
    searchBar_->setText("");
    searchBar_->setShowsCancelButton(false, animated);
    searchBar_->resignFirstResponder();
    placeOverlays();
    if (observer) {
        observer->searchDisplayControllerDidEndSearch(*this);
    }
}

void SearchDisplayController::placeOverlays() {
    auto contents = contents_.lock();
    auto contentsView = contents ? contents->view() : nullptr;
    // Any missing link leaves host null, and placeOverlays then just removes the overlays.
    auto host = contentsView ? contentsView->superview() : nullptr;
    // Called for its effect of building the table, which fires the load hook the first time.
    auto results = searchResultsTableView();
    if (!dimmingView_) {
        dimmingView_ = View::create();
        dimmingView_->setBackgroundColor(Color::white(0, 0.4));
        dimmingView_->addGestureRecognizer(
            std::make_shared<TapGestureRecognizer>([weak = weak_from_this()](auto&) {
                if (auto self = weak.lock()) {
                    self->setActive(false, true);
                }
            }));
    }
    if (!active_ || !host) {
        results->removeFromSuperview();
        dimmingView_->removeFromSuperview();
        return;
    }
    Rect area = contentsView->frame();
    // The bar's bounds are converted into host coordinates, the same space as the content view's
    // frame, so their edges compare directly.
    Rect bar = searchBar_->convertRectToView(searchBar_->bounds(), host.get());
    // For example, a content frame spanning y 0 to 568 with the bar's bottom at 108 gives (minX,
    // 108, width, 460). A bar below the content's bottom gives height 0.
    Rect below = Rect::make(area.minX(), bar.maxY(), area.width(), std::max(0.0, area.maxY() - bar.maxY()));
    bool showResults = !searchBar_->text().empty();
    auto shown = showResults ? std::static_pointer_cast<View>(results) : dimmingView_;
    auto other = showResults ? dimmingView_ : std::static_pointer_cast<View>(results);
    other->removeFromSuperview();
    shown->setFrame(below);
    // A view already in the host is only re-framed. Otherwise it is inserted just above the
    // content view.
    if (shown->superview() != host) {
        host->insertSubviewAbove(shown, contentsView);
    }
}

void SearchDisplayController::textDidBeginEditing(SearchBar&) {
    setActive(true, true);
}

void SearchDisplayController::textDidChange(SearchBar&, const std::string& searchText) {
    auto observer = delegate_.lock();
    // With no delegate, the table always reloads.
    if (!observer || observer->shouldReloadTableForSearchString(*this, searchText)) {
        searchResultsTableView()->reloadData();
    }
    // Re-placing swaps the cover and the table as the text turns empty or non-empty.
    placeOverlays();
}

void SearchDisplayController::cancelButtonClicked(SearchBar&) {
    setActive(false, true);
}

}  // namespace platform
