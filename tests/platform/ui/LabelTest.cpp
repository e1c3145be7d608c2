#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/TextMeasurer.h"
#include "support/TestEnvironment.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// Places its label at the height the label's text needs, as screens do in their layout.
class Holder : public View {
public:
    static std::shared_ptr<Holder> create() {
        auto holder = std::make_shared<Holder>();
        holder->setFrame(Rect::make(0, 0, 200, 400));
        holder->addSubview(holder->label);
        return holder;
    }

    void layoutSubviews() override {
        ++layouts;
        label->setFrame(Rect{{0, 0}, label->sizeThatFits(Size{bounds().width(), 1e6})});
    }

    std::shared_ptr<Label> label = Label::create();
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
        holder->label->setNumberOfLines(0);
        holder->label->setText(
            "Setup complete!\nRemember, you can always change all settings at some point later.");
        holder->layoutIfNeeded();
        const Rect before = holder->label->frame();

        c.apply(*holder->label);
        EXPECT_TRUE(holder->needsLayout()) << c.change;
        holder->layoutIfNeeded();

        EXPECT_EQ(holder->layouts, 2) << c.change;
        EXPECT_NE(holder->label->frame(), before) << c.change;
        EXPECT_EQ(holder->label->frame().size, holder->label->sizeThatFits(Size{200, 1e6})) << c.change;
    }
}

TEST_F(LabelTest, SettingWhatItShowsAlreadyLaysOutNothingAgain) {
    auto holder = Holder::create();
    holder->label->setText("Attention!");
    holder->layoutIfNeeded();

    holder->label->setText("Attention!");
    holder->label->setFont(holder->label->font());
    holder->label->setNumberOfLines(holder->label->numberOfLines());

    EXPECT_FALSE(holder->needsLayout());
}
