/*
 * Checks that a popup presenter shows a view controller centred over a dimmed screen and dismisses
 * it on a background tap or on request. It also checks that it shows nothing while the screen
 * presents something else. The fixture presents a 280×300 banner with a slide-from-bottom
 * animation and counts the dismissal callbacks.
 */
#include "platform/components/PopupPresenter.h"

#include <gtest/gtest.h>

#include "tests/platform/components/ComponentFixture.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

class PopupPresenterTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        banner = std::make_shared<ViewController>();
        banner->setPreferredContentSize(Size{280, 300});
    }

    // Runs the main loop until idle so that the presentation has finished before any check.
    std::shared_ptr<PopupPresenter> presentBanner() {
        auto popup = PopupPresenter::presentPopupViewController(screen, banner, PopupAnimation::SlideBottom,
                                                                [this] { ++dismissals; });
        RunLoop::main().runUntilIdle();
        return popup;
    }

    std::shared_ptr<ViewController> banner;
    int dismissals = 0;
};

TEST_F(PopupPresenterTest, PopUpIsCentredOverTheDimmedScreen) {
    auto popup = presentBanner();
    ASSERT_TRUE(popup);

    auto node = driver->findType("Popup").at(0);
    EXPECT_EQ(node["animation"], "slideBottom");
    EXPECT_EQ(node["animationDuration"], 0.35);
    // Centred on a 375×667 screen: (375 − 280) / 2 = 47.5 and (667 − 300) / 2 = 183.5.
    EXPECT_EQ(banner->view()->frame(), Rect::make(47.5, 183.5, 280, 300));
    EXPECT_TRUE(banner->isVisible());
    // The dimmed background covers the screen, so a tap cannot reach the view beneath it.
    EXPECT_FALSE(tapBeneath());
    EXPECT_EQ(PopupPresenter::popupOf(*screen), popup);
}

TEST_F(PopupPresenterTest, TapOnTheBackgroundClosesItAndTapOnThePopUpDoesNot) {
    auto popup = presentBanner();

    // (150, 300) lies inside the banner's frame of 47.5 to 327.5 by 183.5 to 483.5, so the popup
    // stays.
    tapAt(*popup->view(), 150, 300);
    EXPECT_EQ(PopupPresenter::popupOf(*screen), popup);
    // (10, 600) lies outside the banner, on the dimmed background.
    tapAt(*popup->view(), 10, 600);

    EXPECT_EQ(PopupPresenter::popupOf(*screen), nullptr);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(tapBeneath());
}

TEST_F(PopupPresenterTest, BackgroundTapCanBeSwitchedOff) {
    auto popup = presentBanner();
    popup->setDismissesOnBackgroundTap(false);

    tapAt(*popup->view(), 10, 600);

    EXPECT_EQ(PopupPresenter::popupOf(*screen), popup);
}

TEST_F(PopupPresenterTest, PresenterClosesItWithTheGivenAnimation) {
    auto popup = presentBanner();

    // The popup takes on the animation given for the dismissal.
    EXPECT_TRUE(PopupPresenter::dismissPopupViewController(*screen, PopupAnimation::Fade));
    EXPECT_EQ(popup->animation(), PopupAnimation::Fade);
    RunLoop::main().runUntilIdle();

    EXPECT_TRUE(driver->findType("Popup").empty());
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(banner->isVisible());
    // With no popup left, a second dismissal reports false.
    EXPECT_FALSE(PopupPresenter::dismissPopupViewController(*screen, PopupAnimation::Fade));
}

TEST_F(PopupPresenterTest, NothingIsShownWhileTheScreenPresentsSomethingElse) {
    screen->presentViewController(std::make_shared<ViewController>(), false);
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(PopupPresenter::presentPopupViewController(screen, banner, PopupAnimation::SlideBottom),
              nullptr);
    EXPECT_TRUE(driver->findType("Popup").empty());
}

TEST_F(PopupPresenterTest, PopUpWithoutPreferredSizeKeepsTheSizeOfItsView) {
    banner->setPreferredContentSize(Size{});
    banner->view()->setFrame(Rect::make(0, 0, 300, 200));

    presentBanner();

    // An empty preferred size keeps the view's own 300×200, centred: (375 − 300) / 2 = 37.5 and
    // (667 − 200) / 2 = 233.5.
    EXPECT_EQ(banner->view()->frame(), Rect::make(37.5, 233.5, 300, 200));
}
