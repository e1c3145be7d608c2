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

// A line wider than its box keeps the most characters that leave room for "…"; a text that
// goes on past the shown lines ends in "…" too.
TEST(TextMeasurerTest, TextThatDoesNotFitIsCutBeforeAnEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        double width;
        int maxLines;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a text that fits stays whole", "Bench Press", 150, 1, {"Bench Press"}},
        {"a longer text is cut", "Barbell Bench Press with a Pause", 150, 1, {"Barbell Bench Pr\u2026"}},
        {"a line break leaves text out", "Bench\nPress", 150, 1, {"Bench\u2026"}},
        {"one character that fits", "W", 150, 1, {"W"}},
        {"one character wider than the box", "W", 10, 1, {"\u2026"}},
        {"a box narrower than the ellipsis", "Bench Press", 3, 1, {"\u2026"}},
        {"combining marks stay with their letter",
         "Cafe\u0301 cre\u0300me bru\u0302le\u0301e",
         84,
         1,
         {"Cafe\u0301 cre\u0300\u2026"}},
        {"emoji",
         "Strong \U0001F4AA\U0001F4AA\U0001F4AA\U0001F4AA\U0001F4AA\U0001F4AA",
         130,
         1,
         {"Strong \U0001F4AA\U0001F4AA\u2026"}},
        {"right to left",
         "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05E9\u05DC\u05D5\u05DD "
         "\u05E2\u05D5\u05DC\u05DD",
         60,
         1,
         {"\u05E9\u05DC\u05D5\u05DD \u2026"}},
        {"arabic",
         "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "
         "\u0645\u0631\u062D\u0628\u0627",
         60,
         1,
         {"\u0645\u0631\u062D\u0628\u0627\u2026"}},
        {"the last of two lines",
         "Barbell Bench Press with a Pause on the Chest, Close Grip",
         150,
         2,
         {"Barbell Bench", "Press with a Pau\u2026"}},
        {"every line of a text that fits them",
         "Barbell Bench Press with a Pause",
         150,
         0,
         {"Barbell Bench", "Press with a Pause"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextMeasurer::linesOfText(c.text, body, c.width, c.maxLines), c.lines) << c.name;
    }
}

std::string repeatedTo(const std::string& piece, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        text += piece;
    }
    return text;
}

// The end of the character that starts at the offset, in bytes.
std::size_t characterEnd(const std::string& text, std::size_t offset) {
    ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
        ++offset;
    }
    return offset;
}

// Notes of thousands of characters in one line: what is shown is the start of the note, with "…"
// within the width, and one character more would not fit.
TEST(TextMeasurerTest, ALongTextKeepsTheMostCharactersThatFitBeforeTheEllipsis) {
    const std::string ellipsis = "\u2026";
    const Font notes{"HelveticaNeue-Light", 12};
    const std::vector<std::string> texts = {
        repeatedTo("Slow on the way down, a pause at the chest, the last two reps hard. ", 3000),
        repeatedTo("Cre\u0300me bru\u0302le\u0301e \U0001F4AA \u05E9\u05DC\u05D5\u05DD ", 3000),
        std::string(3000, 'm'),
    };
    for (const std::string& text : texts) {
        for (const double width : {20.0, 255.0, 800.0}) {
            SCOPED_TRACE(text.substr(0, 12) + " at " + std::to_string(width));
            const auto lines = TextMeasurer::linesOfText(text, notes, width, 1);
            ASSERT_EQ(lines.size(), 1u);
            const std::string& line = lines.front();
            ASSERT_TRUE(line.ends_with(ellipsis)) << line;
            const std::string shown = line.substr(0, line.size() - ellipsis.size());
            ASSERT_TRUE(text.starts_with(shown)) << line;
            EXPECT_LE(TextMeasurer::sizeOfText(line, notes).width, width);
            const std::string oneMore = text.substr(0, characterEnd(text, shown.size()));
            EXPECT_GT(TextMeasurer::sizeOfText(oneMore + ellipsis, notes).width, width);
        }
    }
}

TEST(TextMeasurerTest, AscentLiesWithinTheLine) {
    double ascent = TextMeasurer::ascent(body);
    EXPECT_GT(ascent, 17 * 0.8);
    EXPECT_LT(ascent, TextMeasurer::sizeOfText("Xg", body).height);
}

}  // namespace
}  // namespace platform
