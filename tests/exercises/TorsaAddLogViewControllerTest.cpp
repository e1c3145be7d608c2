/*
 * Shows one exercise card over the catalogue fixture and checks what it displays. The first test
 * writes six PNG frames into a resources directory and inserts a matching exercise, then checks
 * the name, the description, the frame animation and the segment control, which fades between the
 * picture, muscle and description parts. The second test shows a name with no exercise, then turns
 * the dark theme on and checks that the card recolours.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CatalogueScreenTest.h"
#include "core/KVStyle.h"
#include "exercises/TorsaAddLogViewController.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextView.h"

namespace {

using platform::Color;
using ::testing::ElementsAre;

class TorsaAddLogViewControllerTest : public CatalogueScreenTest {
protected:
    // Each call makes a new card, so no state carries over from an earlier call; the name is set
    // before the card goes on screen.
    void showCard(const std::string& name) {
        card_ = std::make_shared<TorsaAddLogViewController>();
        card_->setExersiceName(name);
        showStack({card_}, 1);
    }
    // The alphas come in the order picture, muscle, description, so ElementsAre(1, 0, 0) means
    // only the picture part is visible.
    std::vector<double> contentAlphas() const {
        return {card_->contentViewImage->alpha(), card_->contentViewMuscle->alpha(),
                card_->contentViewDescription->alpha()};
    }

    std::shared_ptr<TorsaAddLogViewController> card_;
};

TEST_F(TorsaAddLogViewControllerTest, CardShowsTheExerciseAndSwitchesItsParts) {
    const auto resources = dataDirectory() / "resources";
    platform::FileLocations::setResourcesDirectory(resources);
    // Writes frames squat-1 to squat-6 at 2x, which is why the card is expected to hold six
    // animation images.
    for (int frame = 1; frame <= 6; ++frame) {
        const auto png = platform::Image::filled(Color::white(1), {10, 10}, 2).pngData();
        writeFile(resources / "images" / ("squat-" + std::to_string(frame) + "@2x.png"),
                  std::string(png.begin(), png.end()));
    }
    // The last argument, "squat", matches the prefix of the frame files written above.
    insertExercise("Squat", "Legs", "Quadriceps Femoris", "7", "icon", "squat");
    showCard("Squat");
    EXPECT_EQ(card_->exerciseNameLabel->text(), "Squat");
    EXPECT_EQ(card_->exerciseNameLabel->textColor(), KVStyle::orangeColor());
    EXPECT_EQ(card_->descriptionTextView->text(), "description");
    EXPECT_EQ(card_->exersiceImageView->animationImages().size(), 6u);
    // Here the duration equals the frame count: 6 for six frames.
    EXPECT_EQ(card_->exersiceImageView->animationDuration(), 6);
    EXPECT_TRUE(card_->exersiceImageView->isAnimating());
    EXPECT_EQ(card_->segmentControl->selectedSegmentIndex(), 0);
    EXPECT_THAT(contentAlphas(), ElementsAre(1, 0, 0));

    // The segment change goes through the driver as an event, so the control's own handling runs
    // and the parts fade as they would on a tap.
    auto event = platform::Event::of("segment", card_->segmentControl->id());
    event.index = 1;
    ASSERT_TRUE(driver_->apply(event).accepted);
    EXPECT_THAT(contentAlphas(), ElementsAre(0, 1, 0));
    const auto muscle = card_->contentViewMuscle->bounds();
    // The muscle part is split in two: the first image fills the left half and the second starts
    // at the midpoint.
    EXPECT_EQ(card_->muscleImageView1->frame(),
              (platform::Rect{{0, 0}, {muscle.width() / 2, muscle.height()}}));
    EXPECT_EQ(card_->muscleImageView2->frame().minX(), muscle.width() / 2);
}

TEST_F(TorsaAddLogViewControllerTest, UnknownExerciseLeavesTheCardEmptyAndThemeChangesRecolourIt) {
    showCard("Nothing");
    // An unknown name leaves exercise unset and the views blank.
    EXPECT_FALSE(card_->exercise);
    EXPECT_EQ(card_->exerciseNameLabel->text(), "");
    EXPECT_FALSE(card_->exersiceImageView->image());

    // Dark theme is switched on in the defaults and then announced; the card recolours on the
    // notification alone, without being shown again.
    platform::UserDefaults::standardUserDefaults().setBool(KVStyle::kDarkThemeKey, true);
    KVStyle::sendStyleDidChangeNotification();
    EXPECT_EQ(card_->view()->backgroundColor(), KVStyle::backgroundColor());
    EXPECT_EQ(card_->descriptionTextView->textColor(), KVStyle::cellTextColor());
    EXPECT_EQ(card_->exerciseNameLabel->textColor(), KVStyle::orangeColor());
}

}  // namespace
