/*
 * Tests the graph view shared by the progress, time and body-value screens, first on its own and
 * then inside those screens. GraphViewTest builds a 667-by-300 graph fed with TwoValuePoint points
 * whose two series carry the same value. It checks range calculation, value-to-y mapping, taps,
 * x-label thinning, scrolling, legends and the drawn picture. GraphScreensTest presents each
 * screen over a plain root, waits out its loading delay on the test clock, and reads the bubble
 * shown for each point.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "BodyScreenTest.h"
#include "body/CQGraphView.h"
#include "body/CQGraphViewGoalLabel.h"
#include "body/CQGraphViewIndicator.h"
#include "body/CQGraphViewPlotView.h"
#include "body/GraphController.h"
#include "body/GraphPoint2.h"
#include "body/TimeGraphController.h"
#include "body/WeightTrackerGraphViewController.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "platform/foundation/Clock.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"
#include "support/ColorContrast.h"

using ::testing::ElementsAre;

namespace {

// A point with a series-1 and a series-2 value.
class TwoValuePoint : public CQGraphViewPoint {
public:
    // Either value may be missing; the labels are fixed strings so bubble texts can be checked.
    TwoValuePoint(std::optional<float> first, std::optional<float> second) : first_(first), second_(second) {}
    std::optional<float> yValue() const override { return first_; }
    std::optional<float> yValue2() const override { return second_; }
    std::string xLabel() const override { return "x"; }
    std::string yLabel() const override { return "first"; }
    std::string yLabel2() const override { return "second"; }

private:
    std::optional<float> first_;
    std::optional<float> second_;
};

// Each entry sets both series alike, and a nullopt leaves both without a value at that point.
CQGraphPoints points(const std::vector<std::optional<float>>& values) {
    CQGraphPoints list;
    for (const auto& value : values) {
        list.push_back(std::make_shared<TwoValuePoint>(value, value));
    }
    return list;
}

class GraphViewTest : public BodyScreenTest {
protected:
    // Created for each test, so one test's setters never reach another.
    std::shared_ptr<CQGraphView> graph_ = CQGraphView::create(platform::Rect::make(0, 20, 667, 300));
};

TEST_F(GraphViewTest, RangesWidenByEightPercentAndTheGoal) {
    struct Case {
        std::vector<std::optional<float>> values;
        std::optional<float> goal;
        bool secondSeries;
        float low;
        float high;
    };
    // Worked cases: 80 and 100 with goal 150 widen to 80 × 0.92 = 73.6 and 150 × 1.08 = 162, and
    // 100 and 100 widen to 92 and 108. All zeros give 0 to 1.08, and 5 beside a missing point
    // gives 0 to 5.4. With a second series, two zeros give 0 to 1, and 0 and 10 give 0 to 10.8.
    const std::vector<Case> cases = {
        {{0, 0, 0}, std::nullopt, false, 0, 1.08F}, {{100, 100}, std::nullopt, false, 92, 108},
        {{80, 100}, 150, false, 73.6F, 162},        {{-10, 10}, std::nullopt, false, -10.8F, 10.8F},
        {{0, 0}, std::nullopt, true, 0, 1},         {{5, std::nullopt}, std::nullopt, false, 0, 5.4F},
        {{0, 10}, std::nullopt, true, 0, 10.8F},
    };
    for (const auto& test : cases) {
        // Both bounds start at -99, so each case shows that both are written.
        float low = -99;
        float high = -99;
        CQGraphView::calculateRange(points(test.values), test.goal, test.secondSeries, low, high);
        EXPECT_FLOAT_EQ(low, test.low) << test.values.size();
        EXPECT_FLOAT_EQ(high, test.high) << test.values.size();
    }
    float low = 3;
    float high = 4;
    // With no points the bounds stay as they were, here 3 and 4.
    CQGraphView::calculateRange({}, std::nullopt, false, low, high);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 4);
}

TEST_F(GraphViewTest, ValuesMapOntoThePlotAndTheGoalLineStandsAtItsHeight) {
    graph_->setGraphWithDataPoints(points({80, 100}));
    graph_->setGoalValue(150);
    graph_->setGoalShown(true);
    // With the range 73.6 to 162, the goal of 150 puts the line at y 31 and its label 9 above it.
    // Both sit in the scroll view, so they scroll with the data.
    EXPECT_EQ(graph_->goalLine->frame().minY(), 31);
    EXPECT_EQ(graph_->goalLabel->frame().minY(), 22);
    EXPECT_EQ(graph_->goalLine->superview(), graph_->scrollView);
    graph_->setGraphWithDataPoints(points({100, 100}));
    graph_->setGoalValue(std::nullopt);
    // With the range 92 to 108, the value 100 lies midway and maps to y 115.
    EXPECT_FLOAT_EQ(CQGraphView::valueToYCoordinate(100), 115);
    // Clearing the goal takes the line out of its superview.
    EXPECT_FALSE(graph_->goalLine->superview());
}

TEST_F(GraphViewTest, TapsShowTheBubbleOfTheNearestPointAboveOrBelowIt) {
    graph_->setPointDistance(60);
    graph_->setGraphWithDataPoints(points({10, 20, 100}));
    struct Case {
        double x;
        long point;
        const char* image;
    };
    // Point i stands at x = (i + 1) * 60 + 40; the top value's bubble goes below it.
    const std::vector<Case> cases = {{100, 0, "popup4"},
                                     {71, 0, "popup4"},
                                     {131, 1, "popup4"},
                                     {220, 2, "popdown4"},
                                     {900, 2, "popdown4"}};
    for (const auto& test : cases) {
        // A tap at 131 is 31 from point 0 at 100 and 29 from point 1 at 160, so point 1 wins, and
        // taps past the last point pick the last one. The 80-wide bubble starts 40 left of its
        // point, hence minX = (i + 1) × 60.
        graph_->touchesEnded(test.x);
        ASSERT_TRUE(graph_->indicator) << test.x;
        EXPECT_EQ(graph_->indicator->frame().minX(), (test.point + 1) * 60) << test.x;
        EXPECT_EQ(graph_->indicator->frame().width(), 80);
        EXPECT_EQ(CQGraphViewIndicator::imageName(graph_->indicator->sideUp, false), test.image) << test.x;
    }
    // With a second series the bubble shows both labels, 'first second', and an index of -4 still
    // yields a bubble, placed at x 30.
    graph_->setGraphWithDataPoints2(points({1, 2, 3}));
    graph_->showIndicatorForPoint(-4);
    EXPECT_EQ(graph_->indicator->frame().minX(), 30);
    EXPECT_EQ(graph_->indicator->textLabel->text(), "first second");
    // The bubble is the scroll view's last subview, so it draws above the lines.
    EXPECT_EQ(graph_->scrollView->subviews().back(), graph_->indicator);
}

TEST_F(GraphViewTest, PointDistanceDecidesLabelsAndScrolling) {
    const std::vector<std::pair<long, std::size_t>> distances = {
        {60, 10}, {25, 5}, {10, 2}, {0, 2}, {101, 2}};
    graph_->setGraphWithDataPoints(points({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    for (const auto& [distance, labels] : distances) {
        graph_->setPointDistance(distance);
        EXPECT_EQ(graph_->plotView->xAxisLabels.size(), labels) << distance;
    }
    graph_->setPointDistance(60);
    // The content width is (10 + 1) × 60 + 80 = 740, the same formula the screen test below uses.
    EXPECT_EQ(graph_->scrollView->contentSize().width, 740);
    graph_->scrollToPoint(0, false);
    // Scrolling to the first point and to the last both leave the offset at -360.
    EXPECT_EQ(graph_->scrollView->contentOffset().x, -360);
    graph_->scrollToPoint(10, false);
    EXPECT_EQ(graph_->scrollView->contentOffset().x, -360);
}

TEST_F(GraphViewTest, LegendsStayOnlyForAProgressGraphWithData) {
    // A graph without data loses its legend, while the one with data keeps both legends.
    graph_->setWeightTracker(false);
    EXPECT_FALSE(graph_->legend->superview());
    auto other = CQGraphView::create(platform::Rect::make(0, 20, 667, 300));
    other->setGraphWithDataPoints(points({1}));
    other->setWeightTracker(false);
    EXPECT_TRUE(other->legend->superview());
    EXPECT_TRUE(other->legend2->superview());
    // A graph created with a single title has one legend, '- Time', and no second.
    auto single = CQGraphView::create(platform::Rect::make(0, 20, 667, 300), "Time");
    EXPECT_EQ(single->legend->text(), "- Time");
    EXPECT_FALSE(single->legend2);
}

TEST_F(GraphViewTest, ASmallGraphDrawsToAPicture) {
    auto graph = CQGraphView::create(platform::Rect::make(0, 0, 320, 300));
    graph->setPointDistance(60);
    graph->setGraphWithDataPoints(points({80, 82, 81}));
    graph->setGraphWithDataPoints2(points({10, 8, 12}));
    graph->setGoalValue(81);
    graph->setGoalShown(true);
    // Rendered at scale 1 so pixels equal points; the PNG is written to a file and read back, so
    // the checks run on decoded pixels.
    const auto image = platform::ViewRenderer::image(*graph, 1);
    const auto png = image.pngData();
    ASSERT_GT(png.size(), 100U);
    const auto file = dataDirectory() / "graph.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const auto decoded = platform::Image::contentsOfFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size().width, 320);
    // The series-1 line passes through the first point, orange on the background.
    // A quarter of the way from the first point (x 100) to the second (x 160) the series-1 line is
    // orange; far above it the background shows.
    const float y = CQGraphView::valueToYCoordinate(80) * 0.75F + CQGraphView::valueToYCoordinate(82) * 0.25F;
    // x 115 lies 15 of the 60 points from the first point to the second, so y weights the two
    // coordinates 0.75 and 0.25.
    const auto line = decoded->pixelAt(115, static_cast<int>(std::round(y)) + 40);
    EXPECT_GT(line.red - line.blue, 0.5);
    const auto background = decoded->pixelAt(115, 60);
    // Red within 0.01 of blue means no orange at that spot.
    EXPECT_NEAR(background.red, background.blue, 0.01);
}

TEST_F(GraphViewTest, TheBubbleIsTintedWithTheArrowColourAndItsTextReadsOnIt) {
    struct Case {
        bool dark;
        bool sideUp;
        bool twoTexts;
    };
    const std::vector<Case> cases = {
        {false, true, false}, {false, false, true}, {true, true, true}, {true, false, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.dark) + std::to_string(test.sideUp) + std::to_string(test.twoTexts));
        // The dark-theme flag is set before the bubble is made, so each case draws in its own
        // theme's colours.
        KVDefaults::standard().setBool(KVStyle::kDarkThemeKey, test.dark);
        const double width =
            test.twoTexts ? CQGraphViewIndicator::kWidthTwoTexts : CQGraphViewIndicator::kWidthOneText;
        const auto second = test.twoTexts ? std::optional<std::string>("5 Reps.") : std::nullopt;
        auto bubble = CQGraphViewIndicator::create(
            platform::Rect::make(0, 0, width, CQGraphViewIndicator::kHeight), "82 Kg", second, test.sideUp);

        platform::Canvas canvas;
        platform::ViewRenderer::render(*bubble, canvas);
        std::optional<platform::Image> drawn;
        // The last DrawImage command in the display list is taken as the bubble's picture.
        for (const auto& command : canvas.commands()) {
            if (const auto* image = std::get_if<platform::draw::DrawImage>(&command)) {
                drawn = image->image;
            }
        }
        ASSERT_TRUE(drawn) << "the bubble's picture is in the display list";
        const auto arrow = KVStyle::graphArrowColor();
        for (int y = 0; y < drawn->pixelHeight(); ++y) {
            for (int x = 0; x < drawn->pixelWidth(); ++x) {
                const auto pixel = drawn->pixelAt(x, y);
                // Every mostly opaque pixel must match the arrow colour's red channel, so the
                // picture is tinted all over.
                if (pixel.alpha > 0.5) {
                    ASSERT_NEAR(pixel.red, arrow.red, 0.02) << x << "," << y;
                }
            }
        }

        // Over the graph's background, the inside of the bubble next to the text keeps the
        // contrast a text needs.
        auto background =
            platform::View::create(platform::Rect::make(0, 0, width, CQGraphViewIndicator::kHeight));
        background->setBackgroundColor(KVStyle::backgroundColor());
        background->addSubview(bubble);
        const auto picture = platform::ViewRenderer::image(*background, 1);
        const auto text = bubble->textLabel->frame();
        // Samples 6 points in and 2 below the text label, where the bubble's inside shows over the
        // background.
        const auto inside = picture.pixelAt(6, static_cast<int>(text.maxY()) + 2);
        // The contrast ratio between that pixel and the label's colour must be at least 3.
        EXPECT_GE(contrast(inside, bubble->textLabel->textColor()), 3.0);
    }
}

class GraphScreensTest : public BodyScreenTest {
protected:
    template <typename Screen>
    std::shared_ptr<Screen> present(std::shared_ptr<Screen> screen) {
        auto root = std::make_shared<platform::ViewController>();
        showStack({root}, 0);
        // After settling, the clock advances by the loading delay, so the graph's data is in place
        // before the test reads it.
        root->presentViewController(screen, false);
        settle();
        platform::Clock::advance(CQGraphController::kLoadingDelay);
        settle();
        return screen;
    }
    void insertSet(const std::string& exercise, const std::string& date, const std::string& set,
                   const std::string& weight, const std::string& reps, const std::string& group = "Chest",
                   const std::string& time = "00:01:30") {
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
            "exercise_musclegroup, "
            "workout_time) VALUES ('" +
            KVStyle::normalizeString(exercise) + "', 'w', '" + set + "', '" + weight + "', '" + reps +
            "', '', '" + date + "', '" + group + "', '" + time + "')");
    }
    static std::vector<std::string> bubbles(CQGraphView& graph) {
        std::vector<std::string> texts;
        // Shows the bubble for each point in turn and records its text, so the list follows the
        // graph's point order.
        for (std::size_t i = 0; i < graph.data->size(); ++i) {
            graph.showIndicatorForPoint(static_cast<long>(i));
            texts.push_back(graph.indicator->textLabel->text());
        }
        return texts;
    }
};

TEST_F(GraphScreensTest, TheProgressGraphOrdersSetsByDateAndSetNumberInTheDisplayUnit) {
    setUnits("Lb", "Centimeter");
    insertSet("Joe's Press", "2020-01-02 10:00:00 +0000", "10", "100", "5");
    insertSet("Joe's Press", "2020-01-02 10:00:00 +0000", "9", "90", "6");
    insertSet("Joe's Press", "2020-01-01 10:00:00 +0000", "1", "80", "8");
    auto graph = std::make_shared<GraphController>();
    graph->setExerciseName("Joe's Press");
    present(graph);
    ASSERT_EQ(graph->data.size(), 3U);
    EXPECT_EQ(graph->graph->title->text(), "Joe's Press");
    // The 2020-01-01 set comes first, then set 9 before set 10 on 2020-01-02, each in pounds: 80
    // kg shows as 176.37 Lb.
    EXPECT_THAT(bubbles(*graph->graph),
                ElementsAre("176.37 Lb 8 reps.", "198.416 Lb 6 reps.", "220.462 Lb 5 reps."));
    EXPECT_TRUE(graph->graph->legend2->superview());
}

// The progress graph keeps the offset it scrolled to once it is shown and drawn, on either device:
// past the content's end for many sets, before its start for one.
TEST_F(GraphScreensTest, TheProgressGraphKeepsTheOffsetItScrolledTo) {
    struct Case {
        bool tablet;
        int sets;
        double offset;
    };
    const std::vector<Case> cases = {
        {false, 160, 9180}, {false, 1, -360}, {true, 160, 9180}, {true, 1, -360}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.tablet) + " " + std::to_string(test.sets));
        platform::Device::setCurrent(test.tablet ? platform::Device::tablet() : platform::Device::phone());
        execute("DELETE FROM LOG");
        for (int set = 1; set <= test.sets; ++set) {
            insertSet("Press", "2020-01-01 10:00:00 +0000", std::to_string(set), "80", "8");
        }
        auto graph = std::make_shared<GraphController>();
        graph->setExerciseName("Press");
        present(graph);
        // Reading the driver's tree and settling again stand for the screen being shown and drawn
        // before the offset is checked.
        driver_->tree();
        settle();
        const auto& scroll = *graph->graph->scrollView;
        // For 160 sets the content is 161 × 60 + 80 = 9740 wide; for one set it is 200.
        EXPECT_EQ(scroll.contentSize().width, (test.sets + 1) * 60 + 80);
        EXPECT_EQ(scroll.contentOffset().x, test.offset);
        graph->dismissViewController(false);
        settle();
    }
}

TEST_F(GraphScreensTest, CardioSetsShowDistanceAndMinutes) {
    KVDefaults::group().setString("UnitDistance", "Km");
    // The distance 5,5, with a decimal comma, shows as 5.5 Km and the reps as minutes.
    insertSet("Run", "2020-01-01 10:00:00 +0000", "1", "5,5", "30", "Cardio");
    auto graph = std::make_shared<GraphController>();
    graph->setExerciseName("Run");
    present(graph);
    EXPECT_THAT(bubbles(*graph->graph), ElementsAre("5.5 Km. 30 Min."));
}

TEST_F(GraphScreensTest, WithoutSetsEachGraphSaysSo) {
    auto graph = std::make_shared<GraphController>();
    graph->setExerciseName("Nothing");
    present(graph);
    EXPECT_EQ(graph->graph->title->text(), "There are no logs for this exercise");
    // With no sets the legend is removed as well.
    EXPECT_FALSE(graph->graph->legend->superview());
    auto times = std::make_shared<TimeGraphController>();
    times->setExerciseName("Nothing");
    present(times);
    EXPECT_EQ(times->graph->title->text(), "There are no logs for this exercise");
}

TEST_F(GraphScreensTest, TheTimeGraphShowsTheSetTimesOfOneDay) {
    useEdition(KVConstants::kTorsaBundleID);
    insertSet("Plank", "2020-01-01 10:00:00 +0000", "1", "0", "1", "Abs", "00:01:30");
    insertSet("Plank", "2020-01-01 11:00:00 +0000", "2", "0", "1", "Abs", "00:00:45");
    insertSet("Plank", "2020-01-02 10:00:00 +0000", "1", "0", "1", "Abs", "00:02:00");
    auto times = std::make_shared<TimeGraphController>();
    times->setExerciseName("Plank");
    // Only the two sets on the given day are graphed; the next day's set is left out.
    times->setExerciseDate(platform::Date{1577872800});  // 2020-01-01 10:00 UTC
    present(times);
    ASSERT_TRUE(times->graph->data);
    EXPECT_EQ(times->graph->data->size(), 2U);
    EXPECT_EQ(times->graph->legend->text(), "- Time");
    // 90 seconds show as 1 Min. 30 sec, and 45 seconds as 45 sec.
    EXPECT_THAT(bubbles(*times->graph), ElementsAre("1 Min. 30 sec", "45 sec"));
}

TEST_F(GraphScreensTest, TheBodyValueGraphDrawsTheAverageAsItsGoal) {
    auto body = std::make_shared<WeightTrackerGraphViewController>();
    // Rows hold an ID, a day and a value, newest first; index 3 of three rows opens the bubble on
    // the newest value, 82 Kg.
    body->setLogDataa({{"3", "2020-01-03", "82"}, {"2", "2020-01-02", "81"}, {"1", "2020-01-01", "80"}});
    body->setIndex(3);
    body->setTitle("Weight");
    body->setUnit2("Kg");
    present(body);
    // The goal is the average of 80, 81 and 82, which is 81, titled with Ø and two decimals.
    EXPECT_EQ(body->graph->goalTitle(), "Ø 81.00");
    EXPECT_FLOAT_EQ(*body->graph->goalValue, 81);
    ASSERT_TRUE(body->graph->indicator);
    EXPECT_EQ(body->graph->indicator->textLabel->text(), "82 Kg");
    EXPECT_FALSE(body->graph->legend->superview());
    EXPECT_EQ(body->graph->scrollView->contentOffset().x, 0);
}

TEST_F(GraphScreensTest, TheAverageLineRunsThroughItsWholeLabel) {
    struct Case {
        bool tablet;
        std::size_t rows;
        long index;
    };
    const std::vector<Case> cases = {{false, 1, 1},  {false, 3, 3}, {false, 30, 30},
                                     {false, 30, 2}, {true, 3, 3},  {true, 30, 30}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.tablet) + " " + std::to_string(test.rows));
        platform::Device::setCurrent(test.tablet ? platform::Device::tablet() : platform::Device::phone());
        std::vector<TrackerHistoryRow> history;
        for (std::size_t row = 0; row < test.rows; ++row) {
            // The values cycle through 80 to 83, all on one day.
            history.push_back({std::to_string(row), "2020-01-01", std::to_string(80 + row % 4)});
        }
        auto body = std::make_shared<WeightTrackerGraphViewController>();
        body->setLogDataa(history);
        body->setIndex(test.index);
        body->setTitle("Weight");
        body->setUnit2("Kg");
        present(body);
        const auto line = body->graph->goalLine->frame();
        const auto label = body->graph->goalLabel->frame();
        // The line spans the label horizontally, and their vertical centres agree within a point.
        EXPECT_LE(line.minX(), label.minX());
        EXPECT_GE(line.maxX(), label.maxX());
        EXPECT_NEAR(label.minY() + label.height() / 2, line.minY() + line.height() / 2, 1);
        const double shownFrom = body->graph->scrollView->contentOffset().x;
        // The label must also lie wholly inside the visible part of the scroll view at its current
        // offset.
        EXPECT_GE(label.minX(), shownFrom);
        EXPECT_LE(label.maxX(), shownFrom + body->graph->scrollView->frame().width())
            << "the label shows whole";
        body->dismissViewController(false);
        settle();
    }
}

TEST_F(GraphScreensTest, TheStatusBarTurnsWhiteOnlyWhereTheGraphCoversIt) {
    struct Case {
        bool tablet;
        platform::StatusBarContent whileShown;
        double statusBarHeight;
    };
    const std::vector<Case> cases = {{false, platform::StatusBarContent::LightContent, 0},
                                     {true, platform::StatusBarContent::Default, 20}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.tablet ? "tablet" : "phone");
        platform::Device::setCurrent(test.tablet ? platform::Device::tablet() : platform::Device::phone());
        auto root = std::make_shared<platform::ViewController>();
        showStack({root}, 0);
        auto body = std::make_shared<WeightTrackerGraphViewController>();
        body->setLogDataa({{"1", "2020-01-01", "80"}});
        body->setIndex(1);
        body->presentOver(*root);
        settle();
        // While the graph is shown, a phone gets light status-bar content and no bar, and a tablet
        // keeps the default style with a 20-point bar.
        EXPECT_EQ(platform::Application::shared().statusBarStyle(), test.whileShown);
        EXPECT_EQ(driver_->tree()["statusBarHeight"].get<double>(), test.statusBarHeight)
            << "a phone in landscape hides its status bar";
        body->dismissViewController(false);
        settle();
        // Dismissing restores the default style and a 20-point bar on both devices.
        EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::Default);
        EXPECT_EQ(driver_->tree()["statusBarHeight"].get<double>(), 20);
    }
}

}  // namespace
