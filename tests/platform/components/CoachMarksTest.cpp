/*
 * Checks the coach-marks overlay, a dimming view over the fixture's screen that cuts out one
 * marked rect at a time, steps to the next mark on each tap and removes itself after the last. The
 * tests build overlays through addMarks, which turns off the skip button and the continue label so
 * only the marks show; tests about those two turn them back on. startOnce ties showing to a
 * defaults key, so the first tests also check what is stored and what the UI tree holds. Caption
 * and mask tests compare frames and rendered pixels against the 375-point-wide window.
 */
#include "platform/components/CoachMarks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/components/CoachMarksDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/components/ComponentFixture.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// Counts cleanup callbacks and notes whether the overlay had already left its superview when the
// callback ran. TapsStepThroughTheMarksThenTheOverlayLeaves expects exactly one callback, made
// after removal.
class CleanupRecorder : public CoachMarksDelegate {
public:
    int cleanups = 0;
    bool removedFirst = false;
    void coachMarksViewDidCleanup(CoachMarks& coachMarks) override {
        ++cleanups;
        removedFirst = coachMarks.superview() == nullptr;
    }
};

// Three marks that between them use every shape, both positions and all three alignments, and only
// the first shows an arrow. The third has an empty rect, placed halfway across the 375-point
// width.
std::vector<CoachMark> threeMarks() {
    return {CoachMark{Rect::make(0, 64, 375, 44), "Swipe the workout name to the left to show more options.",
                      CoachMarkShape::RoundedRect, CoachMarkPosition::Below, CoachMarkAlignment::Left, true},
            CoachMark{Rect::make(331, 64, 44, 44), "Tap here to see workout description.",
                      CoachMarkShape::Rectangle, CoachMarkPosition::Below, CoachMarkAlignment::Right, false},
            CoachMark{Rect::make(187.5, 333.5, 0, 0), "You can swipe to enter logs for the next exercise.",
                      CoachMarkShape::Oval, CoachMarkPosition::Above, CoachMarkAlignment::Center, false}};
}

}  // namespace

class CoachMarksTest : public ComponentFixture {
protected:
    // Creates the overlay at the window's bounds and adds it to the screen without starting it, so
    // each caller chooses between start and startOnce.
    std::shared_ptr<CoachMarks> addMarks(std::vector<CoachMark> marks = threeMarks()) {
        auto coachMarks = CoachMarks::create(window->bounds(), std::move(marks));
        coachMarks->setEnableSkipButton(false);
        coachMarks->setEnableContinueLabel(false);
        screen->view()->addSubview(coachMarks);
        return coachMarks;
    }

    // Shows a single mark and forces layout so that the caption frame has been computed before it
    // is read.
    Rect captionFor(CoachMark mark) {
        auto coachMarks = addMarks({std::move(mark)});
        coachMarks->start();
        window->layoutIfNeeded();
        return coachMarks->captionFrame();
    }
};

TEST_F(CoachMarksTest, MarksShowOncePerKey) {
    auto first = addMarks();
    // An overlay that has not started lets taps reach the button underneath; once startOnce
    // succeeds it blocks them.
    EXPECT_TRUE(tapBeneath()) << "an overlay not started lets touches through";

    EXPECT_TRUE(first->startOnce("tippWorkout"));
    EXPECT_FALSE(tapBeneath());
    // The read after resetAll must still find the key that startOnce set, which shows the key was
    // stored as soon as the overlay started.
    UserDefaults::resetAll();
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("tippWorkout")) << "written at once";

    auto second = addMarks();
    // A second overlay with the same key refuses to show and takes itself off the screen, leaving
    // only the first overlay in the tree.
    EXPECT_FALSE(second->startOnce("tippWorkout"));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(driver->findType("CoachMarks").size(), 1u);
}

