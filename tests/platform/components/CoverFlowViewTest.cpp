/*
 * Tests the cover-flow carousel against a recorder that serves ten covers, tags each cover view
 * with its index, counts reused views and logs front and double-tap events. The fixture sets 100
 * by 100 covers spaced 120 points apart in a 375 by 120 strip and reloads before each test. Swipes
 * and taps go through the UI driver, so the expected indices and frames follow from that geometry.
 */
#include "platform/components/CoverFlowView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/platform/components/ComponentFixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Ten covers; records what the view asks and tells.
class CoverRecorder : public CoverFlowViewDataSource, public CoverFlowViewDelegate {
public:
    long numberOfCoversInCoverFlowView(CoverFlowView&) override { return 10; }
    // Takes the offered view when there is one and counts it, so a test can see recycling; the tag
    // records which index the view now shows.
    std::shared_ptr<View> coverFlowViewCoverAtIndex(CoverFlowView&, long index,
                                                    std::shared_ptr<View> reusableView) override {
        asked.push_back(index);
        reused += reusableView ? 1 : 0;
        auto cover = reusableView ? reusableView : View::create();
        cover->setTag(index);
        return cover;
    }
    void coverFlowViewCoverAtIndexWasBroughtToFront(CoverFlowView&, long index) override {
        events.push_back("front " + std::to_string(index));
    }
    void coverFlowViewCoverAtIndexWasDoubleTapped(CoverFlowView&, long index) override {
        events.push_back("double " + std::to_string(index));
    }

    std::vector<long> asked;
    int reused = 0;
    std::vector<std::string> events;
};

}  // namespace

class CoverFlowViewTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        recorder = std::make_shared<CoverRecorder>();
        coverFlow = CoverFlowView::create(Rect::make(0, 200, 375, 120));
        coverFlow->setCoverSize(Size{100, 100});
        coverFlow->setCoverSpacing(120);
        coverFlow->setDataSource(recorder);
        coverFlow->setDelegate(recorder);
        screen->view()->addSubview(coverFlow);
        coverFlow->reloadData();
        RunLoop::main().runUntilIdle();
    }
    // Sends a swipe event to the strip and reports whether the driver accepted it.
    bool swipe(const std::string& direction) {
        Event event = Event::of("swipe", coverFlow->id());
        event.direction = direction;
        return driver->apply(event).accepted;
    }

    std::shared_ptr<CoverRecorder> recorder;
    std::shared_ptr<CoverFlowView> coverFlow;
};

TEST_F(CoverFlowViewTest, SwipesAndSideTapsBringCoversToTheFront) {
    ASSERT_TRUE(swipe("left"));
    ASSERT_TRUE(swipe("left"));
    ASSERT_TRUE(swipe("right"));
    ASSERT_TRUE(swipe("right"));
    ASSERT_TRUE(swipe("right"));
    // Two left swipes reach cover 2 and three right swipes stop at cover 0. That gives the front
    // events 1, 2, 1, 0; the third right swipe adds none.
    EXPECT_EQ(coverFlow->currentIndex(), 0) << "no cover before the first";
    // A tap one spacing right of the strip's centre, 187.5 + 120 = 307.5, lands on the next cover
    // and brings it to the front.
    ASSERT_TRUE(tapAt(*coverFlow, 187.5 + 120, 60));
    EXPECT_EQ(coverFlow->currentIndex(), 1);
    EXPECT_THAT(recorder->events, ElementsAre("front 1", "front 2", "front 1", "front 0", "front 1"));
    // With cover 1 in front its frame is centred in the strip: 187.5 - 50 = 137.5 across and (120
    // - 100) / 2 = 10 down.
    EXPECT_EQ(coverFlow->coverAtIndex(1)->frame(), Rect::make(137.5, 10, 100, 100));
}

TEST_F(CoverFlowViewTest, TwoQuickTapsOnTheFrontCoverAreADoubleTap) {
    ASSERT_TRUE(tapAt(*coverFlow, 187.5, 60));
    // After a one-second gap the second tap does not make a double tap; the one that follows 0.2
    // seconds later does.
    advance(1);
    ASSERT_TRUE(tapAt(*coverFlow, 187.5, 60));
    EXPECT_TRUE(recorder->events.empty());
    advance(0.2);
    ASSERT_TRUE(tapAt(*coverFlow, 187.5, 60));
    EXPECT_THAT(recorder->events, ElementsAre("double 0"));
}

TEST_F(CoverFlowViewTest, OnlyCoversNearTheFrontAreAskedForAndOthersAreReused) {
    // At first only the front cover and the next two are asked for.
    EXPECT_THAT(recorder->asked, ElementsAre(0, 1, 2));
    for (int step = 0; step < 6; ++step) {
        ASSERT_TRUE(swipe("left"));
    }
    EXPECT_EQ(coverFlow->currentIndex(), 6);
    // After six swipes the strip holds five cover views, some of them recycled.
    EXPECT_EQ(coverFlow->subviews().size(), 5u);
    EXPECT_GT(recorder->reused, 0);
    EXPECT_EQ(coverFlow->subviews().back(), coverFlow->coverAtIndex(6)) << "the front cover lies on top";
}

// The page plays each flip once: the tree names the cover and tells a new flip by its number.
TEST_F(CoverFlowViewTest, AFlipNamesTheCoverAndEachFlipAnew) {
    nlohmann::json node;
    coverFlow->snapshot(node);
    // The snapshot has no flip entry until a flip is requested.
    EXPECT_FALSE(node.contains("flip"));
    coverFlow->flipCover(0, 1.0);
    coverFlow->snapshot(node);
    EXPECT_EQ(node["flip"]["cover"], coverFlow->coverAtIndex(0)->id());
    EXPECT_EQ(node["flip"]["duration"], 1.0);
    const auto first = node["flip"]["serial"];
    coverFlow->flipCover(0, 1.0);
    coverFlow->snapshot(node);
    EXPECT_NE(node["flip"]["serial"], first);
    coverFlow->flipCover(9, 1.0);
    coverFlow->snapshot(node);
    // Cover 9 has no view near the front, so flipping it leaves the earlier flip in the snapshot.
    EXPECT_EQ(node["flip"]["cover"], coverFlow->coverAtIndex(0)->id()) << "cover 9 is not near the front";
}
