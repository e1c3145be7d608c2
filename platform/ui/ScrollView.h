#pragma once

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {

// A view whose content is larger than itself; the bounds' origin is the content offset.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    static std::shared_ptr<ScrollView> create(Rect frame = {});
    std::string typeName() const override { return "ScrollView"; }

    // A smaller content size, or a larger view, takes back the part of the offset that lies beyond
    // the new end, so that what the view holds stays in view. Nothing else limits the offset a
    // screen sets.
    void setFrame(Rect frame) override;
    void setBounds(Rect bounds) override;
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated: the offset is applied at once and scrollViewDidEndScrollingAnimation follows on
    // the next main-loop turn.
    void setContentOffset(Point offset, bool animated);
    void setContentInset(EdgeInsets insets) { contentInset_ = insets; }
    // The offsets the user can reach: 0 (less the inset) to content size less bounds size.
    Point clampedOffset(Point offset) const;

    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // The bars that show where the visible part lies while the content moves.
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // A user's drag that ends at the offset: will begin dragging, the move (snapped to a page
    // when paging), did end dragging, did end decelerating. False when scrolling is off.
    bool userScroll(Point offset);

    void snapshot(nlohmann::json& node) override;

protected:
    virtual void contentOffsetDidChange() {}

private:
    Point pagedOffset(Point offset) const;
    void applyOffset(Point offset);
    Point startOffset() const;
    // The greatest offsets: the content and its inset less the bounds' size, never below the start.
    Point endOffset() const;
    // On each axis whose end came nearer than previousEnd, an offset beyond the end comes back to it.
    void takeBackOffsetBeyondEnd(Point previousEnd);

    Size contentSize_;
    EdgeInsets contentInset_;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    std::weak_ptr<ScrollViewDelegate> delegate_;
};

}  // namespace platform
