/*
 * Shows one exercise, looked up by name in the database, as a name label above a three-segment
 * control. The control fades between a picture page, a page with front and back muscle figures,
 * and a description page. loadView builds the views, viewDidLoad reads the record and fills them,
 * and viewWillLayoutSubviews sizes them at each layout. The three pages share one frame and differ
 * only in alpha. A style-change notification recolours the views once they are loaded.
 */
#include "exercises/TorsaAddLogViewController.h"

#include <utility>

#include "core/KVDatabase.h"
#include "core/KVExercisePicture.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextView.h"

namespace {

constexpr double kMargin = 10;
constexpr double kNameHeight = 30;
constexpr double kSegmentsHeight = 29;
constexpr double kAnimatedDuration = 0.2;
constexpr double kNameLabelAlpha = 0.99;

// Copies the current style colour and lowers only its alpha, so calling it again after a style
// change follows the new style.
platform::Color nameLabelBackground() {
    auto colour = KVStyle::textFieldBackgroundColor();
    colour.alpha = kNameLabelAlpha;
    return colour;
}

}  // namespace

void TorsaAddLogViewController::loadView() {
    // The base view has to exist before the subviews below are added to it.
    platform::ViewController::loadView();
    auto content = view();
    exerciseNameLabel = platform::Label::create();
    segmentControl = platform::SegmentedControl::create();
    contentViewImage = platform::View::create();
    contentViewMuscle = platform::View::create();
    contentViewDescription = platform::View::create();
    exersiceImageView = platform::ImageView::create();
    exersiceImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    exersiceImageView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                           platform::AutoresizingFlexibleHeight);
    muscleImageView1 = platform::ImageView::create();
    muscleImageView1->setContentMode(platform::ContentMode::ScaleAspectFit);
    muscleImageView2 = platform::ImageView::create();
    muscleImageView2->setContentMode(platform::ContentMode::ScaleAspectFit);
    descriptionTextView = platform::TextView::create();
    descriptionTextView->setEditable(false);
    descriptionTextView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                             platform::AutoresizingFlexibleHeight);
    contentViewImage->addSubview(exersiceImageView);
    contentViewMuscle->addSubview(muscleImageView1);
    contentViewMuscle->addSubview(muscleImageView2);
    contentViewDescription->addSubview(descriptionTextView);
    // Later parts lie above earlier ones; which page shows is decided only by alpha in
    // updateContentViewWithAnimation.
    for (const auto& part :
         std::vector<std::shared_ptr<platform::View>>{exerciseNameLabel, segmentControl, contentViewImage,
                                                      contentViewMuscle, contentViewDescription}) {
        content->addSubview(part);
    }
}

void TorsaAddLogViewController::viewDidLoad() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    // The record has to be read first: each configure step below reads exercise and leaves its
    // view empty when nothing was found.
    searchExercise();
    configureExersiceNameLabel();
    configureSegmentControl();
    configureExerciseImageView();
    configureMuscleImageView();
    configureDescriptionTextView();
    // Applies the starting segment 0 without animation, hiding the muscle and description pages.
    updateContentViewWithAnimation(false);
    // The observer holds only a weak reference, so the notification does not keep the screen
    // alive; shared_from_this needs the screen to be owned by a shared_ptr.
    auto weak = std::weak_ptr(std::static_pointer_cast<TorsaAddLogViewController>(shared_from_this()));
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        }));
}

void TorsaAddLogViewController::searchExercise() {
    auto& database = KVDatabase::defaultDatabase();
    // The database is open only for this one query.
    database.open();
    auto found = database.searchExerciseByNameChecked(exersiceName);
    database.close();
    // A failed read is reported and then treated as no exercise; a read that finds no such name
    // gives no exercise and no report.
    if (found.failed()) {
        ReadFailure::tell();
    }
    exercise = std::move(found).valueOr(std::nullopt);
}

void TorsaAddLogViewController::configureExersiceNameLabel() {
    exerciseNameLabel->setBackgroundColor(nameLabelBackground());
    exerciseNameLabel->setCornerRadius(4);
    exerciseNameLabel->setClipsToBounds(true);
    exerciseNameLabel->setTextColor(KVStyle::orangeColor());
    exerciseNameLabel->setText(exercise ? exercise->name.value_or("") : "");
}

void TorsaAddLogViewController::configureSegmentControl() {
    segmentControl->setTintColor(KVStyle::segmentControlTintColor());
    segmentControl->removeAllSegments();
    segmentControl->insertSegment(platform::LocalizedUI("SegControl0", "Image"), 0);
    segmentControl->insertSegment(platform::LocalizedUI("SegControl1", "Muscle"), 1);
    segmentControl->insertSegment(platform::LocalizedUI("SegControl2", "Description"), 2);
    // Segments 0, 1 and 2 are the indices that updateContentViewWithAnimation maps to the picture,
    // muscle and description pages.
    segmentControl->setSelectedSegmentIndex(0);
    // Captured weakly, since the control, which this screen owns, keeps its action.
    segmentControl->addAction(platform::ControlEvent::ValueChanged, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<TorsaAddLogViewController>(weak.lock())) {
            self->valueChangedForSegmentControl();
        }
    });
}

