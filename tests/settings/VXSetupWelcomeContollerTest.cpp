/*
 * Drives the set-up wizard over the Settings screen and checks its pages, answers and completion.
 * A phone has six pages: the units, health, calories and notifications questions sit at pages 1 to
 * 4, and the last page carries Done. A tablet shows five pages on a card over a dimmed screen.
 * Answers are written to the group defaults as each page is answered. Calories ask for a weight
 * when lastWeight reads as none, and the timer notification category depends on the system
 * version. One test checks that the units page labels stay readable in the dark theme.
 */
#include "SettingsScreenTest.h"

#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "settings/PTSegmentedControlCell.h"
#include "settings/SettingsViewController.h"
#include "settings/VXIntroPageView.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "settings/VXUnitPageView.h"
#include "support/ColorContrast.h"

class VXSetupWelcomeContollerTest : public SettingsScreenTest {
protected:
    // The Settings screen must be shown first so the wizard can be presented over navigation_.
    // Each call to the completion block bumps completions, so a test can check that it ran exactly
    // once.
    std::shared_ptr<VXSetupWelcomeContoller> showWizard() {
        auto root = showSettings();
        auto wizard = std::make_shared<VXSetupWelcomeContoller>(navigation_);
        wizard->show();
        wizard->setCompletionBlock([this] { ++completions; });
        settle();
        return wizard;
    }

    // The half second lets page scrolls and forms finish. The result says whether text with that
    // title was found and tapped.
    bool tapVisible(const std::string& title) {
        const bool tapped = driver_->tapText(title);
        advance(0.5);
        return tapped;
    }

    int completions = 0;
};

TEST_F(VXSetupWelcomeContollerTest, APhoneGoesThroughEveryPageWithItsAnswersTakingEffectAtOnce) {
    // With an en_US locale, leaving the first page fills in pounds, miles, kcal and inches.
    platform::Locale::setCurrent(platform::Locale::withIdentifier("en_US"));
    KVDefaults::group().setString("lastWeight", "80");
    KVDefaults::group().setBool("settingCalories", false);
    auto wizard = showWizard();
    EXPECT_EQ(wizard->welcomeView->numberOfPages(), 6);
    ASSERT_TRUE(tapVisible("Continue"));
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), "Lb");
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitDistance"), "Mile");
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitCalories"), "kcal");
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitHeight"), "Inch");
    // The units page is reached through the intro view's scroll content, where page 1 is the
    // second subview.
    auto unitPage = std::dynamic_pointer_cast<VXUnitPageView>(
        wizard->welcomeView->subviews().front()->subviews()[1]->subviews().front());
    ASSERT_TRUE(unitPage);
    auto weightRow = std::static_pointer_cast<PTSegmentedControlCell>(
        unitPage->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(weightRow);
    EXPECT_EQ(weightRow->segmentedControl()->frame().width(), 150) << "three segments of 50 points";
    // Segment 2 of the weight row is Stone. The choice goes only to the group defaults; the
    // standard store keeps no UnitWeight.
    ASSERT_TRUE(weightRow->segmentedControl()->userSelect(2));
    EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), "Stone");
    EXPECT_FALSE(KVDefaults::standard().stringForKey("UnitWeight"));
    ASSERT_TRUE(tapVisible("Continue"));
    ASSERT_TRUE(tapVisible("No")) << "health page";
    // lastWeight is 80, so Yes turns calories on at once and moves on to page 4.
    ASSERT_TRUE(tapVisible("Yes")) << "calories page";
    EXPECT_TRUE(KVDefaults::group().boolForKey("settingCalories"));
    EXPECT_EQ(wizard->welcomeView->currentPageIndex(), 4);
    ASSERT_TRUE(tapVisible("No")) << "notifications page";
    // Nothing completes before Done, and the congratulations text never appears afterwards.
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(tapVisible("Done"));
    advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(wizard->isShown());
    EXPECT_FALSE(driver_->shows("Congratulations!"));
}

TEST_F(VXSetupWelcomeContollerTest, ATabletShowsFivePagesOnACardOverADimmedScreen) {
    platform::Device::setCurrent(platform::Device::tablet());
    auto wizard = showWizard();
    EXPECT_EQ(wizard->welcomeView->numberOfPages(), 5);
    EXPECT_EQ(wizard->welcomeView->frame().size, (platform::Size{665, 500}));
    ASSERT_TRUE(wizard->backgroundView);
    // The finish page is the last page's view, and it is passed straight to the delegate method
    // instead of being tapped.
    wizard->finishViewDidSelectFinish(*std::static_pointer_cast<VXIntroPageView>(
        wizard->welcomeView->subviews().front()->subviews().back()->subviews().front()));
    advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(wizard->backgroundView->superview());
    // The device is set back to a phone so the device chosen here does not stay set for later
    // code.
    platform::Device::setCurrent(platform::Device::phone());
}

