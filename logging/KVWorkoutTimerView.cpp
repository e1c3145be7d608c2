/*
 * Builds and lays out the workout timer bar: a one-point line along the top, a centered Start
 * button, a Stop button at the left and a timer readout at the right that ignores touches. create
 * constructs the view and then runs configure, which must come after construction because the
 * button actions and the style observer capture a weak pointer obtained from shared_from_this.
 * setLayoutType picks which controls are visible by fading and shrinking them rather than removing
 * them. Start and Stop taps are forwarded to the delegate while it still exists.
 */
#include "logging/KVWorkoutTimerView.h"

#include "core/CQScale.h"
#include "core/KVStyle.h"
#include "logging/WorkoutTimerButton.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/Button.h"

namespace {

// Scale of a hidden control, so showing one grows it from a tenth of its size to full size while
// it fades in.
constexpr double kShrunk = 0.1;
constexpr double kStopLeading = 16;
constexpr double kTimeTrailing = 12;

// Visibility is carried by alpha and transform together; a hidden control stays in the view tree
// and keeps the frame layoutSubviews gives it.
void showControl(platform::View& view, bool shown) {
    view.setAlpha(shown ? 1 : 0);
    view.setTransform(shown ? platform::AffineTransform::identity()
                            : platform::AffineTransform::scale(kShrunk, kShrunk));
}

}  // namespace

KVWorkoutTimerView::KVWorkoutTimerView(platform::Rect frame) : platform::View(frame) {}

std::shared_ptr<KVWorkoutTimerView> KVWorkoutTimerView::create(platform::Rect frame) {
    auto bar = std::make_shared<KVWorkoutTimerView>(frame);
    // configure runs here and not in the constructor because it calls shared_from_this, which
    // needs an owning shared_ptr to exist already.
    bar->configure();
    return bar;
}

std::shared_ptr<platform::Button> KVWorkoutTimerView::makeButton(const char* image, const char* titleKey,
                                                                 void (KVWorkoutTimerView::*tap)()) {
    auto button = platform::Button::create(platform::ButtonType::Custom);
    // The action holds only a weak pointer, so the button the bar owns does not keep the bar alive
    // through its stored closure.
    std::weak_ptr<KVWorkoutTimerView> weak =
        std::dynamic_pointer_cast<KVWorkoutTimerView>(shared_from_this());
    // tap is a member function pointer, so the same helper wires both Start and Stop to their
    // handlers.
    button->addAction(platform::ControlEvent::TouchUpInside, [weak, tap] {
        if (auto self = weak.lock()) {
            (self.get()->*tap)();
        }
    });
    // Every button starts invisible; only setLayoutType with type 0 or 1 makes one visible.
    button->setAlpha(0);
    button->setImage(platform::Image::named(image), platform::ControlStateNormal);
    button->setTitle(platform::LocalizedUI(titleKey, titleKey), platform::ControlStateNormal);
    button->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
    button->setContentEdgeInsets({0, 0, 0, 8});
    // The title moves 8 points right, away from the image, and the 8-point right content inset
    // gives the moved title room in the size the button reports.
    button->setTitleEdgeInsets({0, 8, 0, -8});
    addSubview(button);
    return button;
}

void KVWorkoutTimerView::configure() {
    setClipsToBounds(true);
    std::weak_ptr<KVWorkoutTimerView> weak =
        std::dynamic_pointer_cast<KVWorkoutTimerView>(shared_from_this());
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        }));
    lineView = platform::View::create();
    addSubview(lineView);
    startButton = makeButton("timer_play_normal", "Start", &KVWorkoutTimerView::didTapStartButton);
    stopButton = makeButton("timer_stop_normal", "Stop", &KVWorkoutTimerView::didTapStopButton);
    const double factor = CQScale::factor();
    // The readout's size is fixed here and kept by layoutSubviews; with a factor of 2 it is 160 by
    // 60 points.
    workoutTimerButton = WorkoutTimerButton::create(platform::Rect::make(0, 0, 80 * factor, 30 * factor));
    workoutTimerButton->setAllowStartTitle(false);
    workoutTimerButton->setAllowBorder(false);
    workoutTimerButton->setFontSize(15);
    // Touches pass through the readout, so it works only as a display.
    workoutTimerButton->setUserInteractionEnabled(false);
    workoutTimerButton->setAlpha(0);
    addSubview(workoutTimerButton);
    // Applies the current colors once; later changes arrive through the observer above.
    styleDidChangeNotification();
}

void KVWorkoutTimerView::styleDidChangeNotification() {
    setBackgroundColor(KVStyle::navigationBarBackgroundColor());
    lineView->setBackgroundColor(KVStyle::workoutListBottomViewLineColor());
}

void KVWorkoutTimerView::layoutSubviews() {
    platform::View::layoutSubviews();
    const auto size = bounds().size;
    lineView->setFrame(platform::Rect::make(0, 0, size.width, 1));
    const auto startSize = startButton->sizeThatFits(size);
    startButton->setFrame(platform::Rect::make((size.width - startSize.width) / 2,
                                               (size.height - startSize.height) / 2, startSize.width,
                                               startSize.height));
    const auto stopSize = stopButton->sizeThatFits(size);
    stopButton->setFrame(platform::Rect::make(kStopLeading, (size.height - stopSize.height) / 2,
                                              stopSize.width, stopSize.height));
    // Reuses the readout's current size rather than asking it for a fitting size, so it keeps the
    // scaled size set in configure.
    const auto timeSize = workoutTimerButton->frame().size;
    // Right-aligned with a 12-point margin; on a 320-point-wide bar with an 80-point readout, x is
    // 320 - 12 - 80 = 228.
    workoutTimerButton->setFrame(platform::Rect::make(size.width - kTimeTrailing - timeSize.width,
                                                      (size.height - timeSize.height) / 2, timeSize.width,
                                                      timeSize.height));
}

platform::Rect KVWorkoutTimerView::stopButtonFrame() const {
    return stopButton->frame();
}

void KVWorkoutTimerView::setLayoutType(long type) {
    setLayoutType(type, false);
}

void KVWorkoutTimerView::setLayoutType(long type, bool animated) {
    // The type is stored even when it is neither 0 nor 1; such values leave every control as it
    // was.
    layoutType_ = type;
    if (type != 0 && type != 1) {
        return;
    }
    // Type 1 shows Stop and the readout and hides Start; type 0 does the reverse.
    const bool running = type == 1;
    auto apply = [this, running] {
        showControl(*startButton, !running);
        showControl(*stopButton, running);
        showControl(*workoutTimerButton, running);
    };
    if (animated) {
        // Fades and scales all three controls together over kAnimationDuration, 0.2 seconds.
        platform::View::animate(kAnimationDuration, apply);
    } else {
        apply();
    }
}

void KVWorkoutTimerView::didTapStartButton() {
    // The delegate is held weakly; once it is gone the tap does nothing.
    if (auto target = delegate.lock()) {
        target->didTapStartButtonInWorkoutTimerView(*this);
    }
}

void KVWorkoutTimerView::didTapStopButton() {
    if (auto target = delegate.lock()) {
        target->didTapStopButtonInWorkoutTimerView(*this);
    }
}
