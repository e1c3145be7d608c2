/*
 * A timer button for the workout timer. configure starts it at -1 (idle), subscribes it to the
 * workout timer's start, change and stop notifications with their WorkoutTimerValue payload, and
 * takes the current value from KVApplicationTimers when there is one. The setters for the start
 * title, the border and the font store their flag or size and restyle the subviews at once.
 */
#include "logging/WorkoutTimerButton.h"

#include <cstdio>

#include "core/KVApplicationTimers.h"
#include "core/KVStyle.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

WorkoutTimerButton::WorkoutTimerButton(platform::Rect frame) : TimerValueButton(frame) {}

std::shared_ptr<WorkoutTimerButton> WorkoutTimerButton::create(platform::Rect frame) {
    auto button = std::make_shared<WorkoutTimerButton>(frame);
    button->configure();
    return button;
}

void WorkoutTimerButton::configure() {
    // With -1 the button starts out idle, so the start title shows until a real value arrives.
    setTimerValue(-1);
    configureButtons({"WorkoutTimerDidStartNotification", "WorkoutTimerDidChangeNotification",
                      "WorkoutTimerDidStopNotification"},
                     "WorkoutTimerValue");
    timerStartButton->setTitle(platform::LocalizedUI("Start", "Start"), platform::ControlStateNormal);
    setFontSize(17);
    // A timer that is already running is shown at once, without waiting for its next notification.
    if (auto timers = KVApplicationTimers::shared()) {
        if (const auto value = timers->workoutTimerValue()) {
            setTimerValue(*value);
        }
    }
    setAllowStartTitle(true);
    setAllowBorder(true);
}

std::string WorkoutTimerButton::stringWithTimerValue(std::int64_t seconds) {
    char text[48];
    // Whole hours are not wrapped: 3725 seconds gives "01:02:05", and 90000 gives "25:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
    return text;
}

std::string WorkoutTimerButton::stringWithElapsedSeconds(std::int64_t seconds) {
    return std::to_string(seconds);
}

void WorkoutTimerButton::setAllowStartTitle(bool allow) {
    allowStartTitle_ = allow;
    // The start title is hidden through its alpha only, so it keeps its place in the layout.
    timerStartButton->setAlpha(allow ? 1 : 0);
}

void WorkoutTimerButton::setAllowBorder(bool allow) {
    allowBorder_ = allow;
    // With the border on, the edge is orange, one point wide, with a corner radius of 4; with it
    // off, there is no visible edge. Clipping stays on in both cases.
    setBorderColor(allow ? KVStyle::orangeColor() : platform::Color::clear());
    setBorderWidth(allow ? 1 : 0);
    setCornerRadius(allow ? 4 : 0);
    setClipsToBounds(true);
}

void WorkoutTimerButton::setFontSize(long size) {
    fontSize_ = size;
    const auto font = KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(double(size), true));
    // The start and stop titles get the same font, scaled with the user's content size setting.
    timerStartButton->titleLabel()->setFont(font);
    timerStopButton->titleLabel()->setFont(font);
}
