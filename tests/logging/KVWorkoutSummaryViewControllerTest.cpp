/*
 * Checks the workout summary card: which tiles its non-zero totals choose, how its figures are
 * formatted in the user's units, and how its view sizes itself. It also covers the hidden header
 * of an embedded card, and a card drawn lower than its content, which either shrinks its figure
 * row or scrolls. A last test has a placed card follow its container's width. Most checks drive
 * the card by setting its public totals and laying out its view from a zero frame.
 */
#include "logging/KVWorkoutSummaryViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "platform/graphics/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/TestEnvironment.h"

using Tile = KVWorkoutSummaryViewController::Tile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SummaryCardTest : public FreshInstallation {};

TEST_F(SummaryCardTest, TheNonZeroTotalsChooseTheTiles) {
    // Values come in the order exercises, sets, reps, volume, time, calories, as the cases' tiles
    // show: a 60 in the fifth place brings the Time tile.
    struct Case {
        KVWorkoutSummaryViewController::Values values;
        std::vector<Tile> row1;
        std::vector<Tile> row2;
    };
    using T = Tile;
    // Only the listed combinations lay out tiles. For example, reps and volume without a time put
    // Exercises and Volume on top and move Sets down beside Reps. In the cases here, calories
    // without a time give no tiles.
    const std::vector<Case> cases = {
        {{1, 3, 0, 0, 0, 0}, {T::Exercises, T::Sets}, {}},
        {{1, 3, 0, 0, 60, 0}, {T::Exercises, T::Sets, T::Time}, {}},
        {{1, 3, 0, 0, 60, 12}, {T::Exercises, T::Sets}, {T::Time, T::Calories}},
        {{1, 3, 30, 0, 60, 0}, {T::Exercises, T::Sets}, {T::Reps, T::Time}},
        {{1, 3, 30, 900, 0, 0}, {T::Exercises, T::Volume}, {T::Sets, T::Reps}},
        {{1, 3, 30, 0, 60, 12}, {T::Exercises, T::Sets, T::Reps}, {T::Time, T::Calories}},
        {{3, 12, 96, 2400, 1800, 0}, {T::Exercises, T::Sets, T::Reps}, {T::Volume, T::Time}},
        {{3, 12, 96, 2400, 1800, 90}, {T::Exercises, T::Sets, T::Reps}, {T::Volume, T::Time, T::Calories}},
        // Fitting none of the named layouts: no tiles, only the figures.
        {{1, 3, 30, 0, 0, 0}, {}, {}},
        {{1, 3, 0, 500, 0, 20}, {}, {}},
        {{1, 3, 30, 900, 0, 20}, {}, {}},
    };
    // The index in each message names the failing case.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto rows = KVWorkoutSummaryViewController::tileRowsForValues(cases[i].values);
        EXPECT_EQ(rows.row1, cases[i].row1) << "case " << i;
        EXPECT_EQ(rows.row2, cases[i].row2) << "case " << i;
    }
}

TEST_F(SummaryCardTest, ValuesAreShownInTheUsersUnits) {
    // Hours are not capped at two digits: 360000 s is 100 hours.
    EXPECT_EQ(KVWorkoutSummaryViewController::formattedStringForTime(3725), "01:02:05");
    EXPECT_EQ(KVWorkoutSummaryViewController::formattedStringForTime(360000), "100:00:00");
    auto& group = KVDefaults::group();
    group.setString("UnitWeight", "Lb");
    // Volume is converted for Lb and shown whole, so 1100 becomes 2425 Lb. A volume of 0.4 still
    // shows as 0 Kg, but a volume of exactly 0 gives no text.
    EXPECT_EQ(KVWorkoutSummaryViewController::prepareVolume(1100), std::optional<std::string>("2425 Lb"));
    group.setString("UnitWeight", "Kg");
    EXPECT_EQ(KVWorkoutSummaryViewController::prepareVolume(0.4), std::optional<std::string>("0 Kg"));
    EXPECT_EQ(KVWorkoutSummaryViewController::prepareVolume(0), std::nullopt);
    group.setString("UnitCalories", "kcal");
    // Calories keep one decimal and reps drop their fraction: 250.25 shows as 250.2 and 96.5 as
    // 96.
    EXPECT_EQ(KVWorkoutSummaryViewController::prepareCalories(250.25),
              std::optional<std::string>("250.2 kcal"));
    EXPECT_EQ(KVWorkoutSummaryViewController::formattedReps(96.5), "96");
}