TEST_F(CoachMarksTest, KeyAlreadyYesShowsNothing) {
    // The key is already true before the overlay starts, so startOnce returns false, no overlay
    // stays in the tree, and taps pass through to the button beneath.
    UserDefaults::standardUserDefaults().setBool("tippAddLogUnits", true);
    auto coachMarks = addMarks();

    EXPECT_FALSE(coachMarks->startOnce("tippAddLogUnits"));

    EXPECT_TRUE(driver->findType("CoachMarks").empty());
    EXPECT_TRUE(tapBeneath());
}

TEST_F(CoachMarksTest, TapsStepThroughTheMarksThenTheOverlayLeaves) {
    auto recorder = std::make_shared<CleanupRecorder>();
    auto coachMarks = addMarks();
    coachMarks->setDelegate(recorder);
    coachMarks->start();

    EXPECT_TRUE(driver->shows("Swipe the workout name to the left to show more options."));
    // The tree reports the current cut-out as [x, y, width, height], here the first mark's rect.
    EXPECT_EQ(driver->findType("CoachMarks").at(0)["cutout"], nlohmann::json({0, 64, 375, 44}));
    ASSERT_TRUE(driver->tap(coachMarks->id()));
    EXPECT_EQ(coachMarks->markIndex(), 1u);
    EXPECT_TRUE(driver->shows("Tap here to see workout description."));
    ASSERT_TRUE(driver->tap(coachMarks->id()));
    EXPECT_EQ(driver->findType("CoachMarks").at(0)["shape"], "oval");
    // This third tap comes while the last mark is shown. It ends the run: markIndex becomes empty,
    // the overlay leaves the tree and the delegate hears one cleanup, after the removal.
    ASSERT_TRUE(driver->tap(coachMarks->id()));

    EXPECT_EQ(coachMarks->markIndex(), std::nullopt);
    EXPECT_TRUE(driver->findType("CoachMarks").empty());
    EXPECT_EQ(recorder->cleanups, 1);
    EXPECT_TRUE(recorder->removedFirst);
    EXPECT_TRUE(tapBeneath());
}

TEST_F(CoachMarksTest, SkipButtonEndsTheMarks) {
    auto coachMarks = addMarks();
    coachMarks->setEnableSkipButton(true);
    coachMarks->start();

    ASSERT_TRUE(driver->tapText("Skip"));

    EXPECT_EQ(coachMarks->superview(), nullptr);
}

// The page cuts a button title wider than the place the button gives it.
TEST_F(CoachMarksTest, TheSkipButtonShowsItsTitleWholeInEachLanguage) {
    // Each round reloads the string tables for its language before creating a fresh overlay, so
    // the Skip button gets its title in that language. The longer German title puts the title
    // label's width under test. The tap at the end removes that round's overlay before the next
    // round begins.
    for (const auto& [language, title] : {std::pair{"en", "Skip"}, std::pair{"de", "Überspringen"}}) {
        SCOPED_TRACE(language);
        Locale::setSystemLanguages({language});
        Bundle::main().reloadStringTables();
        auto coachMarks = addMarks();
        coachMarks->setEnableSkipButton(true);
        coachMarks->start();
        window->layoutIfNeeded();
        auto skip = std::dynamic_pointer_cast<Button>(driver->view(driver->idOfText(title).value_or(0)));
        ASSERT_TRUE(skip);
        skip->layoutIfNeeded();
        const Rect place = skip->titleLabel()->frame();
        EXPECT_LE(TextMeasurer::sizeOfText(title, skip->titleLabel()->font()).width, place.width());
        EXPECT_GE(place.minX(), 0);
        EXPECT_LE(place.maxX(), skip->bounds().width());
        EXPECT_GE(skip->frame().minX(), 0);
        ASSERT_TRUE(driver->tap(skip->id()));
    }
}

TEST_F(CoachMarksTest, ContinueLabelOnlyWithTheFirstMark) {
    auto coachMarks = addMarks();
    coachMarks->setEnableContinueLabel(true);
    coachMarks->start();

    // The continue hint is expected with the first mark and gone after one tap moves to the
    // second.
    EXPECT_TRUE(driver->shows("Tap to continue"));
    driver->tap(coachMarks->id());
    EXPECT_FALSE(driver->shows("Tap to continue"));
}

