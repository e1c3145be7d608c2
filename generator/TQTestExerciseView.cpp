/*
 * Each page handles one test exercise, chosen by the tag set in create. Push-ups read a typed
 * count. Wall sit and plank run a clock: startTiming starts a one-second repeating timer that
 * calls tick, and a later press ends it through finish. finish writes the result under the
 * exercise's defaults key and only then tells the delegate. A failed write keeps the value in
 * unsavedResult_ so the next press retries it. The instructions stay transparent until a
 * "reloadExercise" notification fades them in and unhides the continue button.
 */
#include "generator/TQTestExerciseView.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/KVDefaults.h"
#include "core/KVExercisePicture.h"
#include "core/KVStyle.h"
#include "core/SettingsChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace {

constexpr double kRevealDuration = 0.5;
constexpr double kFieldHeight = 44;
constexpr double kTimeHeight = 60;
constexpr const char* kPlankSignal = "plank-signal.m4a";
constexpr double kPictureGap = 8;
// The built-in push-up exercise: its picture name and its id.
constexpr const char* kPushUpPicture = "Push-Ups";
constexpr const char* kPushUpID = "100093";

// The switch covers every enumerator; the final empty return is reached only for a value outside
// them.
std::string instructions(TQTestExerciseView::Exercise exercise) {
    switch (exercise) {
        case TQTestExerciseView::PushUps:
            return platform::LocalizedUI(
                "TQPushUpInstructions",
                "Hands under your shoulders, body straight from head to heels. Lower your "
                "chest almost to the floor and push back up. Count every full push-up.");
        case TQTestExerciseView::WallSit:
            return platform::LocalizedUI(
                "TQWallSitInstructions",
                "Lean your back against a wall and slide down until your knees are bent at a "
                "right angle. Hold the position as long as you can.");
        case TQTestExerciseView::Plank:
            return platform::LocalizedUI(
                "TQPlankInstructions",
                "Rest on your forearms and toes, body straight. Lift one leg and hold; change "
                "the leg at every signal. Hold as long as you can.");
    }
    return "";
}

// Minutes are not capped: 75 seconds gives "1:15", 9 gives "0:09", and 3600 gives "60:00".
std::string clockText(long seconds) {
    const long minutes = seconds / 60;
    const long rest = seconds % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// The count typed, 0 when it is no whole number.
long typedCount(const std::string& text) {
    long count = 0;
    // from_chars stops at the first non-digit, so "12abc" gives 12. An empty field, a leading plus
    // or a value beyond long fails. A minus sign parses, but the count > 0 test turns negatives
    // and zero into 0.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    return result.ec == std::errc() && count > 0 ? count : 0;
}

}  // namespace

std::shared_ptr<TQTestExerciseView> TQTestExerciseView::create(platform::Rect frame, Exercise exercise) {
    auto view = std::make_shared<TQTestExerciseView>(frame);
    // The exercise is kept as the view's tag, and resultKey, continuePressed and tick read it back
    // from there.
    view->setTag(exercise);
    view->buildPage();
    view->exerciseDescriptionTextView = platform::TextView::create();
    view->exerciseDescriptionTextView->setEditable(false);
    view->exerciseDescriptionTextView->setText(instructions(exercise));
    view->exerciseDescriptionTextView->setFont(KVStyle::regularFontWithSize(15, false));
    view->exerciseDescriptionTextView->setTextColor(KVStyle::cellTextColor());
    view->exerciseDescriptionTextView->setBackgroundColor(platform::Color::clear());
    // Alpha 0 keeps the instructions invisible until reloadExercise animates them to 1.
    view->exerciseDescriptionTextView->setAlpha(0);
    view->addSubview(view->exerciseDescriptionTextView);
    // The picture view exists only for push-ups, and only when frames are found for the picture
    // name, so layout must cope with it being null.
    if (exercise == PushUps && !KVExercisePicture::frames(kPushUpPicture).empty()) {
        view->exerciseImageView = platform::ImageView::create();
        view->exerciseImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
        KVExercisePicture::showInImageView(*view->exerciseImageView, kPushUpPicture, kPushUpID);
        view->addSubview(view->exerciseImageView);
    }
    // Exactly one of resultField and timeLabel is created here; layoutContent uses whichever is
    // non-null.
    if (exercise == PushUps) {
        view->resultField = platform::TextField::create();
        view->resultField->traits().keyboardType = platform::KeyboardType::NumberPad;
        view->resultField->setPlaceholder(platform::LocalizedUI("TQPushUpCount", "Push-ups done"));
        view->resultField->setTextAlignment(platform::TextAlignment::Center);
        view->addSubview(view->resultField);
    } else {
        view->timeLabel = platform::Label::create();
        view->timeLabel->setText(clockText(0));
        view->timeLabel->setFont(KVStyle::boldFontWithSize(40, false));
        view->timeLabel->setTextColor(KVStyle::orangeColor());
        view->timeLabel->setTextAlignment(platform::TextAlignment::Center);
        view->addSubview(view->timeLabel);
    }
    // The observer captures only a weak pointer, so the notification block does not keep the page
    // alive. The returned token is kept in reloadObservation_.
    std::weak_ptr<platform::View> weak = view;
    view->reloadObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        "reloadExercise", [weak](const platform::Notification&) {
            if (auto self = std::dynamic_pointer_cast<TQTestExerciseView>(weak.lock())) {
                self->reloadExercise();
            }
        });
    return view;
}

TQTestExerciseView::~TQTestExerciseView() {
    // Invalidates a timer that is still repeating when the page is destroyed.
    if (timer_) {
        timer_->invalidate();
    }
}

