/*
 * Keeps a window of at most five cover views in covers_: the one at currentIndex_ and up to two on
 * each side. It asks the data source for missing ones and passes dropped views back through
 * reusableCovers_. setCurrentIndex clamps the front index and reloads that window; moveTo wraps it
 * in an animation and tells the delegate, and both swipes and taps on side covers go through
 * moveTo. layoutSubviews places each loaded cover with frameForCover, which tap hit-testing also
 * uses. flipCover only records a numbered flip for the snapshot.
 */
#include "platform/components/CoverFlowView.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace platform {

namespace {

constexpr double kMoveDuration = 0.3;

}  // namespace

CoverFlowView::CoverFlowView(Rect frame) : View(frame) {
    // Side covers placed past the edges are clipped to the view.
    setClipsToBounds(true);
}

std::shared_ptr<CoverFlowView> CoverFlowView::create(Rect frame) {
    // The swipes are added after make_shared because weak_from_this is empty inside the
    // constructor; a view constructed directly gets no swipes.
    auto view = std::make_shared<CoverFlowView>(frame);
    view->addSwipes();
    return view;
}

void CoverFlowView::addSwipes() {
    // A left swipe shows the next cover and a right swipe the previous one; the weak captures keep
    // the recognizers from owning the view.
    auto next = std::make_shared<SwipeGestureRecognizer>([weak = weak_from_this()](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<CoverFlowView>(weak.lock())) {
            self->showNextCover();
        }
    });
    next->direction = SwipeDirectionLeft;
    addGestureRecognizer(next);
    auto previous = std::make_shared<SwipeGestureRecognizer>([weak = weak_from_this()](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<CoverFlowView>(weak.lock())) {
            self->showPreviousCover();
        }
    });
    previous->direction = SwipeDirectionRight;
    addGestureRecognizer(previous);
}

Size CoverFlowView::coverSize() const {
    return coverSize_.value_or(bounds().size);
}

void CoverFlowView::setCoverSize(Size size) {
    coverSize_ = size;
    setNeedsLayout();
}

void CoverFlowView::setCoverSpacing(double spacing) {
    coverSpacing_ = spacing;
    setNeedsLayout();
}

void CoverFlowView::setCurrentIndex(long index) {
    // The clamp keeps the index inside the covers, and at 0 when there are none: with 5 covers, 9
    // becomes 4 and -1 becomes 0. Clearing the front tap means a tap before the change and one
    // after it never make a double tap.
    currentIndex_ = std::clamp(index, 0L, std::max(numberOfCovers_ - 1, 0L));
    lastFrontTap_.reset();
    loadVisibleCovers();
}

void CoverFlowView::reloadData() {
    // All views go to the reuse pool first, so every cover is asked for anew. A missing data
    // source or a negative count leaves zero covers.
    for (auto& [index, cover] : covers_) {
        cover->removeFromSuperview();
        reusableCovers_.push_back(cover);
    }
    covers_.clear();
    auto source = dataSource_.lock();
    numberOfCovers_ = source ? std::max(source->numberOfCoversInCoverFlowView(*this), 0L) : 0;
    // Re-clamps the current index to the new count and loads its window.
    setCurrentIndex(currentIndex_);
}

std::shared_ptr<View> CoverFlowView::coverAtIndex(long index) const {
    auto found = covers_.find(index);
    return found == covers_.end() ? nullptr : found->second;
}

void CoverFlowView::flipCover(long index, double duration) {
    if (auto cover = coverAtIndex(index)) {
        // Serial numbers start at 1 and rise with each flip; an index outside the loaded window
        // records nothing.
        lastFlip_ = Flip{cover->id(), duration, lastFlip_ ? lastFlip_->serial + 1 : 1};
    }
}

void CoverFlowView::showNextCover() {
    moveTo(currentIndex_ + 1);
}

void CoverFlowView::showPreviousCover() {
    moveTo(currentIndex_ - 1);
}

void CoverFlowView::moveTo(long index) {
    // For an out-of-range or current index, nothing moves and the delegate is not told, so a swipe
    // past either end is ignored.
    if (index < 0 || index >= numberOfCovers_ || index == currentIndex_) {
        return;
    }
    View::animate(kMoveDuration, [this, index] {
        setCurrentIndex(index);
        layoutSubviews();
    });
    if (auto delegate = delegate_.lock()) {
        delegate->coverFlowViewCoverAtIndexWasBroughtToFront(*this, currentIndex_);
    }
}

