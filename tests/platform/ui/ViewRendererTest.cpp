/*
 * Renders view trees to images and draw commands and checks the result pixel by pixel. It covers
 * background placement and hidden views, tables stretched or drawn from their content size, opaque
 * against transparent pictures, scaling down content too tall for a bitmap, and labels cut with an
 * ellipsis. The fixture starts each test from a fresh installation. Blocks feeds tables rows of
 * alternating colour, and the helpers compare colours within a tolerance or pull the text lines
 * out of a canvas's draw commands.
 */
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/TestEnvironment.h"

using namespace platform;

class ViewRendererTest : public FreshInstallation {};

namespace {

// Compares channel by channel with a tolerance below 0.02, since pixels read back from a bitmap
// hold 8-bit channels.
bool near(Color a, Color b) {
    return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 &&
           std::abs(a.blue - b.blue) < 0.02 && std::abs(a.alpha - b.alpha) < 0.02;
}

// Odd rows are red and even rows blue, so row 29 is red and row 28 blue.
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

// The lines of text a view's picture draws, in order.
std::vector<std::string> drawnLines(View& view) {
    Canvas canvas;
    ViewRenderer::render(view, canvas);
    std::vector<std::string> lines;
    // Only DrawText commands count; fills and other commands are skipped.
    for (const auto& command : canvas.commands()) {
        if (const auto* text = std::get_if<draw::DrawText>(&command)) {
            lines.push_back(text->text);
        }
    }
    return lines;
}

// Compares the trailing bytes with the three-byte UTF-8 form of U+2026.
bool endsInEllipsis(const std::string& line) {
    const std::string ellipsis = "\u2026";
    return line.size() >= ellipsis.size() &&
           line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
}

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

    // At scale 2 the 20-point root is 40 pixels wide. Pixel (2, 2) is point (1, 1), where the
    // hidden red view would show if it were drawn. Pixel (30, 10) is point (15, 5), inside the
    // green view spanning x 10 to 20.
    Image picture = ViewRenderer::image(*root, 2);
    EXPECT_EQ(picture.pixelWidth(), 40);
    EXPECT_TRUE(near(picture.pixelAt(2, 2), Color::rgb(0, 0, 1)));
    EXPECT_TRUE(near(picture.pixelAt(30, 10), Color::rgb(0, 1, 0)));
}

TEST_F(ViewRendererTest, ATableStretchedToItsContentDrawsEveryRow) {
    auto blocks = std::make_shared<Blocks>();
    auto table = TableView::create(Rect::make(0, 0, 100, 88));
    table->setDataSource(blocks);
    // Layout gives contentSize its height, 30 rows of 44 points = 1320, and the frame is then set
    // to it so that every row lies in the frame.
    table->layoutIfNeeded();
    table->setFrame(Rect::make(0, 0, 100, table->contentSize().height));
    Image picture = ViewRenderer::image(*table, 1);
    EXPECT_EQ(picture.pixelHeight(), 30 * 44);
    // y = 20 falls inside each 44-point row: row 29 is odd and red, row 28 even and blue.
    EXPECT_TRUE(near(picture.pixelAt(50, 29 * 44 + 20), Color::rgb(1, 0, 0)));
    EXPECT_TRUE(near(picture.pixelAt(50, 28 * 44 + 20), Color::rgb(0, 0, 1)));
}

TEST_F(ViewRendererTest, ContentImageOfAScrolledTableHoldsEveryRowAndGivesTheTableBackItsPlace) {
    auto blocks = std::make_shared<Blocks>();
    auto table = TableView::create(Rect::make(0, 64, 100, 88));
    table->setDataSource(blocks);
    table->layoutIfNeeded();
    // Scrolling by 440 points, ten rows, puts rows 0 to 9 out of sight; contentImage still has to
    // draw them.
    table->setContentOffset(Point{0, 440});

    for (const bool opaque : {false, true}) {
        Image picture = ViewRenderer::contentImage(*table, 2, opaque);
        EXPECT_EQ(picture.pixelWidth(), 200);
        // At scale 2 each row is 88 pixels high, so pixel 40 lies in row 0 and 29 * 88 + 40 in row
        // 29.
        EXPECT_EQ(picture.pixelHeight(), 30 * 44 * 2);
        EXPECT_TRUE(near(picture.pixelAt(100, 40), Color::rgb(0, 0, 1))) << "row 0, scrolled out of sight";
        EXPECT_TRUE(near(picture.pixelAt(100, 29 * 88 + 40), Color::rgb(1, 0, 0))) << "the last row";
        // After each picture, opaque or not, the table has its frame and scroll offset back.
        EXPECT_EQ(table->frame(), Rect::make(0, 64, 100, 88));
        EXPECT_EQ(table->contentOffset().y, 440);
    }
}

TEST_F(ViewRendererTest, AnOpaqueContextStartsBlackWhereNothingIsDrawn) {
    auto empty = View::create(Rect::make(0, 0, 10, 10));
    // The 10x10 view leaves x 15 undrawn in a 20-wide picture: transparent there without opaque,
    // black with it.
    EXPECT_EQ(ViewRenderer::image(*empty, Size{20, 10}, 1, false).pixelAt(15, 5).alpha, 0);
    EXPECT_TRUE(near(ViewRenderer::image(*empty, Size{20, 10}, 1, true).pixelAt(15, 5), Color::rgb(0, 0, 0)));
}

