/*
 * Tests the intro pager, a view of three labelled pages shown over the fixture's screen with a 0.3
 * fade time; the tests use the fixture directly. Scroll events go to the pager's first subview,
 * and the x of a scroll moves it by whole widths, so x of two widths lands on page 2. The tests
 * cover turning swiping off, the skip button's visibility, and a skip that fades out, reports
 * finishing once and removes the view.
 */
#include "platform/components/IntroView.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;

namespace {

// Counts finish callbacks and notes whether the view was still in its superview when the callback
// ran.
class FinishRecorder : public IntroViewDelegate {
public:
    void introDidFinish(IntroView& view) override {
        ++finished;
        stillInSuperviewWhenFinished = view.superview() != nullptr;
    }
    int finished = 0;
    bool stillInSuperviewWhenFinished = false;
};

std::vector<IntroPage> threePages() {
    std::vector<IntroPage> pages;
    for (const char* text : {"First", "Second", "Third"}) {
        auto label = Label::create();
        label->setText(text);
        pages.push_back({label, Color::white(0.9)});
    }
    return pages;
}

}  // namespace

TEST_F(ComponentFixture, IntroViewMovesOnlyWhereTheProgramSendsItWhenSwipingIsOff) {
    auto intro = IntroView::create(screen->view()->bounds(), threePages());
    intro->setSwipingEnabled(false);
    intro->showInView(screen->view(), 0.3);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(driver->shows("First"));
    EXPECT_FALSE(driver->shows("Second"));

    Event swipe = Event::of("scroll", intro->subviews().front()->id());
    swipe.x = intro->bounds().width();
    swipe.y = 0;
    driver->apply(swipe);
    // With swiping off, the scroll leaves the pager on page 0.
    EXPECT_EQ(intro->currentPageIndex(), 0);

    intro->scrollToPageForIndex(intro->currentPageIndex() + 1, true);
    // Index 7 lies past the three pages, and the pager stays on page 1, where the previous call
    // sent it.
    intro->scrollToPageForIndex(7, true);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(intro->currentPageIndex(), 1);
    EXPECT_EQ(intro->pageControl()->currentPage(), 1);
    EXPECT_TRUE(driver->shows("Second"));
    EXPECT_FALSE(driver->shows("First"));
}

TEST_F(ComponentFixture, IntroViewSwipesBetweenPagesAndShowsSkipOnlyOnTheLastWhenAsked) {
    auto intro = IntroView::create(screen->view()->bounds(), threePages());
    intro->setShowSkipButtonOnlyOnLastPage(true);
    // Offscreen pages are kept visible here, unlike the default that the first test relies on.
    intro->setHideOffscreenPages(false);
    intro->showInView(screen->view(), 0.3);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(intro->skipButton()->isHidden());

    Event swipe = Event::of("scroll", intro->subviews().front()->id());
    swipe.x = intro->bounds().width() * 2;
    swipe.y = 0;
    ASSERT_TRUE(driver->apply(swipe).accepted);
    EXPECT_EQ(intro->currentPageIndex(), 2);
    // Scrolling to the last page reveals the skip button, which stayed hidden on page 0.
    EXPECT_FALSE(intro->skipButton()->isHidden());
}

TEST_F(ComponentFixture, IntroViewSkipFadesOutThenReportsTheEndOnceAndLeaves) {
    auto recorder = std::make_shared<FinishRecorder>();
    auto intro = IntroView::create(screen->view()->bounds(), threePages());
    auto indicator = PageControl::create();
    intro->setPageControl(indicator);
    intro->setDelegate(recorder);
    intro->showInView(screen->view(), 0.3);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(indicator->numberOfPages(), 3);
    EXPECT_FALSE(tapBeneath());

    ASSERT_TRUE(driver->tap(intro->skipButton()->id()));
    // A second skip during the fade still leads to only one finish report.
    intro->skipButton()->sendActions(ControlEvent::TouchUpInside);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->finished, 1);
    // The finish is reported while the view is still in its superview; the view is removed after
    // that.
    EXPECT_TRUE(recorder->stillInSuperviewWhenFinished);
    EXPECT_EQ(intro->superview(), nullptr);
    EXPECT_TRUE(tapBeneath());
}