void CoverFlowView::loadVisibleCovers() {
    for (auto it = covers_.begin(); it != covers_.end();) {
        // Covers more than sideCovers away from the front go to the pool.
        if (std::labs(it->first - currentIndex_) > sideCovers) {
            it->second->removeFromSuperview();
            reusableCovers_.push_back(it->second);
            it = covers_.erase(it);
        } else {
            ++it;
        }
    }
    auto source = dataSource_.lock();
    const long first = std::max(currentIndex_ - sideCovers, 0L);
    // With no covers, last is -1, so nothing is asked for.
    const long last = std::min(currentIndex_ + sideCovers, numberOfCovers_ - 1);
    for (long index = first; source && index <= last; ++index) {
        if (covers_.count(index)) {
            continue;
        }
        std::shared_ptr<View> reusable;
        // The most recently pooled view is offered. A null result from the source leaves that
        // index empty.
        if (!reusableCovers_.empty()) {
            reusable = reusableCovers_.back();
            reusableCovers_.pop_back();
        }
        if (auto cover = source->coverFlowViewCoverAtIndex(*this, index, reusable)) {
            covers_[index] = cover;
            addSubview(cover);
        }
    }
    // Raising covers from the farthest distance to the nearest leaves nearer ones on top and the
    // front cover topmost: with the front at 5, the order is 3, 7, 4, 6, 5.
    for (long distance = sideCovers; distance >= 0; --distance) {
        for (long index : {currentIndex_ - distance, currentIndex_ + distance}) {
            if (auto cover = coverAtIndex(index)) {
                bringSubviewToFront(cover);
            }
        }
    }
    setNeedsLayout();
}

Rect CoverFlowView::frameForCover(long index) const {
    const long distance = index - currentIndex_;
    // Every side cover has the same scale, whatever its distance. Example: bounds 320 wide, covers
    // 200 by 300, spacing 100, and a cover two to the right of the front: it is 140 by 210,
    // centred at x 360, so its left edge is at 290.
    const double scale = distance == 0 ? 1 : sideScale;
    const Size size{coverSize().width * scale, coverSize().height * scale};
    const double centerX = bounds().width() / 2 + double(distance) * coverSpacing_;
    const double centerY = bounds().height() / 2;
    return Rect{{centerX - size.width / 2, centerY - size.height / 2}, size};
}

void CoverFlowView::layoutSubviews() {
    for (auto& [index, cover] : covers_) {
        cover->setFrame(frameForCover(index));
    }
}

std::optional<long> CoverFlowView::coverIndexAt(Point location) const {
    // Searching from the front outwards makes the front cover win where covers overlap, then the
    // nearer side cover; at equal distance the left one is tested first.
    for (long distance = 0; distance <= sideCovers; ++distance) {
        for (long index : {currentIndex_ - distance, currentIndex_ + distance}) {
            if (coverAtIndex(index) && frameForCover(index).contains(location)) {
                return index;
            }
        }
    }
    return std::nullopt;
}

bool CoverFlowView::isDoubleTap(long index) {
    if (index != currentIndex_) {
        return false;
    }
    const Date now = Clock::now();
    // A second front tap within doubleTapInterval counts, and it clears the record so a third tap
    // starts a new pair: taps at 0, 0.3 and 0.5 seconds give one double tap.
    if (lastFrontTap_ && now.secondsSince(*lastFrontTap_) <= doubleTapInterval) {
        lastFrontTap_.reset();
        return true;
    }
    lastFrontTap_ = now;
    return false;
}

bool CoverFlowView::handleTap(Point location) {
    const auto index = coverIndexAt(location);
    // Taps outside every loaded cover are not taken.
    if (!index) {
        return false;
    }
    if (*index != currentIndex_) {
        moveTo(*index);
    } else if (isDoubleTap(*index)) {
        if (auto delegate = delegate_.lock()) {
            delegate->coverFlowViewCoverAtIndexWasDoubleTapped(*this, *index);
        }
    }
    return true;
}

void CoverFlowView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["currentIndex"] = currentIndex_;
    node["numberOfCovers"] = numberOfCovers_;
    if (lastFlip_) {
        node["flip"] = {
            {"cover", lastFlip_->cover}, {"duration", lastFlip_->duration}, {"serial", lastFlip_->serial}};
    }
}

}  // namespace platform
