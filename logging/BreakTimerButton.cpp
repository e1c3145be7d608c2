/*
 * Fits the timer value button to the rest timer: an orange rounded border, timer images on the
 * start button, and a subscription to the three BreakTimer notifications whose BreakTimerValue
 * carries the seconds shown. create runs configure after construction.
 */
#include "logging/BreakTimerButton.h"

#include <cstdio>

#include "core/KVStyle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

BreakTimerButton::BreakTimerButton(platform::Rect frame) : TimerValueButton(frame) {}

std::shared_ptr<BreakTimerButton> BreakTimerButton::create(platform::Rect frame) {
    auto button = std::make_shared<BreakTimerButton>(frame);
    button->configure();
    return button;
}

void BreakTimerButton::configure() {
    setBorderColor(KVStyle::orangeColor());
    setBorderWidth(1);
    setCornerRadius(4);
    setClipsToBounds(true);
    configureButtons({"BreakTimerDidStartNotification", "BreakTimerDidChangeNotification",
                      "BreakTimerDidStopNotification"},
                     "BreakTimerValue");
    timerStartButton->setImage(platform::Image::named("timer-orange"), platform::ControlStateNormal);
    timerStartButton->setImage(platform::Image::named("timer-white"), platform::ControlStateHighlighted);
    timerStopButton->titleLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(17, true)));
}

std::string BreakTimerButton::timerStringFromIntegerValue(std::int64_t seconds) {
    // Shows minutes and seconds with two digits each and drops whole hours, so 3725 s shows 02:05.
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>((seconds / 60) % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}