void TorsaAddLogViewController::configureExerciseImageView() {
    if (!exercise) {
        return;
    }
    // A missing image or id falls back to an empty string, and KVExercisePicture decides how that
    // is shown.
    KVExercisePicture::showInImageView(*exersiceImageView, exercise->image.value_or(""),
                                       exercise->exerciseID.value_or(""));
}

void TorsaAddLogViewController::configureMuscleImageView() {
    // The figure frames are set by layoutMuscleFigures at each layout, so autoresizing is turned
    // off here, even when there is no exercise.
    muscleImageView1->setAutoresizingMask(platform::AutoresizingNone);
    muscleImageView2->setAutoresizingMask(platform::AutoresizingNone);
    if (!exercise) {
        return;
    }
    // The front figure marks the primary muscle and the back figure the secondary one; each uses
    // its KVExercisePicture default when the column is empty.
    muscleImageView1->setImage(KVExercisePicture::frontFigure(
        exercise->primary_muscle.value_or(KVExercisePicture::kNoPrimaryMuscle)));
    muscleImageView2->setImage(KVExercisePicture::backFigure(
        exercise->secondary_muscle.value_or(KVExercisePicture::kNoSecondaryMuscle)));
}

void TorsaAddLogViewController::configureDescriptionTextView() {
    descriptionTextView->setBackgroundColor(platform::Color::clear());
    descriptionTextView->setTextColor(KVStyle::cellTextColor());
    descriptionTextView->setText(exercise ? exercise->desc.value_or("") : "");
}

void TorsaAddLogViewController::viewWillLayoutSubviews() {
    const platform::Rect bounds = view()->bounds();
    // For a view 320 wide: width 300, the label at y 10 with height 30, the segments at y 50 with
    // height 29, and the pages from y 89 down to 10 above the bottom.
    const double width = bounds.width() - 2 * kMargin;
    exerciseNameLabel->setFrame(platform::Rect{{kMargin, kMargin}, {width, kNameHeight}});
    segmentControl->setFrame(platform::Rect{{kMargin, 2 * kMargin + kNameHeight}, {width, kSegmentsHeight}});
    const double top = 3 * kMargin + kNameHeight + kSegmentsHeight;
    // The height clamps at zero when the view is shorter than 99 points (top plus the bottom
    // margin).
    const platform::Rect content{{kMargin, top}, {width, std::max(bounds.height() - top - kMargin, 0.0)}};
    for (const auto& part : {contentViewImage, contentViewMuscle, contentViewDescription}) {
        part->setFrame(content);
    }
    // These views fill their page from origin zero, in the page's own coordinates.
    exersiceImageView->setFrame(platform::Rect{{0, 0}, content.size});
    descriptionTextView->setFrame(platform::Rect{{0, 0}, content.size});
    // Runs after the page frames are set, because it reads contentViewMuscle's bounds.
    layoutMuscleFigures();
}

// Each figure takes one half of the muscle view, the front on the left, the back on the right.
void TorsaAddLogViewController::layoutMuscleFigures() {
    const platform::Size size = contentViewMuscle->bounds().size;
    // For a page 301 wide, each figure gets 150.5, and the back figure starts at 150.5.
    const double center = size.width / 2;
    muscleImageView1->setFrame(platform::Rect{{0, 0}, {center, size.height}});
    muscleImageView2->setFrame(platform::Rect{{center, 0}, {size.width - center, size.height}});
}

void TorsaAddLogViewController::updateContentViewWithAnimation(bool animated) {
    const long segment = segmentControl->selectedSegmentIndex();
    // An index outside 0..2, such as -1 for no selection, leaves the pages as they are.
    if (segment < 0 || segment > 2) {
        return;
    }
    // A duration of 0 applies the alphas at once, which is how the first call from viewDidLoad
    // shows a page without fading.
    platform::View::animate(animated ? kAnimatedDuration : 0, [this, segment] {
        contentViewImage->setAlpha(segment == 0 ? 1 : 0);
        contentViewMuscle->setAlpha(segment == 1 ? 1 : 0);
        contentViewDescription->setAlpha(segment == 2 ? 1 : 0);
    });
}

void TorsaAddLogViewController::valueChangedForSegmentControl() {
    updateContentViewWithAnimation(true);
}

void TorsaAddLogViewController::styleDidChangeNotification() {
    // Before loadView the label and the other views do not exist yet; viewDidLoad applies the
    // current style anyway.
    if (!isViewLoaded()) {
        return;
    }
    view()->setBackgroundColor(KVStyle::backgroundColor());
    exerciseNameLabel->setBackgroundColor(nameLabelBackground());
    segmentControl->setTintColor(KVStyle::segmentControlTintColor());
    // Only colours are refreshed; the texts and pictures stay as they were.
    descriptionTextView->setTextColor(KVStyle::cellTextColor());
}
