#pragma once

#include <string>

namespace platform {

class SearchDisplayController;
class TableView;

// Optional hooks of a search display controller's delegate.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
    virtual void didLoadSearchResultsTableView(SearchDisplayController&, TableView&) {}
    // True reloads the results table for the new search text.
    virtual bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string&) {
        return true;
    }
};

}  // namespace platform