TEST_F(SummaryCardTest, TheCardSizesItselfAndLeavesZeroValuesEmpty) {
    // This card has 2 exercises, 6 sets, 48 reps and no time. Its reps label is filled, but that
    // combination has no tile layout, so both rows stay empty and the Reps tile is left out of the
    // view tree.
    auto card = std::make_shared<KVWorkoutSummaryViewController>();
    card->setWorkoutName("sommmmme workkkkkout");
    card->exersicesValue = 2;
    card->setsValue = 6;
    card->repsValue = 48;
    card->preferredWidth = 351;
    // Its openers read its size after laying out a zero frame.
    card->view()->setFrame({});
    card->view()->layoutIfNeeded();
    // The given text is not kept as the name: the card holds Workout.
    EXPECT_EQ(card->workoutName, "Workout");
    // The frame takes preferredWidth and the content's height, even though the frame was set to
    // zero just before.
    EXPECT_EQ(card->view()->frame().width(), 351);
    EXPECT_GT(card->contentHeight(), 200);
    EXPECT_EQ(card->view()->frame().height(), card->contentHeight());
    EXPECT_EQ(card->valueLabels[std::size_t(Tile::Reps)]->text(), "48");
    // A zero total leaves its value label empty.
    EXPECT_EQ(card->valueLabels[std::size_t(Tile::Volume)]->text(), "");
    EXPECT_EQ(card->tileViews[std::size_t(Tile::Reps)]->superview(), nullptr)
        << "repetitions without a time fit no tile layout";
    EXPECT_THAT(card->horizontalStackView1->subviews(), IsEmpty());
    EXPECT_THAT(card->horizontalStackView2->subviews(), IsEmpty());

    auto embedded = std::make_shared<KVWorkoutSummaryViewController>();
    // With hideHeader, the tiles start 4 points from the top, and the logo, the application's
    // name, the workout name and the date are hidden.
    embedded->hideHeader = true;
    embedded->exersicesValue = 1;
    embedded->setsValue = 1;
    embedded->preferredWidth = 300;
    embedded->view();
    EXPECT_EQ(embedded->verticalStackView->frame().minY(), 4);
    EXPECT_TRUE(embedded->logoImageView->isHidden());
    EXPECT_TRUE(embedded->logoTitleLabel->isHidden()) << "the application's name would lie over the tiles";
    EXPECT_TRUE(embedded->workoutNameLabel->isHidden());
    EXPECT_TRUE(embedded->dateLabel->isHidden());
}

// The tablet's card is taller than its sheet on a landscape screen: there it draws its figures
// smaller, so that it shows whole without scrolling, and shares itself as shown. In a container
// lower still the figures keep the phone card's size and the card scrolls; the picture it shares
// is the whole card at its size.
TEST_F(SummaryCardTest, ACardLowerThanItsContentShowsItsFiguresWholeAndSharesTheWholeCard) {
    auto card = std::make_shared<KVWorkoutSummaryViewController>();
    card->setWorkoutName("Push Day");
    card->exersicesValue = 3;
    card->setsValue = 9;
    card->repsValue = 90;
    card->volumeValue = 4500;
    card->timeValue = 1800;
    card->arrayOfFrontMuscle = {"Pectoralis Major"};
    card->preferredWidth = 600;
    // With willDoubleSize, the figure row is 350 points tall at its natural size, and the whole
    // card is over 700 points.
    card->willDoubleSize = true;
    card->view()->setFrame({});
    card->view()->layoutIfNeeded();
    const double natural = card->contentHeight();
    ASSERT_GT(natural, 700);
    EXPECT_EQ(card->horizontalStackView3->frame().height(), 350);

    struct Case {
        double shown;
        double figures;
    };
    // At 640, the figures shrink by exactly the overflow so the card fits: if natural were 760,
    // they would be 350 − 120 = 230 and the card 640 tall. At 500, the overflow would take them
    // below 200, so they stay at 200 and the content exceeds the frame, leaving the card to
    // scroll.
    for (const auto& [shown, figures] : {Case{640, 350 - (natural - 640)}, Case{500, 200}}) {
        SCOPED_TRACE(shown);
        auto root = std::static_pointer_cast<platform::ScrollView>(card->view());
        root->setFrame(platform::Rect::make(0, 44, 600, shown));
        root->layoutIfNeeded();
        // The card's height is its natural height with the row's 350 swapped for the expected
        // figure height.
        const double height = natural - 350 + figures;
        EXPECT_EQ(card->horizontalStackView3->frame().height(), figures);
        EXPECT_EQ(root->contentSize(), (platform::Size{600, height}));
        EXPECT_EQ(card->verticalStackView->frame().maxY() + 4, height) << "the figures end the card";

        // The screenshot spans the whole content height, not just the shown frame, at the device's
        // scale. Its foot pixel must be the opaque background colour, and taking it must leave the
        // root's frame as it was.
        const auto picture = card->generateScreenshot();
        EXPECT_EQ(picture.size(), (platform::Size{600, height}));
        EXPECT_EQ(picture.scale(), platform::Device::current().scale);
        const auto ground = KVStyle::backgroundColor();
        const auto bottom = picture.pixelAt(picture.pixelWidth() / 2, picture.pixelHeight() - 2);
        EXPECT_NEAR(bottom.red, ground.red, 0.02) << "the card's ground reaches the picture's foot";
        EXPECT_EQ(bottom.alpha, 1);
        EXPECT_EQ(root->frame(), platform::Rect::make(0, 44, 600, shown)) << "the card keeps its place";
    }
}

// Embedded in a table header, the card follows the width its container gets.
TEST_F(SummaryCardTest, APlacedCardTakesItsContainersWidth) {
    // The card is laid out first at 1016 points, then placed at 703 and 400. The last tile of each
    // row must end 8 points inside the new width, so the tiles follow the frame rather than
    // preferredWidth.
    auto card = std::make_shared<KVWorkoutSummaryViewController>();
    card->hideHeader = true;
    card->exersicesValue = 2;
    card->setsValue = 6;
    card->repsValue = 48;
    card->volumeValue = 2400;
    card->preferredWidth = 1016;
    card->view()->setFrame({});
    card->view()->layoutIfNeeded();
    EXPECT_EQ(card->view()->frame().width(), 1016);

    for (const double width : {703.0, 400.0}) {
        card->view()->setFrame(platform::Rect::make(0, 0, width, card->contentHeight()));
        card->view()->layoutIfNeeded();
        for (const auto& row : {card->horizontalStackView1, card->horizontalStackView2}) {
            const auto& tiles = row->subviews();
            ASSERT_FALSE(tiles.empty());
            EXPECT_EQ(tiles.back()->frame().maxX(), width - 8) << "tiles within the width " << width;
        }
    }
}
