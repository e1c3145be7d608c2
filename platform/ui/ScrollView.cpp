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

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) {
        return;
    }
    contentSize_ = size;
    setNeedsLayout();
}

Point ScrollView::clampedOffset(Point offset) const {
    double minX = -contentInset_.left;
    double minY = -contentInset_.top;
    double maxX = std::max(minX, contentSize_.width + contentInset_.right - bounds().width());
    double maxY = std::max(minY, contentSize_.height + contentInset_.bottom - bounds().height());
    return Point{std::clamp(offset.x, minX, maxX), std::clamp(offset.y, minY, maxY)};
}

void ScrollView::applyOffset(Point offset) {
    if (offset == bounds().origin) {
        return;
    }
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
    return Point{pageWidth > 0 ? std::round(offset.x / pageWidth) * pageWidth : offset.x,
                 pageHeight > 0 ? std::round(offset.y / pageHeight) * pageHeight : offset.y};
}

bool ScrollView::userScroll(Point offset) {
    if (!scrollEnabled_) {
        return false;
    }
    auto keepAlive = shared_from_this();
    if (auto observer = delegate()) {
        observer->scrollViewWillBeginDragging(*this);
    }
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
