#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

class ScrollCounter : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    int scrolls = 0;
};

}  // namespace

// What lies beyond a smaller content's end is taken back from the offset, on either axis, whether
// the content shrank or the view grew; an offset within the content, or one a screen set on purpose
// that the change leaves alone (before the start, beyond an end that did not come nearer), stays.
TEST(ScrollViewTest, AnOffsetBeyondTheEndOfShrunkContentComesBackToTheEnd) {
    struct Case {
        std::string what;
        Point offset;
        std::function<void(ScrollView&)> change;
        Point expected;
    };
    const auto contentOf = [](double width, double height) {
        return [width, height](ScrollView& view) { view.setContentSize({width, height}); };
    };
    const auto frameOf = [](double width, double height) {
        return [width, height](ScrollView& view) { view.setFrame(Rect::make(0, 0, width, height)); };
    };
    // The view is 300 x 400 over content of 1000 x 5000.
    const std::vector<Case> cases = {
        {"content shorter than the view", {0, 4000}, contentOf(1000, 200), {0, 0}},
        {"content shorter, still longer than the view", {0, 4000}, contentOf(1000, 1000), {0, 600}},
        {"content narrower", {650, 0}, contentOf(500, 5000), {200, 0}},
        {"the offset lies within the shorter content", {0, 300}, contentOf(1000, 1000), {0, 300}},
        {"content taller", {0, 4600}, contentOf(1000, 8000), {0, 4600}},
        {"the view grows taller", {0, 4600}, frameOf(300, 700), {0, 4300}},
        {"the view grows wider", {700, 100}, frameOf(500, 400), {500, 100}},
        {"the view shrinks", {0, 4600}, frameOf(300, 200), {0, 4600}},
        {"before the start", {-360, -50}, contentOf(100, 100), {-360, -50}},
        {"beyond an end that moves away", {0, 9000}, contentOf(1000, 6000), {0, 9000}},
        {"beyond an end that comes nearer", {0, 9000}, contentOf(1000, 2000), {0, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = ScrollView::create(Rect::make(0, 0, 300, 400));
        view->setContentSize({1000, 5000});
        view->setContentOffset(c.offset);
        ASSERT_EQ(view->contentOffset(), c.offset) << "an offset set on purpose is kept as it is";
        c.change(*view);
        EXPECT_EQ(view->contentOffset(), c.expected);
    }
}

// The end counts the content inset; the delegate hears of the offset taken back as of a scroll.
TEST(ScrollViewTest, TheOffsetTakenBackKeepsTheInsetAndIsToldToTheDelegate) {
    auto view = ScrollView::create(Rect::make(0, 0, 300, 400));
    auto counter = std::make_shared<ScrollCounter>();
    view->setDelegate(counter);
    view->setContentInset(EdgeInsets{20, 0, 30, 0});
    view->setContentSize({300, 5000});
    view->setContentOffset({0, 3000});
    counter->scrolls = 0;

    view->setContentSize({300, 600});
    EXPECT_EQ(view->contentOffset(), (Point{0, 230}));
    EXPECT_EQ(counter->scrolls, 1);
    view->setContentSize({300, 100});
    EXPECT_EQ(view->contentOffset(), (Point{0, -20}));
    view->setContentSize({300, 50});
    EXPECT_EQ(view->contentOffset(), (Point{0, -20}));
    EXPECT_EQ(counter->scrolls, 2) << "an offset already at the end does not move";
}
