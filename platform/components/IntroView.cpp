/*
 * Builds a paged introduction: a paging scroll view holding one full-size holder view per page, a
 * page indicator and a skip button, all children of this view. create() calls buildSubviews after
 * construction, because the wiring needs shared_from_this. A page change can come from the end of
 * a swipe, a tap on the indicator or scrollToPageForIndex, and each one goes through
 * pageDidChange. pageDidChange stores currentPage_, calls refreshPageState to update page
 * visibility, the indicator and the skip button, and then tells the delegate. Skipping fades the
 * view out, then finishIntroduction tells the delegate and removes the view from its superview.
 */
#include "platform/components/IntroView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

namespace platform {

namespace {

constexpr double kPageControlHeight = 36;
// The indicator is this pitch times (pages + 1) wide, capped at the view's width; with 3 pages
// that is 16 * 4 = 64.
constexpr double kDotPitch = 16;
constexpr double kSkipButtonWidth = 80;
constexpr double kSkipButtonHeight = 36;

}  // namespace

IntroView::IntroView(Rect frame, std::vector<IntroPage> pages) : View(frame), pages_(std::move(pages)) {}

// Construction and wiring are split because shared_from_this and weak_from_this need an owning
// shared_ptr, which does not exist inside the constructor.
std::shared_ptr<IntroView> IntroView::create(Rect frame, std::vector<IntroPage> pages) {
    auto view = std::make_shared<IntroView>(frame, std::move(pages));
    view->buildSubviews();
    return view;
}

void IntroView::buildSubviews() {
    setClipsToBounds(true);
    scrollView_ = ScrollView::create(Rect{{0, 0}, frame().size});
    scrollView_->setPagingEnabled(true);
    // Without bounce the content cannot be dragged past the first or last page.
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    // The view is its own scroll delegate, so the end of each swipe reaches
    // scrollViewDidEndDecelerating below.
    scrollView_->setDelegate(std::static_pointer_cast<IntroView>(shared_from_this()));
    addSubview(scrollView_);
    for (const auto& page : pages_) {
        // Each page gets a holder that carries the page's background colour; layoutSubviews
        // stretches any custom view over it, and a page without one shows only its background.
        auto holder = View::create();
        holder->setBackgroundColor(page.backgroundColor);
        if (page.customView) {
            holder->addSubview(page.customView);
        }
        pageViews_.push_back(holder);
        scrollView_->addSubview(holder);
    }
    // The first indicator goes through setPageControl, so it is wired the same way as a
    // replacement.
    setPageControl(PageControl::create());
    skipButton_ = Button::create(ButtonType::System);
    skipButton_->setTitle(LocalizedSystem("Skip"), ControlStateNormal);
    skipButton_->setAccessibilityIdentifier("skip");
    // The action holds only a weak reference, so the button, which the view owns, does not keep
    // the view alive.
    skipButton_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<IntroView>(weak.lock())) {
            self->skipIntroduction();
        }
    });
    addSubview(skipButton_);
    // Laying out now gives every frame a value before the first layout pass, and refreshPageState
    // applies the visibility rules for page 0.
    layoutSubviews();
    refreshPageState();
}

void IntroView::setPageControl(std::shared_ptr<PageControl> pageControl) {
    if (pageControl_) {
        pageControl_->removeFromSuperview();
    }
    pageControl_ = std::move(pageControl);
    // A replacement indicator takes the current count and page at once, so it never shows stale
    // dots.
    pageControl_->setNumberOfPages(numberOfPages());
    pageControl_->setCurrentPage(currentPage_);
    pageControl_->addAction(ControlEvent::ValueChanged, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<IntroView>(weak.lock())) {
            // The indicator's new page is read when the action fires; scrollToPageForIndex drops
            // an out-of-range index.
            self->scrollToPageForIndex(self->pageControl_->currentPage(), true);
        }
    });
    addSubview(pageControl_);
    // The new indicator gets its frame on the next layout pass.
    setNeedsLayout();
}

void IntroView::setSwipingEnabled(bool enabled) {
    // Both ways of paging by hand are switched off together, so only scrollToPageForIndex moves
    // the pages.
    scrollView_->setScrollEnabled(enabled);
    pageControl_->setUserInteractionEnabled(enabled);
}

void IntroView::setHideOffscreenPages(bool hide) {
    hideOffscreenPages_ = hide;
    refreshPageState();
}

void IntroView::setSkipButtonHidden(bool hidden) {
    skipButtonHidden_ = hidden;
    refreshPageState();
}

void IntroView::setShowSkipButtonOnlyOnLastPage(bool only) {
    skipOnlyOnLastPage_ = only;
    refreshPageState();
}

void IntroView::scrollToPageForIndex(long index, bool animated) {
    // With 3 pages, -1 or 3 returns with nothing changed.
    if (index < 0 || index >= numberOfPages()) {
        return;
    }
    // The offset is width times index, e.g. 320 * 2 = 640. pageDidChange runs at once, not when an
    // animated scroll ends.
    scrollView_->setContentOffset(Point{bounds().width() * double(index), 0}, animated);
    pageDidChange(index);
}

