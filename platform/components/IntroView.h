#pragma once

#include <memory>
#include <vector>

#include "platform/components/IntroPage.h"
#include "platform/components/IntroViewDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class PageControl;
class ScrollView;

// A paged introduction: pages side by side, one screen each, with a page indicator and a skip
// button. The skip button fades the view out, tells the delegate that the introduction has
// finished and takes the view off its superview. Made with create().
class IntroView : public View, public ScrollViewDelegate {
public:
    static constexpr double kFadeOutDuration = 0.3;

    IntroView(Rect frame, std::vector<IntroPage> pages);
    static std::shared_ptr<IntroView> create(Rect frame, std::vector<IntroPage> pages);
    std::string typeName() const override { return "IntroView"; }

    void setDelegate(std::weak_ptr<IntroViewDelegate> delegate) { delegate_ = std::move(delegate); }

    long numberOfPages() const { return long(pages_.size()); }
    long currentPageIndex() const { return currentPage_; }
    // Moves to the page; an index outside the pages is ignored.
    void scrollToPageForIndex(long index, bool animated);

    const std::shared_ptr<PageControl>& pageControl() const { return pageControl_; }
    // Puts the indicator in place of the current one; it follows the pages from then on.
    void setPageControl(std::shared_ptr<PageControl> pageControl);
    const std::shared_ptr<Button>& skipButton() const { return skipButton_; }

    // Off: every page stays visible while it scrolls by; on (the default): only the current one.
    void setHideOffscreenPages(bool hide);
    // Off: pages change only when scrollToPageForIndex is called.
    void setSwipingEnabled(bool enabled);
    void setSkipButtonHidden(bool hidden);
    void setShowSkipButtonOnlyOnLastPage(bool only);
    bool isSkipped() const { return skipped_; }

    // Adds the view to the parent, fading it in over the duration.
    void showInView(const std::shared_ptr<View>& parent, double duration);
    // What the skip button does.
    void skipIntroduction();

    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    void buildSubviews();
    void pageDidChange(long page);
    void refreshPageState();
    void finishIntroduction();

    std::vector<IntroPage> pages_;
    std::vector<std::shared_ptr<View>> pageViews_;
    std::weak_ptr<IntroViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<PageControl> pageControl_;
    std::shared_ptr<Button> skipButton_;
    long currentPage_ = 0;
    bool hideOffscreenPages_ = true;
    bool skipButtonHidden_ = false;
    bool skipOnlyOnLastPage_ = false;
    bool skipped_ = false;
};

}  // namespace platform
