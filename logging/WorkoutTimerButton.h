/*
 * Fits TimerValueButton to the workout timer: values are written as hours, minutes and seconds,
 * and only values of zero or more count as shown.
 */
#pragma once

#include "logging/TimerValueButton.h"

// Shows "Start" while the workout timer is idle and the running time (01:02:05) while it runs.
class WorkoutTimerButton : public TimerValueButton {
public:
    explicit WorkoutTimerButton(platform::Rect frame);
    static std::shared_ptr<WorkoutTimerButton> create(platform::Rect frame);
    std::string typeName() const override { return "WorkoutTimerButton"; }

    static std::string stringWithTimerValue(std::int64_t seconds);
    static std::string stringWithElapsedSeconds(std::int64_t seconds);

    bool allowStartTitle() const { return allowStartTitle_; }
    void setAllowStartTitle(bool allow);
    bool allowBorder() const { return allowBorder_; }
    void setAllowBorder(bool allow);
    long fontSize() const { return fontSize_; }
    void setFontSize(long size);

protected:
    // Negative input would give a broken text, for example -1 gives "00:00:-1", which showsValue
    // keeps from being shown.
    std::string textForValue(std::int64_t value) const override { return stringWithTimerValue(value); }
    // The idle value -1 fails this test, so the button shows its start state.
    bool showsValue(std::int64_t value) const override { return value >= 0; }

private:
    void configure();

    bool allowStartTitle_ = true;
    bool allowBorder_ = true;
    long fontSize_ = 17;
};
