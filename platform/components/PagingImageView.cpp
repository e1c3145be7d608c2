/*
 * Shows pictures from a data source, one per page, in a paging scroll view, with a "current /
 * total" counter label on top. reloadData rebuilds the image views from the data source and keeps
 * currentPage_ within the new count. scrollToPage moves without telling the delegate, while the
 * end of a swipe updates currentPage_ and reports the change. A tap is mapped to a page by its x
 * position and reported as a selection. The data source and delegate are held weakly; with no data
 * source, a reload leaves no pages.
 */
#include "platform/components/PagingImageView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

namespace {

constexpr double kCounterHeight = 20;

}  // namespace

PagingImageView::PagingImageView(Rect frame) : View(frame) {}

// buildSubviews runs after make_shared because it uses shared_from_this and weak_from_this.
std::shared_ptr<PagingImageView> PagingImageView::create(Rect frame) {
    auto view = std::make_shared<PagingImageView>(frame);
    view->buildSubviews();
    return view;
}

void PagingImageView::buildSubviews() {
    scrollView_ = ScrollView::create(Rect{{0, 0}, frame().size});
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    // The scroll view follows this view's size when it changes.
    scrollView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    scrollView_->setDelegate(std::static_pointer_cast<PagingImageView>(shared_from_this()));
    // The tap location is in the scroll view's coordinates, which include the content offset, so x
    // divided by the width gives the page directly.
    scrollView_->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weak_from_this()](GestureRecognizer& recognizer) {
            auto self = std::static_pointer_cast<PagingImageView>(weak.lock());
            if (self) {
                // For example, a tap 100 points in while page 2 of width 320 is shown is at x =
                // 740, and floor(2.31) is page 2.
                self->selectImageAt(recognizer.locationInView(self->scrollView_.get()));
            }
        }));
    addSubview(scrollView_);
    counterLabel_ = Label::create();
    counterLabel_->setTextAlignment(TextAlignment::Center);
    counterLabel_->setTextColor(Color::white(1));
    // The counter gets a translucent black background under white text.
    counterLabel_->setBackgroundColor(Color::white(0, 0.4));
    counterLabel_->setCornerRadius(kCounterHeight / 2);
    addSubview(counterLabel_);
    // The counter starts hidden, since there are no pages yet.
    refreshCounter();
}

void PagingImageView::setShowsImageCounter(bool shows) {
    showsImageCounter_ = shows;
    refreshCounter();
}

bool PagingImageView::bounces() const {
    return scrollView_->bounces();
}

void PagingImageView::setBounces(bool bounces) {
    scrollView_->setBounces(bounces);
}

void PagingImageView::reloadData() {
    // The old image views are removed first, so that a reload does not stack new pages on top of
    // old ones.
    for (auto& page : pages_) {
        page->removeFromSuperview();
    }
    pages_.clear();
    auto source = dataSource_.lock();
    // A missing data source gives an empty list; source is dereferenced only inside the loop,
    // which runs only when source is set.
    const auto images = source ? source->arrayWithImages(*this) : std::vector<Image>{};
    for (std::size_t index = 0; index < images.size(); ++index) {
        auto page = ImageView::create(images[index]);
        // The data source picks how each picture fills its page; ScaleAspectFit unless it
        // overrides contentModeForImage.
        page->setContentMode(source->contentModeForImage(*this, long(index)));
        page->setClipsToBounds(true);
        pages_.push_back(page);
        scrollView_->addSubview(page);
    }
    // The current page is clamped to the new count: page 7 with 3 new images becomes page 2. With
    // no images, max(..., 0) keeps the upper bound at 0.
    currentPage_ = std::clamp(currentPage_, 0L, std::max(numberOfPages() - 1, 0L));
    setNeedsLayout();
    // Layout runs now, so frames and offset are right before the next layout pass.
    layoutSubviews();
    refreshCounter();
}

void PagingImageView::scrollToPage(long page, bool animated) {
    // An out-of-range page is ignored.
    if (page < 0 || page >= numberOfPages()) {
        return;
    }
    // currentPage_ is set here, so a later deceleration callback at this offset sees no change and
    // stays quiet.
    currentPage_ = page;
    scrollView_->setContentOffset(Point{bounds().width() * double(page), 0}, animated);
    refreshCounter();
}

long PagingImageView::pageAtOffset() const {
    const double width = bounds().width();
    if (width <= 0 || pages_.empty()) {
        return 0;
    }
    // Rounding picks the nearest page: an offset of 700 at width 320 gives 2.19, which is page 2.
    const long page = std::lround(scrollView_->contentOffset().x / width);
    return std::clamp(page, 0L, numberOfPages() - 1);
}

void PagingImageView::scrollViewDidEndDecelerating(ScrollView&) {
    const long page = pageAtOffset();
    // Without a page change the delegate is not told.
    if (page == currentPage_) {
        return;
    }
    currentPage_ = page;
    refreshCounter();
    if (auto delegate = delegate_.lock()) {
        delegate->pagingImageViewDidScrollToIndex(*this, page);
    }
}

void PagingImageView::selectImageAt(Point location) {
    const double width = bounds().width();
    if (width <= 0 || pages_.empty()) {
        return;
    }
    // floor, not round, because the tap lies inside a page. The clamp catches taps past the last
    // page's right edge.
    const long page = std::clamp(long(std::floor(location.x / width)), 0L, numberOfPages() - 1);
    if (auto delegate = delegate_.lock()) {
        delegate->pagingImageViewDidSelectImageAtIndex(*this, page);
    }
}

void PagingImageView::layoutSubviews() {
    const Size size = bounds().size;
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        // Page i sits at x = width * i, at the view's full size.
        pages_[index]->setFrame(Rect{{size.width * double(index), 0}, size});
    }
    scrollView_->setContentSize(Size{size.width * double(pages_.size()), size.height});
    // The offset is set again so that the current page stays in view after a size change.
    scrollView_->setContentOffset(Point{size.width * double(currentPage_), 0});
    // The counter is 60 wide, with its right edge 10 points and its bottom 6 points in from the
    // corner.
    counterLabel_->setFrame(Rect{{size.width - 70, size.height - kCounterHeight - 6}, {60, kCounterHeight}});
}

void PagingImageView::refreshCounter() {
    // The counter is hidden when it is switched off or there are no pages.
    counterLabel_->setHidden(!showsImageCounter_ || pages_.empty());
    // The count is shown one-based: index 2 of 10 reads "3 / 10". With no pages the text is "1 /
    // 0", but the label is hidden.
    counterLabel_->setText(std::to_string(currentPage_ + 1) + " / " + std::to_string(pages_.size()));
}

void PagingImageView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["currentPage"] = currentPage_;
    node["numberOfPages"] = numberOfPages();
}

}  // namespace platform
