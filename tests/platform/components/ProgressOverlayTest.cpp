/*
 * Checks a progress overlay through its life: shown over a view, it blocks taps beneath until it
 * is hidden. It also covers text that hides itself after a timed delay, and a task run in the
 * background with its completion on the main thread. The snapshot tree is checked to carry the
 * overlay's mode, progress and duration. Overlays made with showAddedTo leave their view when
 * hidden, while those made with addedTo stay until they are removed.
 */
#include "platform/components/ProgressOverlay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "platform/ui/Label.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;

class ProgressOverlayTest : public ComponentFixture {};

TEST_F(ProgressOverlayTest, ShownOverTheWindowItRefusesTapsBeneathUntilHidden) {
    auto overlay = ProgressOverlay::showAddedTo(window, true);
    overlay->setLabelText("Please Wait...");

    EXPECT_FALSE(tapBeneath());
    EXPECT_EQ(driver->lastResult().reason, "another view covers the target");
    EXPECT_TRUE(driver->shows("Please Wait..."));
    ASSERT_EQ(driver->findType("ProgressOverlay").size(), 1u);
    // The frame spans the whole 375×667 window.
    EXPECT_EQ(driver->findType("ProgressOverlay")[0]["frame"], nlohmann::json({0, 0, 375, 667}));

    EXPECT_TRUE(ProgressOverlay::hideFor(*window, true));
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_TRUE(driver->findType("ProgressOverlay").empty());
    EXPECT_TRUE(tapBeneath());
    EXPECT_EQ(tapsBeneath, 1);
    // hideFor returns false once no overlay is left to hide.
    EXPECT_FALSE(ProgressOverlay::hideFor(*window, true));
}

TEST_F(ProgressOverlayTest, HidingEveryOverlayOfAViewEndsOnceEachIsOnItsWayOut) {
    ProgressOverlay::showAddedTo(window, true);
    ProgressOverlay::showAddedTo(window, true);

    int hidden = 0;
    // Two overlays give two successful hides; the cap of 3 stops the loop if hideFor kept
    // returning true.
    while (ProgressOverlay::hideFor(*window, true) && hidden < 3) {
        ++hidden;
    }
    EXPECT_EQ(hidden, 2);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(driver->findType("ProgressOverlay").empty());
}

TEST_F(ProgressOverlayTest, CoversOnlyTheViewItWasAddedTo) {
    auto panel = View::create(Rect::make(0, 300, 375, 200));
    auto inside = Button::create(ButtonType::System, Rect::make(10, 10, 100, 44));
    inside->setTitle("Inside", ControlStateNormal);
    panel->addSubview(inside);
    screen->view()->addSubview(panel);

    ProgressOverlay::showAddedTo(panel, false);

    // The overlay covers only the panel, so the button inside it cannot be tapped, while the view
    // beneath the window still can.
    EXPECT_FALSE(driver->tap(inside->id()));
    EXPECT_TRUE(tapBeneath());
}

TEST_F(ProgressOverlayTest, PreparedOverlayLetsTapsThroughUntilShown) {
    auto overlay = ProgressOverlay::addedTo(window);

    EXPECT_TRUE(tapBeneath());
    overlay->show(true);
    EXPECT_FALSE(tapBeneath());
    overlay->hide(true);
    RunLoop::main().runUntilIdle();

    // Hiding removes only the visual; the view remains a subview of the window.
    EXPECT_EQ(overlay->superview(), window) << "an overlay made by addedTo stays until taken off";
    EXPECT_TRUE(tapBeneath());
}

TEST_F(ProgressOverlayTest, TextHidesItselfAfterTwoSeconds) {
    auto overlay = ProgressOverlay::showAddedTo(window, true);
    int completions = 0;
    overlay->setCompletion([&] { ++completions; });

    overlay->showText("Error during backup", "Please try again");

    EXPECT_EQ(overlay->mode(), ProgressOverlayMode::Text);
    EXPECT_TRUE(driver->shows("Error during backup"));
    EXPECT_TRUE(driver->shows("Please try again"));
    // 1.9 seconds plus the next 0.1 reach the two-second limit, at which point the text leaves and
    // the completion runs once.
    advance(1.9);
    EXPECT_TRUE(driver->shows("Error during backup"));
    EXPECT_FALSE(tapBeneath());
    advance(0.1);
    EXPECT_FALSE(driver->shows("Error during backup"));
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tapBeneath());
}

