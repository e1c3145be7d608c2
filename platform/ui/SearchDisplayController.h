#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/SearchDisplayDelegate.h"

namespace platform {

class SearchBar;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
class ViewController;

// A search over a screen: editing the search bar makes it active (cancel button, a dimmed cover
// over the screen); with search text the results table lies over the screen below the bar.
// Cancel ends the search.
class SearchDisplayController : public SearchBarDelegate,
                                public std::enable_shared_from_this<SearchDisplayController> {
public:
    SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                            std::weak_ptr<ViewController> contentsController);
    static std::shared_ptr<SearchDisplayController> create(std::shared_ptr<SearchBar> searchBar,
                                                           std::weak_ptr<ViewController> contentsController);

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    std::shared_ptr<TableView> searchResultsTableView();
    void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isActive() const { return active_; }
    void setActive(bool active, bool animated);

    void textDidBeginEditing(SearchBar&) override;
    void textDidChange(SearchBar&, const std::string& searchText) override;
    void cancelButtonClicked(SearchBar&) override;

private:
    void placeOverlays();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<ViewController> contents_;
    std::shared_ptr<TableView> resultsTable_;
    std::shared_ptr<View> dimmingView_;
    std::weak_ptr<TableViewDataSource> resultsDataSource_;
    std::weak_ptr<TableViewDelegate> resultsDelegate_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    bool active_ = false;
};

}  // namespace platform
