#include "platform/graphics/TextMeasurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

const Font body{"HelveticaNeue", 17};

TEST(TextMeasurerTest, WidthGrowsWithTheTextOnOneLine) {
    Size short_ = TextMeasurer::sizeOfText("Bench", body);
    Size longer = TextMeasurer::sizeOfText("Bench Press", body);
    Size longest = TextMeasurer::sizeOfText("Bench Press with Dumbbells", body);

    EXPECT_GT(short_.width, 30);
    EXPECT_GT(longer.width, short_.width);
    EXPECT_GT(longest.width, longer.width);
    EXPECT_EQ(longest.height, short_.height);
    EXPECT_NEAR(short_.height, body.lineHeight(), 0.01);
}

TEST(TextMeasurerTest, MaxWidthWrapsIntoMoreLines) {
    std::string text = "Bench Press with Dumbbells on an Incline Bench";
    Size oneLine = TextMeasurer::sizeOfText(text, body);

    Size wrapped = TextMeasurer::sizeOfText(text, body, 120);

    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * oneLine.height);
}

// One run without a space, as pasted into a description: it still wraps within the width and
// fills about as many lines as its one-line width asks for.
TEST(TextMeasurerTest, ALongRunWithoutSpacesWrapsWithinTheWidth) {
    const std::string run(2000, 'm');
    const Size oneLine = TextMeasurer::sizeOfText(run, body);
    const Size wrapped = TextMeasurer::sizeOfText(run, body, 300);
    const double lineHeight = TextMeasurer::sizeOfText("m", body).height;
    EXPECT_LE(wrapped.width, 300);
    EXPECT_GE(wrapped.height / lineHeight, oneLine.width / 300);
    EXPECT_LE(wrapped.height / lineHeight, 1.2 * oneLine.width / 300 + 1);
    EXPECT_NEAR(TextMeasurer::sizeOfText(run, body).width, oneLine.width, 0.01);
}

// Each line is the font's line height high, whatever draws its characters, so that a text
// measured for n lines fills n lines of the page's text box.
TEST(TextMeasurerTest, EveryLineIsTheFontsLineHeightHigh) {
    struct Case {
        std::string text;
        Font font;
        int lines;
    };
    const std::vector<Case> cases = {
        {"Workouts", body, 1},
        {"Welcome!", Font{"HelveticaNeue", 35}, 1},
        {"Reps\nWeight\nTime", Font{"HelveticaNeue-Light", 18}, 3},
        {"Trailing line break\n", Font{"HelveticaNeue", 13}, 2},
        {"简体中文", body, 1},
        {"日本語\nKelvaro", Font{"HelveticaNeue-Bold", 13}, 2},
        {"Emoji 💪", Font{"HelveticaNeue", 15}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TextMeasurer::sizeOfText(c.text, c.font).height, c.lines * c.font.lineHeight(), 0.25)
            << c.text;
    }
}

// Wrapping breaks between words, as the page does: a width that holds all but the end of the
// last word moves that whole word to the next line.
TEST(TextMeasurerTest, WrappingMovesWholeWordsToTheNextLine) {
    struct Case {
        std::string firstLine;
        std::string lastWord;
        Font font;
    };
    const std::vector<Case> cases = {
        {"I will guide you through some basic app", "settings", Font{"HelveticaNeue-Light", 18}},
        {"Bench", "Press", body},
        {"Wähle die Einheiten für", "Körpermaße", Font{"HelveticaNeue", 13}},
    };
    for (const Case& c : cases) {
        const std::string text = c.firstLine + " " + c.lastWord;
        const double almostAll = TextMeasurer::sizeOfText(text.substr(0, text.size() - 1), c.font).width;
        const Size wrapped = TextMeasurer::sizeOfText(text, c.font, almostAll);
        EXPECT_NEAR(wrapped.height, 2 * c.font.lineHeight(), 0.01) << text;
        EXPECT_LE(wrapped.width, TextMeasurer::sizeOfText(c.firstLine + " ", c.font).width + 0.01) << text;
    }
}

// The language list names Chinese and Japanese in their own script: each character is drawn by a
// font that has it, one em wide, not as the box of a missing glyph.
TEST(TextMeasurerTest, ChineseAndJapaneseCharactersHaveGlyphs) {
    struct Case {
        std::string text;
        int characters;
    };
    const std::vector<Case> cases = {{"简体中文", 4}, {"繁體中文", 4}, {"日本語", 3}, {"健身动作名称", 6}};
    for (const Case& c : cases) {
        EXPECT_NEAR(TextMeasurer::sizeOfText(c.text, body).width, c.characters * body.pointSize, 0.5)
            << c.text;
    }
}

TEST(TextMeasurerTest, LineBreaksStartNewLines) {
    EXPECT_NEAR(TextMeasurer::sizeOfText("Reps\nWeight", body).height,
                2 * TextMeasurer::sizeOfText("Reps", body).height, 0.5);
}

TEST(TextMeasurerTest, SizeAndWeightOfTheFontCount) {
    Size regular = TextMeasurer::sizeOfText("Workouts", body);
    EXPECT_GT(TextMeasurer::sizeOfText("Workouts", Font{"HelveticaNeue-Bold", 17}).width, regular.width);
    EXPECT_NEAR(TextMeasurer::sizeOfText("Workouts", Font{"HelveticaNeue", 34}).width, 2 * regular.width,
                0.5);
}

TEST(TextMeasurerTest, EmptyTextMeasuresNothing) {
    EXPECT_EQ(TextMeasurer::sizeOfText("", body), Size{});
}

TEST(TextMeasurerTest, InvalidUtf8IsMeasuredLikeReplacementCharacters) {
    EXPECT_GT(TextMeasurer::sizeOfText("ab\xff\xfe", body).width, TextMeasurer::sizeOfText("ab", body).width);
}

TEST(TextMeasurerTest, AscentLiesWithinTheLine) {
    double ascent = TextMeasurer::ascent(body);
    EXPECT_GT(ascent, 17 * 0.8);
    EXPECT_LT(ascent, TextMeasurer::sizeOfText("Xg", body).height);
}

}  // namespace
}  // namespace platform
