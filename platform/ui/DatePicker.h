#pragma once

#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Control.h"

namespace platform {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Picks a date (or a count-down duration) between an optional minimum and maximum; the wheels
// show it in the picker's time zone.
class DatePicker : public Control {
public:
    explicit DatePicker(Rect frame = {});
    static std::shared_ptr<DatePicker> create(Rect frame = {});
    std::string typeName() const override { return "DatePicker"; }

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
    Date date() const { return date_; }
    // Clamped to the minimum and maximum.
    void setDate(Date date, bool animated = false);
    const std::optional<Date>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<Date> date);
    const std::optional<Date>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<Date> date);
    // Unset: the local zone.
    TimeZone timeZone() const;
    void setTimeZone(std::optional<TimeZone> zone) { timeZone_ = std::move(zone); }
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes) { minuteInterval_ = minutes; }
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds) { countDownDuration_ = seconds; }
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) { textColor_ = color; }

    // The user turns the wheels to the date; ValueChanged follows.
    bool userSetDate(Date date);
    // The user turns one wheel to a row; the date (or duration) follows it, then ValueChanged.
    bool userSelectRow(long row, long component);
    void snapshot(nlohmann::json& node) override;

private:
    nlohmann::json snapshotWheels() const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    Date date_;
    std::optional<Date> minimumDate_;
    std::optional<Date> maximumDate_;
    std::optional<TimeZone> timeZone_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;
    std::optional<Color> textColor_;
};

}  // namespace platform
