#pragma once

#include "logging/TimerValueButton.h"

// Shows a timer picture while no rest runs and the remaining rest (01:35) while one runs.
class BreakTimerButton : public TimerValueButton {
public:
    explicit BreakTimerButton(platform::Rect frame);
    static std::shared_ptr<BreakTimerButton> create(platform::Rect frame);
    std::string typeName() const override { return "BreakTimerButton"; }

    static std::string timerStringFromIntegerValue(std::int64_t seconds);

protected:
    std::string textForValue(std::int64_t value) const override { return timerStringFromIntegerValue(value); }
    bool showsValue(std::int64_t value) const override { return value >= 1; }

private:
    void configure();
};
