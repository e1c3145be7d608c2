/*
 * Builds the "No Results" label once in the constructor. Each layout pass then shows it while no
 * section holds a row and removes it otherwise.
 */
#include "platform/ui/SearchResultsTableView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"

namespace platform {

SearchResultsTableView::SearchResultsTableView() : TableView(Rect{}, TableViewStyle::Plain) {
    noResultsLabel_ = Label::create();
    noResultsLabel_->setText(LocalizedUI("No Results", "No Results"));
    noResultsLabel_->setTextAlignment(TextAlignment::Center);
    noResultsLabel_->setTextColor(Color::white(0.56));
    noResultsLabel_->setFont(Font{"HelveticaNeue-Bold", 20});
    // The label takes no touches, so it does not intercept taps meant for the table.
    noResultsLabel_->setUserInteractionEnabled(false);
}

std::shared_ptr<SearchResultsTableView> SearchResultsTableView::create() {
    return std::make_shared<SearchResultsTableView>();
}

// A table with zero sections also counts as holding no row.
bool SearchResultsTableView::holdsNoRow() {
    for (long section = 0; section < numberOfSections(); ++section) {
        if (numberOfRowsInSection(section) > 0) {
            return false;
        }
    }
    return true;
}

void SearchResultsTableView::layoutSubviews() {
    TableView::layoutSubviews();
    if (!holdsNoRow()) {
        noResultsLabel_->removeFromSuperview();
        return;
    }
    noResultsLabel_->setFrame(
        Rect::make(0, contentOffset().y + noResultsTop, bounds().width(), noResultsHeight));
    if (noResultsLabel_->superview().get() != this) {
        addSubview(noResultsLabel_);
    } else {
        // Brought to the front so views added by the base layout do not cover it.
        bringSubviewToFront(noResultsLabel_);
    }
}

}  // namespace platform
