/*
 * A summary screen of a workout. loadView builds seven stacked labels and three share buttons, and
 * viewDidLoad wires the buttons and fills the labels from the stored fields. Each setter stores
 * its value and updates its label once the labels exist. Every share path renders the view into an
 * image, writes it as a PNG to the documents folder and presents an activity sheet with that
 * image: as a popover on tablets whose major system version is above 7, otherwise from the
 * navigation controller when there is one.
 */
#include "logging/WorkoutSummaryViewController.h"

#include <cstdio>

#include "core/CQScale.h"
#include "core/KVConstants.h"
#include "core/KVStyle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/graphics/Device.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/SocialComposer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ViewRenderer.h"

namespace {

constexpr double kSummaryRowHeight = 30;
constexpr double kButtonHeight = 44;

std::string numberText(std::int64_t value) {
    return std::to_string(value);
}

// "%f" always prints six decimals, so 12.5 calories is shown as "12.500000".
std::string caloriesText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

void WorkoutSummaryViewController::loadView() {
    platform::ViewController::loadView();
    auto root = view();
    double y = 10;
    // The labels are stacked 30 points apart from y = 10, so the seven rows end at y = 220, where
    // the button row below them starts.
    for (auto* label : {&workoutNameLabel, &exercisesLabel, &setsLabel, &repsLabel, &volumeLabel, &timeLabel,
                        &caloriesLabel}) {
        *label = platform::Label::create(platform::Rect::make(15, y, 290, kSummaryRowHeight));
        (*label)->setTextAlignment(platform::TextAlignment::Center);
        root->addSubview(*label);
        y += kSummaryRowHeight;
    }
    double x = 15;
    // The buttons sit 10 points under the last label (y = 230) at x = 15, 115 and 215, each 90
    // wide with a 10-point gap between them.
    for (auto* button : {&shareButtonFacebook, &shareButtonTwitter, &shareButtonMore}) {
        *button = platform::Button::create(platform::ButtonType::System);
        (*button)->setFrame(platform::Rect::make(x, y + 10, 90, kButtonHeight));
        root->addSubview(*button);
        x += 100;
    }
    shareButtonFacebook->setTitle("Facebook", platform::ControlStateNormal);
    shareButtonTwitter->setTitle("Twitter", platform::ControlStateNormal);
    shareButtonMore->setTitle("…", platform::ControlStateNormal);
}

void WorkoutSummaryViewController::viewDidLoad() {
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [](const auto&) {}));
    view()->setBackgroundColor(KVStyle::backgroundColor());
    // The actions hold only a weak pointer, so a button never keeps the controller alive, and a
    // tap that arrives after the controller is gone does nothing.
    std::weak_ptr<WorkoutSummaryViewController> weak = sharedAs<WorkoutSummaryViewController>();
    auto run = [weak](void (WorkoutSummaryViewController::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) {
                (self.get()->*method)();
            }
        };
    };
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, run(&WorkoutSummaryViewController::cancel)));
    shareButtonFacebook->addAction(platform::ControlEvent::TouchUpInside,
                                   run(&WorkoutSummaryViewController::shareOnFacebook));
    shareButtonTwitter->addAction(platform::ControlEvent::TouchUpInside,
                                  run(&WorkoutSummaryViewController::shareOnTwitter));
    shareButtonMore->addAction(platform::ControlEvent::TouchUpInside,
                               run(&WorkoutSummaryViewController::shareMore));
    configureUI();
}

void WorkoutSummaryViewController::configureUI() {
    if (!workoutName.empty()) {
        workoutNameLabel->setText(workoutName);
    }
    // The pairs can appear in any order: each value only decides the text of its own label.
    const std::vector<std::pair<std::int64_t, std::shared_ptr<platform::Label>>> numbers = {
        {amountOfVolume, volumeLabel},
        {amountOfTime, timeLabel},
        {numberOfExersice, exercisesLabel},
        {numberOfSets, setsLabel},
        {numberOfReps, repsLabel}};
    for (const auto& [value, label] : numbers) {
        // Zero or negative values leave their label unchanged, so a missing statistic is not shown
        // as 0.
        if (value > 0) {
            label->setText(numberText(value));
        }
    }
    if (amountOfCalories > 0) {
        caloriesLabel->setText(caloriesText(amountOfCalories));
    }
}