TEST_F(VXSetupWelcomeContollerTest, CaloriesWithoutAWeightOpenTheWeightFormAndNoTurnsThemOff) {
    allowHealth();
    KVDefaults::group().setBool("settingCalories", true);
    auto wizard = showWizard();
    wizard->welcomeView->scrollToPageForIndex(3, false);
    settle();
    // With no weight stored, Yes opens the Weight form and stays on page 3, even though calories
    // were already on.
    ASSERT_TRUE(tapVisible("Yes"));
    EXPECT_TRUE(driver_->shows("Weight"));
    EXPECT_EQ(wizard->welcomeView->currentPageIndex(), 3);
    ASSERT_TRUE(tapIdentified("cancel")) << driver_->lastResult().reason;
    ASSERT_TRUE(tapVisible("Continue"));
    EXPECT_EQ(wizard->welcomeView->currentPageIndex(), 4);
    EXPECT_TRUE(KVDefaults::group().boolForKey("settingCalories"));

    // A freshly built CountCalories page is enough: No turns calories off whichever page view it
    // receives.
    wizard->countCaloriesViewDidSelectNo(
        *std::make_shared<VXIntroPageView>(VXIntroPageView::Kind::CountCalories, platform::Rect{}));
    EXPECT_FALSE(KVDefaults::group().boolForKey("settingCalories"));
}

// Yes on the calories page counts calories at once only with a weight that reads as more than nothing.
TEST_F(VXSetupWelcomeContollerTest, CaloriesAskForAWeightWhileTheStoredOneReadsAsNone) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0", false}, {"0.0", false}, {"0.000000", false}, {"", false}, {"72.5", true}};
    allowHealth();
    for (const auto& [stored, known] : cases) {
        SCOPED_TRACE("lastWeight \"" + stored + "\"");
        KVDefaults::group().setBool("settingCalories", false);
        KVDefaults::group().setString("lastWeight", stored);
        auto wizard = showWizard();
        wizard->welcomeView->scrollToPageForIndex(3, false);
        settle();
        ASSERT_TRUE(tapVisible("Yes"));
        EXPECT_EQ(KVDefaults::group().boolForKey("settingCalories"), known);
        EXPECT_EQ(driver_->shows("Weight"), !known);
        EXPECT_EQ(wizard->welcomeView->currentPageIndex(), known ? 4 : 3);
        if (!known) {
            // The form is cancelled so that the next case starts without it on screen.
            ASSERT_TRUE(tapIdentified("cancel")) << driver_->lastResult().reason;
        }
    }
}

TEST_F(VXSetupWelcomeContollerTest, YesOnTheNotificationPageRegistersTheTimerCategoryOnlyBeforeSystem10) {
    struct Case {
        const char* systemVersion;
        std::vector<std::string> categories;
    };
    const std::vector<Case> cases = {
        {"9.3", {"timerCategory"}},
        {"10.0", {}},
        {"12.0", {}},
    };
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    center.setAuthorizationStatus(platform::NotificationAuthorizationStatus::Authorized);
    for (const auto& [systemVersion, categories] : cases) {
        SCOPED_TRACE(systemVersion);
        // The categories are cleared before each case, so what is listed afterwards comes from
        // this case's Yes alone.
        center.setNotificationCategories({});
        auto device = platform::Device::phone();
        // Only the system version changes between cases: 9.3 registers timerCategory, while 10.0
        // and 12.0 register nothing.
        device.systemVersion = systemVersion;
        platform::Device::setCurrent(device);
        auto wizard = showWizard();
        wizard->welcomeView->scrollToPageForIndex(4, false);
        settle();
        ASSERT_TRUE(tapVisible("Yes"));
        std::vector<std::string> registered;
        for (const auto& category : center.notificationCategories()) {
            registered.push_back(category.identifier);
        }
        EXPECT_EQ(registered, categories);
        ASSERT_TRUE(tapVisible("Continue"));
        // Continue after the notifications answer leads to the last page, index 5.
        EXPECT_EQ(wizard->welcomeView->currentPageIndex(), 5);
    }
    platform::Device::setCurrent(platform::Device::phone());
}

// The units page leaves the labels their own colour, which in the dark theme would be black on
// dark grey.
TEST_F(VXSetupWelcomeContollerTest, TheUnitsPageTextsReadOnTheDarkBackground) {
    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
    auto page =
        VXUnitPageView::create(VXIntroPageView::Kind::SelectUnit, platform::Rect::make(0, 0, 375, 667));
    for (const auto& label : {page->titleLabel(), page->descriptionLabel()}) {
        // 4.5 is the WCAG minimum contrast for normal-size text. The label's own text is streamed
        // so a failure shows which label fell short.
        EXPECT_GE(contrast(label->textColor(), KVStyle::backgroundColor()), 4.5) << label->text();
    }
}
