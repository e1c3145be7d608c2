/*
 * Shows text messages one at a time in a bar at the top of the key window. show finds the window's
 * bar or creates one just above the window's top edge, then queues the message. enqueue merges
 * repeats: a repeat of the shown text extends its time, and a repeat of a waiting text keeps the
 * longer duration. showNext styles the bar and brings it down, hideAfter schedules the hide, and
 * hideCurrent animates the bar away, after which didHide shows the next message or removes the
 * bar. Styles live in one map shared by every bar.
 */
#include "platform/components/StatusBarMessage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Room between a text of several lines and the bar's edges.
constexpr double kTextInset = 2;
constexpr double kUnboundedHeight = 100000;

std::map<std::string, StatusBarStyle>& registeredStyles() {
    static std::map<std::string, StatusBarStyle> styles;
    return styles;
}

const char* animationName(StatusBarAnimation animation) {
    switch (animation) {
        case StatusBarAnimation::None:
            return "none";
        case StatusBarAnimation::Move:
            return "move";
        case StatusBarAnimation::Bounce:
            return "bounce";
        case StatusBarAnimation::Fade:
            break;
    }
    return "fade";
}

}  // namespace

StatusBarMessage::StatusBarMessage(Rect frame) : View(frame), label_(Label::create()) {
    setUserInteractionEnabled(false);
    setAutoresizingMask(AutoresizingFlexibleWidth);
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrapping);
}

void StatusBarMessage::registerStyle(const std::string& name, StatusBarStyle style) {
    assertMainThread();
    registeredStyles()[name] = style;
}

StatusBarStyle StatusBarMessage::style(const std::string& name) {
    auto found = registeredStyles().find(name);
    // An unknown name gives a default-constructed style.
    return found == registeredStyles().end() ? StatusBarStyle{} : found->second;
}

void StatusBarMessage::show(const std::string& text, const std::string& styleName, double duration) {
    assertMainThread();
    auto window = Window::keyWindow();
    if (!window) {
        return;
    }
    auto bar = barOf(*window);
    if (!bar) {
        // A new bar starts one status-bar height above the window, out of sight; showNext moves it
        // to y 0.
        bar = std::make_shared<StatusBarMessage>(
            Rect::make(0, -Window::statusBarHeight, window->bounds().width(), Window::statusBarHeight));
        window->addSubview(bar);
    }
    bar->enqueue(Message{text, style(styleName), duration});
}

std::shared_ptr<StatusBarMessage> StatusBarMessage::barOf(const Window& window) {
    for (const auto& subview : window.subviews()) {
        if (auto bar = std::dynamic_pointer_cast<StatusBarMessage>(subview)) {
            return bar;
        }
    }
    return nullptr;
}

std::string StatusBarMessage::text() const {
    return current_ ? current_->text : std::string();
}

void StatusBarMessage::enqueue(Message message) {
    // A repeat of the shown text only restarts its timing. Once the bar is leaving, the same text
    // is queued again instead.
    if (current_ && !leaving_ && current_->text == message.text) {
        hideAfter(message.duration);
        return;
    }
    if (auto* same = waiting(message.text)) {
        // A waiting duplicate is not added twice; it keeps the longer of the two durations.
        same->duration = std::max(same->duration, message.duration);
        return;
    }
    queue_.push_back(std::move(message));
    if (!current_) {
        showNext();
    }
}

StatusBarMessage::Message* StatusBarMessage::waiting(const std::string& text) {
    auto found = std::find_if(queue_.begin(), queue_.end(),
                              [&text](const Message& message) { return message.text == text; });
    return found == queue_.end() ? nullptr : &*found;
}

// As tall as the status bar, or taller where the text needs more lines to show whole.
Rect StatusBarMessage::shownFrame() const {
    auto parent = superview();
    const double width = parent ? parent->bounds().width() : frame().width();
    const double textHeight = label_->sizeThatFits(Size{width - 2 * kTextInset, kUnboundedHeight}).height;
    // The text height is rounded up and padded on both sides, so 31.2 points of text give 36,
    // unless the status bar is taller.
    return Rect::make(0, 0, width, std::max(Window::statusBarHeight, std::ceil(textHeight) + 2 * kTextInset));
}

