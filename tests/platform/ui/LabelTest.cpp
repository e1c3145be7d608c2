/*
 * Checks how a label sizes itself, when it asks for layout and how it shrinks text to fit. Holder
 * stands in for a screen: each layout pass sets the label's frame to what sizeThatFits returns for
 * the holder's width, and it counts those passes. The tests then compare fitted heights with whole
 * font lines. They check that a change to text, font or line count marks the holder for layout and
 * that setting equal values does not. They render a fixed-size label and read the single DrawText
 * command to see which font size and which text were drawn.
 */
#include "platform/ui/Label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasurer.h"
#include "support/TestEnvironment.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// Places its label at the height the label's text needs, as screens do in their layout.
class Holder : public View {
public:
    // The 200 x 400 frame gives every label a width of 200. The label becomes a subview only here,
    // so a Holder built without create has an unattached label.
    static std::shared_ptr<Holder> create() {
        auto holder = std::make_shared<Holder>();
        holder->setFrame(Rect::make(0, 0, 200, 400));
        holder->addSubview(holder->label);
        return holder;
    }

    void layoutSubviews() override {
        ++layouts;
        // A height limit of 1e6 leaves the text unbounded, so the frame's height is exactly what
        // the label's lines need at the holder's width.
        label->setFrame(Rect{{0, 0}, label->sizeThatFits(Size{bounds().width(), 1e6})});
    }

    std::shared_ptr<Label> label = Label::create();
    // Counts layoutSubviews calls, so a test can tell a needed layout from an extra one.
    int layouts = 0;
};

}  // namespace

class LabelTest : public FreshInstallation {};

TEST_F(LabelTest, TakesWholeLinesOfTheFontsLineHeight) {
    const Font font{"HelveticaNeue", 15};
    struct Case {
        std::string text;
        int numberOfLines;
        int lines;
    };
    // A numberOfLines of 0 means no limit: three text lines give 3. A limit of 2 cuts them to 2.
    // The long sentence wraps to 3 lines at width 200.
    const std::vector<Case> cases = {
        {"Reps", 1, 1},
        {"Reps", 0, 1},
        {"Reps\nWeight\nTime", 0, 3},
        {"Reps\nWeight\nTime", 2, 2},
        {"Welcome to Kelvaro! I will guide you through some basic app settings.", 0, 3},
    };
    for (const Case& c : cases) {
        auto label = Label::create();
        label->setFont(font);
        label->setNumberOfLines(c.numberOfLines);
        label->setText(c.text);
        // The height is rounded up to whole points: a line height of 17.5 over 3 lines gives 52.5,
        // so 53 is expected.
        EXPECT_EQ(label->sizeThatFits(Size{200, 1e6}).height, std::ceil(c.lines * font.lineHeight()))
            << c.text << " in " << c.numberOfLines << " lines";
    }
}

TEST_F(LabelTest, AChangeOfWhatItShowsLaysOutTheViewThatPlacesIt) {
    struct Case {
        const char* change;
        std::function<void(Label&)> apply;
    };
    const std::vector<Case> cases = {
        {"text", [](Label& label) { label.setText("Setup complete!"); }},
        {"attributed text",
         [](Label& label) { label.setAttributedText(AttributedString("Setup complete!")); }},
        {"font",
         [](Label& label) {
             label.setFont(Font{"HelveticaNeue", 30});
         }},
        {"number of lines", [](Label& label) { label.setNumberOfLines(1); }},
    };
    for (const Case& c : cases) {
        auto holder = Holder::create();
        // With no line limit, the two-line text also wraps. Each change then alters the needed
        // size, for example one line only, or font 30.
        holder->label->setNumberOfLines(0);
        holder->label->setText(
            "Setup complete!\nRemember, you can always change all settings at some point later.");
        // First pass, so layouts is 1 and before holds the label's starting frame.
        holder->layoutIfNeeded();
        const Rect before = holder->label->frame();

        c.apply(*holder->label);
        // The setter alone must mark the holder, which is the label's superview, as needing
        // layout.
        EXPECT_TRUE(holder->needsLayout()) << c.change;
        holder->layoutIfNeeded();

        // Exactly one pass before the change and one after it.
        EXPECT_EQ(holder->layouts, 2) << c.change;
        EXPECT_NE(holder->label->frame(), before) << c.change;
        // The new frame must match what the label now reports for width 200.
        EXPECT_EQ(holder->label->frame().size, holder->label->sizeThatFits(Size{200, 1e6})) << c.change;
    }
}

TEST_F(LabelTest, SettingWhatItShowsAlreadyLaysOutNothingAgain) {
    auto holder = Holder::create();
    holder->label->setText("Attention!");
    holder->layoutIfNeeded();

    holder->label->setText("Attention!");
    // Reading the current font and line count and setting them again must count as no change.
    holder->label->setFont(holder->label->font());
    holder->label->setNumberOfLines(holder->label->numberOfLines());

    EXPECT_FALSE(holder->needsLayout());
}

TEST_F(LabelTest, OneLineShrinksToItsMinimumScaleBeforeItIsCut) {
    // The graph bubble's label: 74 points wide, 20 high, any number of lines, font 12.
    const Font font{"HelveticaNeue", 12};
    struct Case {
        std::string text;
        bool adjusts;
        double minimumScale;
        bool shrinks;
        bool whole;
    };
    // "38.4 Centimeter" is too wide for 74 at size 12 but fits once shrunk. Without adjusting, it
    // keeps size 12 and is cut. "71.5 kg" already fits. The longest text does not fit even at half
    // size, so it is shrunk and cut.
    const std::vector<Case> cases = {
        {"38.4 Centimeter", true, 0.5, true, true},
        {"38.4 Centimeter", false, 0.5, false, false},
        {"71.5 kg", true, 0.5, false, true},
        {"1234.5 Centimeter above the goal", true, 0.5, true, false},
    };
    for (const Case& c : cases) {
        auto label = Label::create(Rect::make(3, 5, 74, 20));
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setText(c.text);
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumScaleFactor(c.minimumScale);
        Canvas canvas;
        // Each case renders into a fresh canvas, so the label's drawing must be exactly one text
        // command. std::get throws if that command is of another kind.
        label->renderContent(canvas);
        ASSERT_EQ(canvas.commands().size(), 1u) << c.text;
        const auto& drawn = std::get<draw::DrawText>(canvas.commands()[0]);
        const double size = drawn.font.pointSize;
        EXPECT_EQ(size < 12, c.shrinks) << c.text;
        // The lower bound is 12 × 0.5 = 6 points.
        EXPECT_GE(size, 12 * c.minimumScale) << c.text;
        EXPECT_EQ(drawn.text == c.text, c.whole) << c.text << " drawn as " << drawn.text;
        // Whatever size and text were chosen, the drawn text's measured width must stay within the
        // frame's 74.
        EXPECT_LE(TextMeasurer::sizeOfText(drawn.text, drawn.font).width, 74) << c.text;
        if (c.shrinks && !c.whole) {
            // Cutting must only begin once the font has reached the full minimum of 12 × 0.5.
            EXPECT_DOUBLE_EQ(size, 6) << "cut only at half the size";
        }
        const auto node = label->snapshotTree();
        // value returns false when the key is absent, so a missing entry counts as not adjusting.
        EXPECT_EQ(node.value("adjustsFontSizeToFitWidth", false), c.adjusts);
    }
}
