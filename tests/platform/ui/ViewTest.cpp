/*
 * Exercises the view tree and its state: registry ids that stop resolving once a view is freed,
 * subview order and superview links, autoresizing on a parent's frame change, and hit testing. It
 * also checks the JSON snapshot nodes and animations. Those apply their end values at once, while
 * the snapshot reports each animated property's start value, duration, delay and elapsed time
 * against a virtual clock.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRegistry.h"
#include "support/TestEnvironment.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

class ViewTest : public FreshInstallation {};

TEST_F(ViewTest, IdsAreUniqueAndLookupsEndWithTheView) {
    auto first = View::create();
    ViewId firstId = first->id();
    auto second = View::create();
    EXPECT_NE(firstId, second->id());
    // The registry finds a view by id while it lives; once the last shared_ptr is reset the lookup
    // gives null, and the next view created does not take the freed id.
    EXPECT_EQ(ViewRegistry::find(firstId), first);
    first.reset();
    EXPECT_EQ(ViewRegistry::find(firstId), nullptr);
    EXPECT_NE(View::create()->id(), firstId);
}

TEST_F(ViewTest, SubviewOrderAndSuperviewFollowTheOperations) {
    auto parent = View::create();
    auto a = View::create();
    auto b = View::create();
    auto c = View::create();
    parent->addSubview(a);
    parent->addSubview(b);
    // Inserting c at index 0 gives c, a, b; bringSubviewToFront moves it to the end, so the front
    // is the last subview.
    parent->insertSubview(c, 0);
    parent->bringSubviewToFront(c);
    ASSERT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    auto other = View::create();
    // Adding a to other first takes it out of parent.
    other->addSubview(a);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, c}));
    EXPECT_EQ(a->superview(), other);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    // c's superview reads null once parent is freed, so that link does not keep the parent alive.
    parent.reset();
    EXPECT_EQ(c->superview(), nullptr);
}

TEST_F(ViewTest, AutoresizingKeepsFixedMarginsAndStretchesFlexibleParts) {
    auto parent = View::create(Rect::make(0, 0, 320, 480));
    auto stretched = View::create(Rect::make(10, 10, 300, 40));
    stretched->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    auto pinnedRight = View::create(Rect::make(270, 0, 40, 40));
    pinnedRight->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    parent->addSubview(stretched);
    parent->addSubview(pinnedRight);
    // The parent grows by 55 x 187. stretched has a flexible width and top margin: width 300 + 55
    // = 355 and y 10 + 187 = 197, left margin kept. pinnedRight has only a flexible left margin: x
    // 270 + 55 = 325, size and top kept.
    parent->setFrame(Rect::make(0, 0, 375, 667));
    EXPECT_EQ(stretched->frame(), Rect::make(10, 197, 355, 40));
    EXPECT_EQ(pinnedRight->frame(), Rect::make(325, 0, 40, 40));
}

TEST_F(ViewTest, HitTestSkipsHiddenAndNonInteractiveViews) {
    auto root = View::create(Rect::make(0, 0, 100, 100));
    auto button = Button::create(ButtonType::System, Rect::make(10, 10, 50, 50));
    auto cover = View::create(Rect::make(0, 0, 100, 100));
    root->addSubview(button);
    root->addSubview(cover);
    // cover, added last, is frontmost and takes the point; hiding it or turning off its
    // interaction lets the point reach the button below.
    EXPECT_EQ(root->hitTest({20, 20}), cover);
    cover->setHidden(true);
    EXPECT_EQ(root->hitTest({20, 20}), button);
    cover->setHidden(false);
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({20, 20}), button);
}

TEST_F(ViewTest, SnapshotNodeCarriesIdTypeFrameTextsStateAndChildren) {
    auto root = View::create(Rect::make(0, 0, 200, 100));
    auto label = Label::create(Rect::make(5, 6, 100, 20));
    label->setText("Hello");
    auto button = Button::create(ButtonType::System, Rect::make(0, 50, 80, 30));
    button->setTitle("Save", ControlStateNormal);
    button->setEnabled(false);
    auto hidden = View::create();
    // The hidden view is given a child so the test can show that a hidden node leaves out its
    // children key altogether.
    hidden->addSubview(View::create());
    hidden->setHidden(true);
    root->addSubview(label);
    root->addSubview(button);
    root->addSubview(hidden);

    nlohmann::json tree = root->snapshotTree();
    EXPECT_EQ(tree["type"], "View");
    EXPECT_EQ(tree["id"], root->id());
    ASSERT_EQ(tree["children"].size(), 3u);
    const auto& labelNode = tree["children"][0];
    EXPECT_EQ(labelNode["type"], "Label");
    EXPECT_EQ(labelNode["frame"], nlohmann::json::array({5, 6, 100, 20}));
    EXPECT_EQ(labelNode["text"], "Hello");
    const auto& buttonNode = tree["children"][1];
    EXPECT_EQ(buttonNode["title"], "Save");
    EXPECT_EQ(buttonNode["enabled"], false);
    // A button's own title label shows up as the node's title, not as a child node.
    EXPECT_TRUE(buttonNode["children"].empty()) << "the title label is part of the button's node";
    EXPECT_EQ(tree["children"][2]["hidden"], true);
    EXPECT_FALSE(tree["children"][2].contains("children"));
}

TEST_F(ViewTest, AnAnimationEndsItsValuesAtOnceAndTellsThePageWhereTheyCameFromWhileItRuns) {
    // With virtual time, only Clock::advance moves the animations on.
    Clock::useVirtualTime(Date{1000});
    auto view = View::create(Rect::make(0, 100, 50, 20));
    view->setAlpha(0);
    bool completed = false;
    View::animate(
        0.4, 0.1,
        [&] {
            // Two frame changes in one block make one frame animation. Its from value is the frame
            // before the first change (y 100), not the intermediate y 1.
            view->setFrame(Rect::make(0, 1, 50, 20));
            view->setFrame(Rect::make(0, 2, 50, 20));
            view->setAlpha(1);
        },
        [&](bool finished) { completed = finished; });
    EXPECT_EQ(view->frame(), Rect::make(0, 2, 50, 20)) << "the end state holds at once";
    // Entries follow the order of the first change to each property: frame, then alpha.
    const auto running = view->snapshotTree().at("viewAnimations");
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0].at("property"), "frame");
    EXPECT_EQ(running[0].at("from"), nlohmann::json::array({0, 100, 50, 20}))
        << "from before the first change";
    EXPECT_EQ(running[1].at("property"), "alpha");
    EXPECT_EQ(running[1].at("from"), 0);
    EXPECT_DOUBLE_EQ(running[1].at("duration").get<double>(), 0.4);
    EXPECT_DOUBLE_EQ(running[1].at("delay").get<double>(), 0.1);

    // Running the loop until idle delivers the completion with finished true before any virtual
    // time passes.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(completed) << "the completion runs on the next turn";
    Clock::advance(0.3);
    // After 0.3 seconds the frame entry reports 0.3 elapsed. After 0.2 more, 0.5 in all, the 0.1
    // delay and 0.4 duration have passed and the entries are gone.
    EXPECT_NEAR(view->snapshotTree().at("viewAnimations")[0].at("elapsed").get<double>(), 0.3, 1e-9);
    Clock::advance(0.2);
    EXPECT_FALSE(view->snapshotTree().contains("viewAnimations")) << "an ended animation is no more told";
}

TEST_F(ViewTest, ChangesOutsideAnAnimationAndInstantAnimationsPlayNothing) {
    Clock::useVirtualTime(Date{1000});
    auto view = View::create(Rect::make(0, 0, 10, 10));
    bool completed = false;
    View::animate(
        0, [&] { view->setAlpha(0.5); }, [&](bool) { completed = true; });
    EXPECT_FALSE(view->snapshotTree().contains("viewAnimations"));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(completed) << "without a duration the completion runs on the next turn";

    View::animate(0.3, [&] { view->setFrame(Rect::make(5, 0, 10, 10)); });
    // Setting the frame outside an animation block ends the running frame animation, which leaves
    // the snapshot.
    view->setFrame(Rect::make(9, 0, 10, 10));
    EXPECT_FALSE(view->snapshotTree().contains("viewAnimations")) << "a change without animation ends it";
}
