/*
 * Implements the two-button timer control, with textForValue and showsValue left to a subclass.
 * configureButtons builds both buttons and subscribes to the timer notifications. Each
 * notification that carries the value key goes to setTimerValue, which retitles the value button
 * and asks for layout. layoutSubviews then shows exactly one of the two buttons. layoutSubviews
 * uses both buttons without checking them, so configureButtons has to run before the first layout.
 */
#include "logging/TimerValueButton.h"

#include "core/KVStyle.h"
#include "platform/ui/Button.h"

TimerValueButton::TimerValueButton(platform::Rect frame) : platform::Control(frame) {}

TimerValueButton::~TimerValueButton() = default;

platform::Image TimerValueButton::imageWithColor(platform::Color color) {
    // One point is enough because the button stretches it as its highlighted background.
    return KVStyle::imageWithColor(color, platform::Rect::make(0, 0, 1, 1));
}

void TimerValueButton::configureButtons(const std::vector<std::string>& notificationNames,
                                        const std::string& valueKey) {
    setBackgroundColor(platform::Color::clear());
    const auto pressed = imageWithColor(KVStyle::orangeColor());
    // The control must already be owned by a shared_ptr; the weak pointer keeps the button actions
    // and observers from holding the control alive.
    std::weak_ptr<TimerValueButton> weak = std::dynamic_pointer_cast<TimerValueButton>(shared_from_this());
    timerStartButton = platform::Button::create(platform::ButtonType::Custom, bounds());
    timerStopButton = platform::Button::create(platform::ButtonType::Custom, bounds());
    for (const auto& button : {timerStartButton, timerStopButton}) {
        button->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                    platform::AutoresizingFlexibleHeight);
        button->setBackgroundImage(pressed, platform::ControlStateHighlighted);
        button->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
        button->setTitleColor(platform::Color::white(1), platform::ControlStateHighlighted);
        addSubview(button);
    }
    timerStartButton->addAction(platform::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) {
            self->timerStartButtonClick();
        }
    });
    timerStopButton->addAction(platform::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) {
            self->timerStopButtonClick();
        }
    });
    // The button is titled from the current value at once, because no notification may come before
    // it is shown.
    timerStopButton->setTitle(textForValue(timerValue_), platform::ControlStateNormal);
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto& name : notificationNames) {
        observations_.push_back(
            center.addObserver(name, [weak, valueKey](const platform::Notification& note) {
                auto self = weak.lock();
                auto value = note.userInfo.find(valueKey);
                // Notifications without the key, or arriving after the control is gone, are
                // ignored.
                if (self && value != note.userInfo.end()) {
                    self->setTimerValue(value->second.integerValue());
                }
            }));
    }
}

void TimerValueButton::setTimerValue(std::int64_t value) {
    // An unchanged value causes no retitle and no relayout.
    if (value == timerValue_) {
        return;
    }
    timerValue_ = value;
    // This check lets a value be set before configureButtons has made the buttons.
    if (timerStopButton) {
        timerStopButton->setTitle(textForValue(value), platform::ControlStateNormal);
    }
    setNeedsLayout();
}

void TimerValueButton::timerStartButtonClick() {
    // Both buttons send the same event, so a target can tell them apart only by reading
    // timerValue.
    sendActions(platform::ControlEvent::TouchUpInside);
}

void TimerValueButton::timerStopButtonClick() {
    sendActions(platform::ControlEvent::TouchUpInside);
}

void TimerValueButton::layoutSubviews() {
    platform::Control::layoutSubviews();
    // The subclass's showsValue for the current value picks the one visible button.
    const bool running = showsValue(timerValue_);
    timerStartButton->setHidden(running);
    timerStopButton->setHidden(!running);
}