// The name's label is updated on every call, even when the name is unchanged; an empty name is
// shown as well.
void WorkoutSummaryViewController::setWorkoutName(const std::string& name) {
    workoutName = name;
    if (workoutNameLabel) {
        workoutNameLabel->setText(name);
    }
}

namespace {

// The label is set only when the value really changed and the label already exists. Before
// loadView the value is only stored, and configureUI shows it later.
template <typename T>
void storeAndShow(T& stored, T value, const std::shared_ptr<platform::Label>& label,
                  const std::string& text) {
    const bool changed = stored != value;
    stored = value;
    if (changed && label) {
        label->setText(text);
    }
}

}  // namespace

void WorkoutSummaryViewController::setAmountOfVolume(std::int64_t value) {
    storeAndShow(amountOfVolume, value, volumeLabel, numberText(value));
}

void WorkoutSummaryViewController::setAmountOfTime(std::int64_t value) {
    storeAndShow(amountOfTime, value, timeLabel, numberText(value));
}

void WorkoutSummaryViewController::setAmountOfCalories(double value) {
    storeAndShow(amountOfCalories, value, caloriesLabel, caloriesText(value));
}

void WorkoutSummaryViewController::setNumberOfExersice(std::int64_t value) {
    storeAndShow(numberOfExersice, value, exercisesLabel, numberText(value));
}

void WorkoutSummaryViewController::setNumberOfSets(std::int64_t value) {
    storeAndShow(numberOfSets, value, setsLabel, numberText(value));
}

void WorkoutSummaryViewController::setNumberOfReps(std::int64_t value) {
    storeAndShow(numberOfReps, value, repsLabel, numberText(value));
}

void WorkoutSummaryViewController::cancel() {
    dismissViewController(true);
}

std::optional<platform::Image> WorkoutSummaryViewController::createSnapShotImagesFromUIview() {
    const auto bounds = view()->bounds();
    // The button height is scaled by CQScale: with bounds 320 by 480 and a factor of 1, the image
    // is 320 by 436.
    const double height = bounds.height() - shareButtonFacebook->frame().height() * CQScale::factor();
    // If the view has no room left, nothing is rendered or written, and shareMore presents
    // nothing.
    if (height <= 0 || bounds.width() <= 0) {
        return std::nullopt;
    }
    auto image = platform::ViewRenderer::image(*view(), {bounds.width(), height}, 1, false);
    const auto data = image.pngData();
    // The PNG is written on every share, and each write replaces the last file of the same name.
    platform::FileContents::writeDurably(
        platform::FileLocations::documents() / "shareImage.png",
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return image;
}

void WorkoutSummaryViewController::shareOnFacebook() {
    // When the service is available, this opens the same activity sheet as shareMore; otherwise
    // the tap does nothing.
    if (platform::SocialComposer::isAvailableForServiceType(platform::SocialComposer::serviceTypeFacebook)) {
        shareMore();
    }
}

void WorkoutSummaryViewController::shareOnTwitter() {
    if (platform::SocialComposer::isAvailableForServiceType(platform::SocialComposer::serviceTypeTwitter)) {
        shareMore();
    }
}

void WorkoutSummaryViewController::shareMore() {
    const auto image = createSnapShotImagesFromUIview();
    if (!image) {
        return;
    }
    present(platform::ActivityViewController::create({platform::ActivityItem::withImage(*image)}));
}

void WorkoutSummaryViewController::present(const std::shared_ptr<platform::ViewController>& controller) {
    const auto& device = platform::Device::current();
    // On a tablet the sheet has to be a popover anchored to the view, here at a 10-point-wide
    // rectangle at its top-left corner.
    if (device.isTablet() && device.systemMajorVersion() > 7) {
        controller->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = controller->popoverPresentationController();
        popover->setSourceView(view());
        popover->setSourceRect(platform::Rect::make(0, 0, 10, 0));
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionAny);
        presentViewController(controller, true);
        return;
    }
    // The navigation controller is used as presenter when there is one; without it, this
    // controller presents the sheet itself.
    auto presenter = navigationController()
                         ? std::static_pointer_cast<platform::ViewController>(navigationController())
                         : sharedAs<platform::ViewController>();
    presenter->presentViewController(controller, true);
}
