#include "platform/graphics/TextMeasurer.h"

#include <gtest/gtest.h>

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
    EXPECT_NEAR(short_.height, 17 * 1.15, 2);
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