void TQTestExerciseView::reloadExercise() {
    auto text = exerciseDescriptionTextView;
    platform::View::animate(kRevealDuration, [text] { text->setAlpha(1); });
    // The continue button is unhidden here for every exercise, not just the timed ones.
    buttonContinue->setHidden(false);
}

long TQTestExerciseView::elapsedSeconds() const {
    // The cast truncates, so 14.9 seconds reads as 14.
    return startDate_ ? static_cast<long>(platform::Clock::now().secondsSince(*startDate_)) : 0;
}

const char* TQTestExerciseView::resultKey() const {
    switch (tag()) {
        case WallSit:
            return "kTestWallSit";
        case Plank:
            return "kTestPlank";
        default:
            // Push-ups, and any tag outside the enum, use "kTestPushUp".
            return "kTestPushUp";
    }
}

void TQTestExerciseView::continuePressed() {
    // The order matters. Push-ups always save the typed count. A timed exercise first retries an
    // unsaved result, then stops a running clock, and otherwise starts one.
    if (tag() == PushUps) {
        finish(typedCount(resultField->text()));
    } else if (unsavedResult_) {
        finish(*unsavedResult_);
    } else if (isTiming()) {
        finish(elapsedSeconds());
    } else {
        startTiming();
    }
}

void TQTestExerciseView::startTiming() {
    // Resetting lastSignal_ makes the plank's first signal come at 15 seconds.
    startDate_ = platform::Clock::now();
    lastSignal_ = 0;
    showButtonTitle();
    // The timer holds only a weak pointer, so ticks after the view is gone do nothing.
    std::weak_ptr<platform::View> weak = weak_from_this();
    timer_ = platform::RunLoop::main().scheduleTimer(1, true, [weak] {
        if (auto self = std::dynamic_pointer_cast<TQTestExerciseView>(weak.lock())) {
            self->tick();
        }
    });
}

void TQTestExerciseView::tick() {
    const long seconds = elapsedSeconds();
    timeLabel->setText(clockText(seconds));
    // At 31 seconds, 31 / 15 = 2 is greater than lastSignal_ 1, so one sound plays and lastSignal_
    // becomes 2. Later ticks up to 44 seconds play nothing.
    const long signals = seconds / static_cast<long>(kPlankSignalInterval);
    if (tag() == Plank && signals > lastSignal_) {
        lastSignal_ = signals;
        // A missing sound resource only skips that signal; the count still advances.
        if (const auto sound = platform::SystemSound::createSystemSoundForResource(kPlankSignal)) {
            platform::SystemSound::playSystemSound(*sound);
        }
    }
}

void TQTestExerciseView::finish(long result) {
    // Stopping the timer first leaves the label showing the last tick's time.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // Clearing the start date ends isTiming before the save, so after a failed save
    // showButtonTitle offers Enter, not Stop.
    startDate_.reset();
    unsavedResult_.reset();
    // On a failed write the result is kept for the next press. The delegate is told only after a
    // successful write.
    if (!SettingsChange::save(KVDefaults::group(), resultKey(), result)) {
        unsavedResult_ = result;
        showButtonTitle();
        return;
    }
    if (auto listener = delegate.lock()) {
        listener->testExerciseViewDidSelectNext(*this);
    }
}

// What a press does next: stop the clock, enter the time it could not write, or start anew.
void TQTestExerciseView::showButtonTitle() {
    std::string title;
    if (isTiming()) {
        title = platform::LocalizedUI("Stop", "Stop");
    } else if (unsavedResult_) {
        title = platform::LocalizedUI("Enter", "Enter");
    } else {
        title = platform::LocalizedUI("Start", "Start");
    }
    buttonContinue->setTitle(title, platform::ControlStateNormal);
}

void TQTestExerciseView::layoutContent() {
    if (!exerciseDescriptionTextView) {
        return;
    }
    const auto content = contentFrame();
    // create builds exactly one of the two, so this picks the control that exists.
    auto control = resultField ? std::static_pointer_cast<platform::View>(resultField)
                               : std::static_pointer_cast<platform::View>(timeLabel);
    const double controlHeight = resultField ? kFieldHeight : kTimeHeight;
    const double room = std::max(0.0, content.height() - controlHeight);
    // Without a picture, the instructions fill all the room above the control. With one, they take
    // their measured height, capped at that room.
    const double textHeight = exerciseImageView ? std::min(room, instructionsHeight(content.width())) : room;
    exerciseDescriptionTextView->setFrame(
        platform::Rect::make(content.origin.x, content.origin.y, content.width(), textHeight));
    if (exerciseImageView) {
        // The picture is a square limited by the width and by the space left under the text, with
        // an 8-point gap above and below. With room 400, text 150 and width 320, the side is
        // min(320, 400 − 150 − 16) = 234.
        const double side = std::max(0.0, std::min(content.width(), room - textHeight - 2 * kPictureGap));
        exerciseImageView->setFrame(platform::Rect::make(content.origin.x + (content.width() - side) / 2,
                                                         content.origin.y + textHeight + kPictureGap, side,
                                                         side));
    }
    // The control is pinned to the content's bottom edge.
    control->setFrame(platform::Rect::make(content.origin.x, content.maxY() - controlHeight, content.width(),
                                           controlHeight));
}

double TQTestExerciseView::instructionsHeight(double width) const {
    const auto& inset = platform::TextView::textContainerInset;
    // The container inset is taken off the width before measuring and added back to the height.
    // ceil rounds a fractional text height up to a whole point.
    const double textWidth = std::max(0.0, width - inset.left - inset.right);
    const auto size = platform::TextMeasurer::sizeOfText(exerciseDescriptionTextView->text(),
                                                         exerciseDescriptionTextView->font(), textWidth);
    return std::ceil(size.height) + inset.top + inset.bottom;
}