// An opaque picture is the transparent one laid on black, to its last pixel, also where the
// size in pixels rounds up.
TEST_F(ViewRendererTest, AnOpaquePictureIsTheTransparentOneOnBlack) {
    auto root = View::create(Rect::make(0, 0, 10.4, 7.7));
    root->setBackgroundColor(Color::rgb(1, 0, 0, 0.5));
    auto inner = View::create(Rect::make(1.3, 1.1, 6.2, 4.4));
    inner->setBackgroundColor(Color::rgb(0, 0.4, 1, 0.6));
    inner->setCornerRadius(2);
    auto label = Label::create(Rect::make(0, 0, 10.4, 7.7));
    label->setFont(Font{"HelveticaNeue", 9});
    label->setText("Wg");
    root->addSubview(inner);
    root->addSubview(label);
    const Size size{10.4, 7.7};

    const Image transparentPicture = ViewRenderer::image(*root, size, 1.5, false);
    const Image opaquePicture = ViewRenderer::image(*root, size, 1.5, true);
    const auto& transparent = transparentPicture.bitmap().pixels;
    const auto& opaque = opaquePicture.bitmap().pixels;

    // 10.4 x 1.5 = 15.6 and 7.7 x 1.5 = 11.55 both round up, to 16 by 12 pixels.
    ASSERT_EQ(opaque.size(), 16u * 12u);
    ASSERT_EQ(transparent.size(), opaque.size());
    for (std::size_t index = 0; index < opaque.size(); ++index) {
        // Pixels are 32-bit words with alpha in the top byte; every opaque pixel must have full
        // alpha.
        ASSERT_EQ(opaque[index] >> 24, 0xffu) << "pixel " << index;
        for (const int shift : {0, 8, 16}) {
            // The low three bytes are the colour channels. Laying a pixel on black leaves them
            // within 1 of the transparent ones, as it does when channels are stored premultiplied
            // by alpha.
            const int drawn = static_cast<int>(transparent[index] >> shift & 0xff);
            const int onBlack = static_cast<int>(opaque[index] >> shift & 0xff);
            ASSERT_NEAR(onBlack, drawn, 1) << "pixel " << index;
        }
    }
}

TEST_F(ViewRendererTest, ContentTallerThanAPictureCanBeIsDrawnWholeAtALowerScale) {
    // 2000 rows of 44 points are 88000 points, 176000 pixels at scale 2, a size the test expects
    // to need a lower scale rather than fewer rows.
    auto blocks = std::make_shared<Blocks>(2000);
    auto table = TableView::create(Rect::make(0, 0, 375, 603));
    table->setDataSource(blocks);
    table->layoutIfNeeded();
    Image picture = ViewRenderer::contentImage(*table, 2, true);
    EXPECT_TRUE(Bitmap::acceptsSize(picture.pixelWidth(), picture.pixelHeight()));
    EXPECT_LT(picture.scale(), 2);
    // The picture's height in points stays within 1% of the full content height.
    EXPECT_NEAR(picture.size().height, 2000 * 44, 2000 * 44 * 0.01);
    // Two pixels above the bottom edge lie inside row 1999, which is odd and red.
    const int lastRow = picture.pixelHeight() - 2;
    EXPECT_TRUE(near(picture.pixelAt(10, lastRow), Color::rgb(1, 0, 0))) << "row 1999 is in the picture";
}

// A label's picture shows what the page shows: the lines its width and height hold, the last
// one ending in "…" where text is left out, and no ink beyond the label.
TEST_F(ViewRendererTest, ALabelIsDrawnWithinItsWidthAndEndsInAnEllipsisWhereTextIsLeftOut) {
    const Font font{"HelveticaNeue", 17};
    const std::string longName = "Barbell Bench Press with a Pause on the Chest, Close Grip";
    struct Case {
        const char* name;
        std::string text;
        int numberOfLines;
        double height;
        std::size_t lines;
        bool cut;
    };
    // Height 21 holds one line of the 17-point font and 42 holds two; numberOfLines 0 lets the
    // height decide how many lines there are.
    const std::vector<Case> cases = {
        {"a short text stays whole", "Bench Press", 1, 21, 1, false},
        {"a long single line is cut", longName, 1, 21, 1, true},
        {"a single line ends at its first line break", "Bench Press\nsecond line", 1, 21, 1, true},
        {"two lines of a longer text", longName, 2, 42, 2, true},
        {"as many lines as the height holds", longName, 0, 42, 2, true},
        {"a text its lines hold is not cut", "Bench Press", 0, 42, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ground = View::create(Rect::make(0, 0, 400, c.height));
        ground->setBackgroundColor(Color::white(1));
        auto label = Label::create(Rect::make(0, 0, 150, c.height));
        label->setFont(font);
        label->setNumberOfLines(c.numberOfLines);
        label->setText(c.text);
        ground->addSubview(label);

        const auto lines = drawnLines(*ground);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(endsInEllipsis(lines.back()), c.cut);
        for (const auto& line : lines) {
            // Every drawn line, ellipsis included, measures at most the label's 150 points.
            EXPECT_LE(TextMeasurer::sizeOfText(line, font).width, 150) << line;
        }
        const Image picture = ViewRenderer::image(*ground, 1);
        // Columns from 152 on must stay white, two pixels of slack past the label's right edge at
        // scale 1.
        for (int x = 152; x < 400; ++x) {
            for (int y = 0; y < picture.pixelHeight(); ++y) {
                ASSERT_TRUE(near(picture.pixelAt(x, y), Color::white(1))) << "ink at " << x << ", " << y;
            }
        }
    }
}
