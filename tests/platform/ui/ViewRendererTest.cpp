#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include "platform/ui/TableView.h"
#include "support/TestEnvironment.h"

using namespace platform;

class ViewRendererTest : public FreshInstallation {};

namespace {

bool near(Color a, Color b) {
    return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 &&
           std::abs(a.blue - b.blue) < 0.02 && std::abs(a.alpha - b.alpha) < 0.02;
}

class Blocks : public TableViewDataSource {
public:
    explicit Blocks(long rows = 30) : rows_(rows) {}
    long numberOfRowsInSection(TableView&, long) override { return rows_; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
        auto cell = TableViewCell::create(TableViewCellStyle::Default, "");
        cell->setBackgroundColor(path.row % 2 ? Color::rgb(1, 0, 0) : Color::rgb(0, 0, 1));
        return cell;
    }

private:
    long rows_;
};

}  // namespace

TEST_F(ViewRendererTest, DrawsBackgroundsOfTheTreeInTheirPlacesAndLeavesHiddenViewsOut) {
    auto root = View::create(Rect::make(50, 50, 20, 10));
    root->setBackgroundColor(Color::rgb(0, 0, 1));
    auto right = View::create(Rect::make(10, 0, 10, 10));
    right->setBackgroundColor(Color::rgb(0, 1, 0));
    auto hidden = View::create(Rect::make(0, 0, 5, 5));
    hidden->setBackgroundColor(Color::rgb(1, 0, 0));
    hidden->setHidden(true);
    root->addSubview(right);
    root->addSubview(hidden);

    Image picture = ViewRenderer::image(*root, 2);
    EXPECT_EQ(picture.pixelWidth(), 40);
    EXPECT_TRUE(near(picture.pixelAt(2, 2), Color::rgb(0, 0, 1)));
    EXPECT_TRUE(near(picture.pixelAt(30, 10), Color::rgb(0, 1, 0)));
}

TEST_F(ViewRendererTest, ATableStretchedToItsContentDrawsEveryRow) {
    auto blocks = std::make_shared<Blocks>();
    auto table = TableView::create(Rect::make(0, 0, 100, 88));
    table->setDataSource(blocks);
    table->layoutIfNeeded();
    table->setFrame(Rect::make(0, 0, 100, table->contentSize().height));
    Image picture = ViewRenderer::image(*table, 1);
    EXPECT_EQ(picture.pixelHeight(), 30 * 44);
    EXPECT_TRUE(near(picture.pixelAt(50, 29 * 44 + 20), Color::rgb(1, 0, 0)));
    EXPECT_TRUE(near(picture.pixelAt(50, 28 * 44 + 20), Color::rgb(0, 0, 1)));
}

TEST_F(ViewRendererTest, ContentImageOfAScrolledTableHoldsEveryRowAndGivesTheTableBackItsPlace) {
    auto blocks = std::make_shared<Blocks>();
    auto table = TableView::create(Rect::make(0, 64, 100, 88));
    table->setDataSource(blocks);
    table->layoutIfNeeded();
    table->setContentOffset(Point{0, 440});

    for (const bool opaque : {false, true}) {
        Image picture = ViewRenderer::contentImage(*table, 2, opaque);
        EXPECT_EQ(picture.pixelWidth(), 200);
        EXPECT_EQ(picture.pixelHeight(), 30 * 44 * 2);
        EXPECT_TRUE(near(picture.pixelAt(100, 40), Color::rgb(0, 0, 1))) << "row 0, scrolled out of sight";
        EXPECT_TRUE(near(picture.pixelAt(100, 29 * 88 + 40), Color::rgb(1, 0, 0))) << "the last row";
        EXPECT_EQ(table->frame(), Rect::make(0, 64, 100, 88));
        EXPECT_EQ(table->contentOffset().y, 440);
    }
}

TEST_F(ViewRendererTest, AnOpaqueContextStartsBlackWhereNothingIsDrawn) {
    auto empty = View::create(Rect::make(0, 0, 10, 10));
    EXPECT_EQ(ViewRenderer::image(*empty, Size{20, 10}, 1, false).pixelAt(15, 5).alpha, 0);
    EXPECT_TRUE(near(ViewRenderer::image(*empty, Size{20, 10}, 1, true).pixelAt(15, 5), Color::rgb(0, 0, 0)));
}

TEST_F(ViewRendererTest, ContentTallerThanAPictureCanBeIsDrawnWholeAtALowerScale) {
    auto blocks = std::make_shared<Blocks>(2000);
    auto table = TableView::create(Rect::make(0, 0, 375, 603));
    table->setDataSource(blocks);
    table->layoutIfNeeded();
    Image picture = ViewRenderer::contentImage(*table, 2, true);
    EXPECT_TRUE(Bitmap::acceptsSize(picture.pixelWidth(), picture.pixelHeight()));
    EXPECT_LT(picture.scale(), 2);
    EXPECT_NEAR(picture.size().height, 2000 * 44, 2000 * 44 * 0.01);
    const int lastRow = picture.pixelHeight() - 2;
    EXPECT_TRUE(near(picture.pixelAt(10, lastRow), Color::rgb(1, 0, 0))) << "row 1999 is in the picture";
}