TEST_F(ProgressOverlayTest, ShowingAgainCancelsTheTimedHiding) {
    auto overlay = ProgressOverlay::showAddedTo(window, false);
    overlay->showText("Backup success");
    // One second into the timed two-second hide, showing again must cancel it, so five more
    // seconds leave the overlay in place.
    advance(1);

    overlay->setMode(ProgressOverlayMode::Indeterminate);
    overlay->show(false);
    advance(5);

    EXPECT_TRUE(overlay->isShown());
    EXPECT_EQ(overlay->superview(), window);
}

TEST_F(ProgressOverlayTest, TreeCarriesHowLongATextStaysUntilItsHidingBegins) {
    auto overlay = ProgressOverlay::showAddedTo(window, false);
    // The duration key appears only while a timed hide is pending.
    EXPECT_FALSE(driver->findType("ProgressOverlay").at(0).contains("duration"));

    overlay->showText("Not saved", "The disk is full", 4.5);
    EXPECT_EQ(driver->findType("ProgressOverlay").at(0)["duration"], 4.5);

    overlay->show(false);
    EXPECT_FALSE(driver->findType("ProgressOverlay").at(0).contains("duration")) << "shown until hidden";
}

TEST_F(ProgressOverlayTest, TaskRunsInTheBackgroundAndCompletionFollowsTheHiding) {
    auto overlay = ProgressOverlay::addedTo(window);
    overlay->setMode(ProgressOverlayMode::AnnularDeterminate);
    auto mainThread = std::this_thread::get_id();
    std::thread::id taskThread;
    bool hiddenAtCompletion = false;
    bool completedOnMain = false;

    // The task runs off the main thread. The completion runs on the main thread after the overlay
    // is hidden, which the two flags record.
    overlay->showWhileExecuting(
        [&] {
            taskThread = std::this_thread::get_id();
            overlay->setProgress(0.5);
        },
        [&] {
            hiddenAtCompletion = !overlay->isShown();
            completedOnMain = std::this_thread::get_id() == mainThread;
        },
        true);
    EXPECT_FALSE(tapBeneath());
    RunLoop::main().runUntilIdle();

    EXPECT_NE(taskThread, mainThread);
    EXPECT_TRUE(hiddenAtCompletion);
    EXPECT_TRUE(completedOnMain);
    // The progress set from the task's thread is kept.
    EXPECT_DOUBLE_EQ(overlay->progress(), 0.5);
    EXPECT_TRUE(tapBeneath());
}

TEST_F(ProgressOverlayTest, TreeCarriesModeAndProgress) {
    auto overlay = ProgressOverlay::showAddedTo(window, false);
    overlay->setMode(ProgressOverlayMode::AnnularDeterminate);
    overlay->setProgress(1.5);

    auto node = driver->findType("ProgressOverlay").at(0);

    EXPECT_EQ(node["mode"], "annularDeterminate");
    // A progress of 1.5 is clamped to 1.0.
    EXPECT_EQ(node["progress"], 1.0);
    EXPECT_TRUE(node.contains("drawing"));
}

TEST_F(ProgressOverlayTest, StatusTextIsCentredInTheBox) {
    auto overlay = ProgressOverlay::showAddedTo(window, false);
    overlay->setLabelText("Please Wait...");
    overlay->setDetailsLabelText("Converting");
    window->layoutIfNeeded();

    auto label = std::dynamic_pointer_cast<Label>(ViewRegistry::find(*driver->idOfText("Please Wait...")));
    auto detail = std::dynamic_pointer_cast<Label>(ViewRegistry::find(*driver->idOfText("Converting")));
    ASSERT_TRUE(label && detail);

    // Both labels are centred on the window's midline at 187.5, and the details label sits below
    // the main one.
    EXPECT_DOUBLE_EQ(label->center().x, 375.0 / 2);
    EXPECT_DOUBLE_EQ(detail->center().x, 375.0 / 2);
    EXPECT_GT(detail->frame().minY(), label->frame().maxY());
}