void IntroView::scrollViewDidEndDecelerating(ScrollView&) {
    const double width = bounds().width();
    // This avoids a division by zero, and std::clamp needs numberOfPages() - 1 to be at least 0.
    if (width <= 0 || pages_.empty()) {
        return;
    }
    // Rounding picks the nearest page: an offset of 500 at width 320 gives 1.56, which is page 2.
    pageDidChange(
        std::clamp(long(std::lround(scrollView_->contentOffset().x / width)), 0L, numberOfPages() - 1));
}

void IntroView::pageDidChange(long page) {
    // An unchanged page neither refreshes nor calls the delegate, so the delegate hears only real
    // changes.
    if (page == currentPage_) {
        return;
    }
    currentPage_ = page;
    refreshPageState();
    if (auto delegate = delegate_.lock()) {
        delegate->introDidChangeToPage(*this, page);
    }
}

void IntroView::refreshPageState() {
    for (std::size_t index = 0; index < pageViews_.size(); ++index) {
        // With hiding on, every page except the current one is hidden, including its neighbours
        // while a swipe is in progress.
        pageViews_[index]->setHidden(hideOffscreenPages_ && long(index) != currentPage_);
    }
    // These checks cover a view made with the constructor alone, before buildSubviews has created
    // the indicator and button.
    if (pageControl_) {
        pageControl_->setCurrentPage(currentPage_);
    }
    if (skipButton_) {
        // With no pages, numberOfPages() - 1 is -1, so onLastPage is false and an
        // only-on-last-page button stays hidden.
        const bool onLastPage = currentPage_ == numberOfPages() - 1;
        // For example, with 4 pages, on page 1 and only-on-last-page set, the button is hidden; on
        // page 3 it shows unless it is hidden outright.
        skipButton_->setHidden(skipButtonHidden_ || (skipOnlyOnLastPage_ && !onLastPage));
    }
}

void IntroView::showInView(const std::shared_ptr<View>& parent, double duration) {
    // The view starts transparent, is added, and then animates to full opacity over the duration.
    setAlpha(0);
    parent->addSubview(shared_from_this());
    View::animate(duration, [this] { setAlpha(1); });
}

void IntroView::skipIntroduction() {
    // skipped_ turns taps during the fade into no-ops; nothing resets it, so a view finishes at
    // most once.
    if (skipped_) {
        return;
    }
    skipped_ = true;
    View::animate(
        kFadeOutDuration, [this] { setAlpha(0); },
        [weak = weak_from_this()](bool) {
            if (auto self = std::static_pointer_cast<IntroView>(weak.lock())) {
                self->finishIntroduction();
            }
        });
}

void IntroView::finishIntroduction() {
    // Removal can drop the superview's reference, which may be the last one; keepAlive holds the
    // view until this method returns.
    auto keepAlive = shared_from_this();
    if (auto delegate = delegate_.lock()) {
        delegate->introDidFinish(*this);
    }
    // The delegate is called first, while the view is still in its superview.
    removeFromSuperview();
}

void IntroView::layoutSubviews() {
    const Size size = bounds().size;
    scrollView_->setFrame(Rect{{0, 0}, size});
    for (std::size_t index = 0; index < pageViews_.size(); ++index) {
        // Page i sits at x = width * i, e.g. 0, 375, 750 for a width of 375, and any content fills
        // its holder.
        pageViews_[index]->setFrame(Rect{{size.width * double(index), 0}, size});
        for (const auto& content : pageViews_[index]->subviews()) {
            content->setFrame(Rect{{0, 0}, size});
        }
    }
    scrollView_->setContentSize(Size{size.width * double(pageViews_.size()), size.height});
    // The offset is set again so that the current page stays in view after a size change.
    scrollView_->setContentOffset(Point{size.width * double(currentPage_), 0});
    const double indicatorWidth = std::min(size.width, kDotPitch * double(numberOfPages() + 1));
    // The indicator is centred horizontally along the bottom edge.
    pageControl_->setFrame(Rect{{(size.width - indicatorWidth) / 2, size.height - kPageControlHeight},
                                {indicatorWidth, kPageControlHeight}});
    // Wider where a language's title needs more room.
    const double skipWidth = std::max(kSkipButtonWidth, skipButton_->sizeThatFits(size).width);
    // The button's right edge sits 10 points in from the view's right edge, along the bottom.
    skipButton_->setFrame(
        Rect{{size.width - skipWidth - 10, size.height - kSkipButtonHeight}, {skipWidth, kSkipButtonHeight}});
}

// The snapshot adds the current page and the page count to the base view's fields.
void IntroView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["currentPage"] = currentPage_;
    node["pages"] = numberOfPages();
}

}  // namespace platform
