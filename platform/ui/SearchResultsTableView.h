#pragma once

#include <memory>

#include "platform/ui/TableView.h"

namespace platform {

class Label;

// The table of a search's results. Whenever it holds no row it says "No Results" near its top, as
// the platform says a search found nothing, however the rows came to be none (the search text, a
// reload for other rows, a delete); the words come and go with the table.
class SearchResultsTableView : public TableView {
public:
    static constexpr double noResultsTop = 50;
    static constexpr double noResultsHeight = 30;

    SearchResultsTableView();
    static std::shared_ptr<SearchResultsTableView> create();

    void layoutSubviews() override;

private:
    bool holdsNoRow();

    std::shared_ptr<Label> noResultsLabel_;
};

}  // namespace platform
