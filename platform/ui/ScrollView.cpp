/*
 * Keeps the content offset as the bounds' origin and routes every offset change through
 * applyOffset, which skips no-op moves, sets the bounds, calls the subclass hook and then tells
 * the delegate. Frame, bounds and content-size changes measure the end offset before the change
 * and afterwards pull the offset back on any axis whose end came nearer. userScroll plays a whole
 * drag: paging snap, clamping and the delegate's drag callbacks in order.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) {
    return std::make_shared<ScrollView>(frame);
}

void ScrollView::setFrame(Rect frame) {
    // The end is measured before the change so takeBackOffsetBeyondEnd can tell whether it moved
    // nearer.
    const Point end = endOffset();
    View::setFrame(frame);
    takeBackOffsetBeyondEnd(end);
}

void ScrollView::setBounds(Rect bounds) {
    const Point end = endOffset();
    View::setBounds(bounds);
    takeBackOffsetBeyondEnd(end);
}

void ScrollView::setContentSize(Size size) {
    // An unchanged size neither touches the offset nor asks for layout.
    if (size == contentSize_) {
        return;
    }
    const Point end = endOffset();
    contentSize_ = size;
    takeBackOffsetBeyondEnd(end);
    setNeedsLayout();
}

Point ScrollView::startOffset() const {
    return Point{-contentInset_.left, -contentInset_.top};
}

Point ScrollView::endOffset() const {
    const Point start = startOffset();
    // Content height 1000, bottom inset 20, bounds height 500 gives 520; content 300 gives -180,
    // which falls below the start, so the start is used.
    return Point{std::max(start.x, contentSize_.width + contentInset_.right - bounds().width()),
                 std::max(start.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point start = startOffset();
    const Point end = endOffset();
    return Point{std::clamp(offset.x, start.x, end.x), std::clamp(offset.y, start.y, end.y)};
}

void ScrollView::takeBackOffsetBeyondEnd(Point previousEnd) {
    const Point end = endOffset();
    Point offset = contentOffset();
    // Only an end that moved nearer pulls the offset back: end 520 to 300 with offset 450 gives
    // 300, while offset 200 stays.
    if (end.x < previousEnd.x && offset.x > end.x) {
        offset.x = end.x;
    }
    if (end.y < previousEnd.y && offset.y > end.y) {
        offset.y = end.y;
    }
    applyOffset(offset);
}

void ScrollView::applyOffset(Point offset) {
    // An unchanged offset returns before any hook or didScroll fires.
    if (offset == bounds().origin) {
        return;
    }
    // This re-enters ScrollView::setBounds; there the end is unchanged and the offset equals the
    // new origin, so the nested applyOffset returns at once.
    setBounds(Rect{offset, bounds().size});
    contentOffsetDidChange();
    if (auto observer = delegate()) {
        observer->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentOffset(Point offset) {
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    applyOffset(offset);
    if (animated) {
        // A view released before the next turn gets no callback; the weak pointer holds a View,
        // hence the cast back.
        RunLoop::main().post([weak = std::weak_ptr<View>(shared_from_this())] {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) {
                return;
            }
            if (auto observer = self->delegate()) {
                observer->scrollViewDidEndScrollingAnimation(*self);
            }
        });
    }
}

Point ScrollView::pagedOffset(Point offset) const {
    if (!pagingEnabled_) {
        return offset;
    }
    double pageWidth = bounds().width();
    double pageHeight = bounds().height();
    // Rounds to the nearest page: width 320 and offset 500 give round(1.5625) * 320 = 640; a
    // zero-sized axis is left as it is.
    return Point{pageWidth > 0 ? std::round(offset.x / pageWidth) * pageWidth : offset.x,
                 pageHeight > 0 ? std::round(offset.y / pageHeight) * pageHeight : offset.y};
}

bool ScrollView::userScroll(Point offset) {
    if (!scrollEnabled_) {
        return false;
    }
    // Holds the view while delegates run, in case one drops the last reference.
    auto keepAlive = shared_from_this();
    if (auto observer = delegate()) {
        observer->scrollViewWillBeginDragging(*this);
    }
    // Snapping comes before clamping, so a page past the end lands on the end: 640 with an end of
    // 600 gives 600.
    applyOffset(clampedOffset(pagedOffset(offset)));
    if (auto observer = delegate()) {
        observer->scrollViewDidEndDragging(*this, true);
    }
    if (auto observer = delegate()) {
        observer->scrollViewDidEndDecelerating(*this);
    }
    return true;
}

void ScrollView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["contentSize"] = SnapshotFormat::size(contentSize_);
    node["contentOffset"] = SnapshotFormat::point(contentOffset());
    // Inset, paging and scrollEnabled are written only when off their defaults; the indicator
    // flags always are.
    if (contentInset_ != EdgeInsets{}) {
        node["contentInset"] = {contentInset_.top, contentInset_.left, contentInset_.bottom,
                                contentInset_.right};
    }
    if (pagingEnabled_) {
        node["pagingEnabled"] = true;
    }
    if (!scrollEnabled_) {
        node["scrollEnabled"] = false;
    }
    node["showsHorizontalScrollIndicator"] = showsHorizontalIndicator_;
    node["showsVerticalScrollIndicator"] = showsVerticalIndicator_;
}

}  // namespace platform