void StatusBarMessage::showNext() {
    current_ = std::move(queue_.front());
    queue_.pop_front();
    leaving_ = false;
    const StatusBarStyle& look = current_->style;
    setBackgroundColor(look.barColor);
    label_->setText(current_->text);
    label_->setTextColor(look.textColor);
    label_->setFont(look.font);
    if (auto parent = superview()) {
        // Brought to the front so views added since then lie beneath it.
        parent->bringSubviewToFront(shared_from_this());
    }
    setHidden(false);
    setAlpha(1);
    setFrame(shownFrame());
    setNeedsLayout();
    // Clearing the due time makes the new message's time start fresh rather than extend the
    // previous one's.
    hideDue_.reset();
    tellingDuration_ = 0;
    hideAfter(current_->duration);
}

// The message's time counts from the end of the work that told it (which may still wait for the
// database a while), when the screen can draw it, not from before.
void StatusBarMessage::hideAfter(double duration) {
    // Each call takes a new number. Callbacks from earlier calls see a different number and
    // return, so only the latest scheduling hides the bar.
    const auto telling = ++telling_;
    // Several tellings in one task keep the longest: durations of 2 and 4 wait 4 seconds.
    tellingDuration_ = std::max(tellingDuration_, duration);
    RunLoop::main().whenCurrentTaskEnds([weak = weak_from_this(), telling] {
        auto self = std::static_pointer_cast<StatusBarMessage>(weak.lock());
        if (!self || self->telling_ != telling) {
            return;
        }
        const Date now = Clock::now();
        // A repeat can only push the hide later. With 3 seconds left, a repeat of 1 second keeps
        // the old time, while one of 5 seconds moves it to 5.
        const Date due = std::max(now.addingSeconds(self->tellingDuration_), self->hideDue_.value_or(now));
        self->hideDue_ = due;
        self->tellingDuration_ = 0;
        RunLoop::main().postDelayed(due.secondsSince(now), [weak, telling] {
            auto shown = std::static_pointer_cast<StatusBarMessage>(weak.lock());
            if (shown && shown->telling_ == telling) {
                shown->hideCurrent();
            }
        });
    });
}

void StatusBarMessage::hideCurrent() {
    // While leaving, enqueue no longer extends this message, so the same text is queued to show
    // again.
    leaving_ = true;
    auto weak = weak_from_this();
    View::animate(
        animationDuration,
        [this] {
            // Move and Bounce both slide the bar up by its own height, so a bar taller than the
            // status bar still leaves the screen.
            switch (current_->style.animation) {
                case StatusBarAnimation::Move:
                case StatusBarAnimation::Bounce:
                    setFrame(Rect{Point{0, -frame().height()}, frame().size});
                    break;
                case StatusBarAnimation::Fade:
                    setAlpha(0);
                    break;
                case StatusBarAnimation::None:
                    setHidden(true);
                    break;
            }
        },
        [weak](bool) {
            if (auto self = std::static_pointer_cast<StatusBarMessage>(weak.lock())) {
                self->didHide();
            }
        });
}

void StatusBarMessage::didHide() {
    current_.reset();
    if (queue_.empty()) {
        // With nothing waiting, the bar leaves the window, and the next show creates a new bar.
        removeFromSuperview();
        return;
    }
    showNext();
}

void StatusBarMessage::layoutSubviews() {
    // The label is added on the first layout rather than in the constructor.
    if (label_->superview().get() != this) {
        addSubview(label_);
    }
    label_->setFrame(Rect::make(kTextInset, 0, bounds().width() - 2 * kTextInset, bounds().height()));
}

void StatusBarMessage::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    // Animation and duration are recorded only while a message is shown.
    if (current_) {
        node["animation"] = animationName(current_->style.animation);
        node["animationDuration"] = animationDuration;
        node["duration"] = current_->duration;
    }
}

}  // namespace platform