TEST_F(CoachMarksTest, CaptionPlacement) {
    struct Case {
        const char* name;
        CoachMark mark;
        double expectedX;  // NaN: centred
        bool below;
    };
    // field leaves room under the mark. nearBottom ends at y 650, close to the bottom of the
    // window, so a Below caption is expected to flip above it.
    const Rect field = Rect::make(20, 100, 200, 30);
    const Rect nearBottom = Rect::make(20, 620, 200, 30);
    Case cases[] = {
        {"left, below",
         {field, "Caption", CoachMarkShape::RoundedRect, CoachMarkPosition::Below, CoachMarkAlignment::Left,
          false},
         5,
         true},
        {"centred, above",
         {field, "Caption", CoachMarkShape::Oval, CoachMarkPosition::Above, CoachMarkAlignment::Center,
          false},
         NAN,
         false},
        {"below without room goes above",
         {nearBottom, "Caption", CoachMarkShape::RoundedRect, CoachMarkPosition::Below,
          CoachMarkAlignment::Left, true},
         5,
         false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Rect caption = captionFor(entry.mark);
        // With an arrow the caption sits arrowGap from the mark, otherwise captionGap. For "left,
        // below", which has no arrow, the caption's top is expected at 100 + 30 + captionGap and
        // its left edge at 5.
        double gap = entry.mark.showArrow ? CoachMarks::arrowGap : CoachMarks::captionGap;
        if (std::isnan(entry.expectedX)) {
            EXPECT_DOUBLE_EQ(caption.minX() + caption.width() / 2, 375.0 / 2);
        } else {
            EXPECT_DOUBLE_EQ(caption.minX(), entry.expectedX);
        }
        // A caption below is checked by its top edge and a caption above by its bottom edge, each
        // one gap away from the mark.
        EXPECT_DOUBLE_EQ(entry.below ? caption.minY() : caption.maxY(),
                         entry.below ? entry.mark.rect.maxY() + gap : entry.mark.rect.minY() - gap);
    }
}

TEST_F(CoachMarksTest, RightAlignedCaptionEndsFivePointsFromTheEdge) {
    Rect caption = captionFor(CoachMark{Rect::make(300, 100, 44, 44), "Timer for the breaks between sets",
                                        CoachMarkShape::RoundedRect, CoachMarkPosition::Below,
                                        CoachMarkAlignment::Right, false});

    // 375 - 5 = 370, so a right-aligned caption keeps the same five-point margin from the right
    // edge that a left-aligned one keeps from the left.
    EXPECT_DOUBLE_EQ(caption.maxX(), 375 - 5);
}

TEST_F(CoachMarksTest, MaskDarkensAllButTheCutOut) {
    for (CoachMarkShape shape :
         {CoachMarkShape::RoundedRect, CoachMarkShape::Oval, CoachMarkShape::Rectangle}) {
        SCOPED_TRACE(int(shape));
        // Only the rect, the text and the shape are given; the other members of the mark take
        // their defaults.
        auto coachMarks = addMarks({CoachMark{Rect::make(100, 100, 100, 60), "", shape}});
        coachMarks->start();

        Image picture = ViewRenderer::image(*coachMarks, 1);

        EXPECT_EQ(picture.pixelAt(150, 130).alpha, 0) << "inside the cut-out";
        EXPECT_NEAR(picture.pixelAt(20, 400).alpha, 0.65, 0.01) << "outside it";
        // (100, 100) is the top-left corner of the rect. A plain rectangle leaves that corner
        // clear, while rounded and oval cut-outs leave it dark at about 0.65 alpha, like the rest
        // of the mask.
        EXPECT_NEAR(picture.pixelAt(100, 100).alpha, shape == CoachMarkShape::Rectangle ? 0 : 0.65, 0.01)
            << "in a corner of the rectangle";
    }
}
