/*
 * Checks a styled alert: button actions run only after the alert has closed, and buttons without
 * an action only close it. Buttons take the alert's colour unless given a style, and the close
 * button comes last. A timed alert closes itself, and the alert is presented over whatever the
 * screen already presents. The fixture shows an alert with OK and Cancel buttons and runs the main
 * loop until idle.
 */
#include "platform/components/StyledAlert.h"

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;

namespace {

const Color orange = Color::rgb(1, 0.5, 0);

}  // namespace

class StyledAlertTest : public ComponentFixture {
protected:
    // OK carries the given action and Cancel has none; a duration of 0 keeps the alert up until a
    // button is tapped.
    std::shared_ptr<StyledAlert> showReviewAlert(std::function<void()> okAction, double duration = 0) {
        auto alert = StyledAlert::create();
        alert->addButton("OK", std::move(okAction));
        alert->addButton("Cancel");
        alert->showCustom(screen, Image::filled(Color::white(1), Size{30, 30}), orange, "___",
                          "Please take a moment and write a review.", std::nullopt, duration);
        RunLoop::main().runUntilIdle();
        return alert;
    }
};

TEST_F(StyledAlertTest, ActionRunsOnceTheAlertHasGone) {
    int actions = 0;
    // This starts true, so it becomes false only if the action finds no alert left.
    bool alertShownDuringAction = true;
    showReviewAlert([&] {
        ++actions;
        alertShownDuringAction = !driver->findType("StyledAlert").empty();
    });

    EXPECT_TRUE(driver->shows("___"));
    EXPECT_TRUE(driver->shows("Please take a moment and write a review."));
    EXPECT_FALSE(tapBeneath());
    ASSERT_TRUE(driver->tapText("OK"));

    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(alertShownDuringAction);
    EXPECT_TRUE(tapBeneath());
}

TEST_F(StyledAlertTest, ButtonWithoutActionOnlyCloses) {
    int actions = 0;
    showReviewAlert([&] { ++actions; });

    ASSERT_TRUE(driver->tapText("Cancel"));

    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(driver->findType("StyledAlert").empty());
}

TEST_F(StyledAlertTest, ButtonsTakeTheAlertColourUnlessStyledOtherwise) {
    auto alert = StyledAlert::create();
    auto plain = alert->addButton("Plain");
    auto styled = alert->addButton(
        "Styled", {}, StyledAlertButtonStyle{Color::white(0.9), Color::white(0), Font{"HelveticaNeue", 12}});
    // Giving "Done" as the close title adds it as the third button, in the alert's colour.
    alert->showCustom(screen, std::nullopt, orange, "Title", "", "Done", 0);
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(plain->backgroundColor(), orange);
    EXPECT_EQ(plain->currentTitleColor(), Color::white(1));
    EXPECT_EQ(styled->backgroundColor(), Color::white(0.9));
    EXPECT_EQ(styled->currentTitleColor(), Color::white(0));
    EXPECT_EQ(styled->titleLabel()->font(), (Font{"HelveticaNeue", 12}));
    ASSERT_EQ(alert->buttons().size(), 3u) << "the close button comes last";
    EXPECT_EQ(alert->buttons().back()->currentTitle(), "Done");
    EXPECT_EQ(alert->buttons().back()->backgroundColor(), orange);
}

TEST_F(StyledAlertTest, AlertWithADurationClosesItself) {
    showReviewAlert({}, 3);

    // The three-second alert is still shown at 2.9 seconds and gone at 3.
    advance(2.9);
    EXPECT_TRUE(driver->shows("___"));
    advance(0.1);
    EXPECT_FALSE(driver->shows("___"));
}

TEST_F(StyledAlertTest, AlertComesOverWhatTheScreenPresents) {
    auto presented = std::make_shared<ViewController>();
    screen->presentViewController(presented, false);
    RunLoop::main().runUntilIdle();

    auto alert = showReviewAlert({});

    EXPECT_EQ(presented->presentedViewController(), alert);
    EXPECT_TRUE(driver->shows("___"));
}
