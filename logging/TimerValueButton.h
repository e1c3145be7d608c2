#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace platform {
class Button;
}

// A control of two buttons over its whole bounds: one shown while its timer is idle, one showing
// the timer's value while it runs. It follows the timer only through the timer's notifications
// and passes every tap on as its own touch-up-inside actions.
class TimerValueButton : public platform::Control {
public:
    explicit TimerValueButton(platform::Rect frame);
    ~TimerValueButton() override;

    std::int64_t timerValue() const { return timerValue_; }
    void setTimerValue(std::int64_t value);
    void timerStartButtonClick();
    void timerStopButtonClick();
    void layoutSubviews() override;

    // A 1 x 1 point image filled with the colour.
    static platform::Image imageWithColor(platform::Color color);

    std::shared_ptr<platform::Button> timerStartButton;
    std::shared_ptr<platform::Button> timerStopButton;

protected:
    // Makes both buttons and observes the three notifications, whose user information holds the
    // value under the key.
    void configureButtons(const std::vector<std::string>& notificationNames, const std::string& valueKey);
    virtual std::string textForValue(std::int64_t value) const = 0;
    virtual bool showsValue(std::int64_t value) const = 0;

private:
    std::int64_t timerValue_ = 0;
    std::vector<platform::ObservationToken> observations_;
};
