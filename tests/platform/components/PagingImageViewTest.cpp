/*
 * Checks that a paging image view lays the images from its data source side by side, one view
 * width each, snaps a scroll to a whole page, and reports page changes and taps to its delegate.
 */
#include "platform/components/PagingImageView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Serves three 10×10 images and logs each delegate callback as text, so the test can compare the
// exact order of events.
class PageRecorder : public PagingImageViewDataSource, public PagingImageViewDelegate {
public:
    std::vector<Image> arrayWithImages(PagingImageView&) override {
        return {Image::filled(Color::rgb(1, 0, 0), {10, 10}), Image::filled(Color::rgb(0, 1, 0), {10, 10}),
                Image::filled(Color::rgb(0, 0, 1), {10, 10})};
    }
    void pagingImageViewDidScrollToIndex(PagingImageView&, long index) override {
        events.push_back("page " + std::to_string(index));
    }
    void pagingImageViewDidSelectImageAtIndex(PagingImageView&, long index) override {
        events.push_back("select " + std::to_string(index));
    }
    std::vector<std::string> events;
};

}  // namespace

TEST_F(ComponentFixture, PagingImageViewScrollsAPageAtATimeAndSelectsTheTappedPicture) {
    auto recorder = std::make_shared<PageRecorder>();
    auto pager = PagingImageView::create(Rect::make(0, 200, 300, 150));
    pager->setDataSource(recorder);
    pager->setDelegate(recorder);
    screen->view()->addSubview(pager);
    pager->reloadData();
    RunLoop::main().runUntilIdle();
    // Three images at the view's width of 300 give a content width of 900.
    EXPECT_EQ(pager->scrollView()->contentSize(), (Size{900, 150}));

    Event scroll = Event::of("scroll", pager->scrollView()->id());
    // 560 lies nearer 600 than 300, so the scroll settles on the third page, index 2, at offset
    // 600.
    scroll.x = 560;
    scroll.y = 0;
    ASSERT_TRUE(driver->apply(scroll).accepted);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(pager->scrollView()->contentOffset().x, 600);
    // x 700 falls in the third page (600 to 900), so the tap selects index 2.
    ASSERT_TRUE(tapAt(*pager->scrollView(), 700, 75));
    pager->scrollToPage(0, false);
    // The unanimated jump back to page 0 adds no page event.
    EXPECT_THAT(recorder->events, ElementsAre("page 2", "select 2"));
    // The indicator counts from one.
    EXPECT_TRUE(driver->shows("1 / 3"));
}
