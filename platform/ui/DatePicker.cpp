#include "platform/ui/DatePicker.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

const char* modeName(DatePickerMode mode) {
    switch (mode) {
        case DatePickerMode::Time:
            return "time";
        case DatePickerMode::Date:
            return "date";
        case DatePickerMode::DateAndTime:
            return "dateAndTime";
        case DatePickerMode::CountDownTimer:
            break;
    }
    return "countDownTimer";
}

}  // namespace

DatePicker::DatePicker(Rect frame) : Control(frame), date_(Clock::now()) {}

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) {
    return std::make_shared<DatePicker>(frame);
}

void DatePicker::setDate(Date date, bool) {
    if (minimumDate_ && date < *minimumDate_) {
        date = *minimumDate_;
    }
    if (maximumDate_ && date > *maximumDate_) {
        date = *maximumDate_;
    }
    date_ = date;
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
    minimumDate_ = date;
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
    maximumDate_ = date;
    setDate(date_);
}

TimeZone DatePicker::timeZone() const {
    return timeZone_ ? *timeZone_ : TimeZone::local();
}

bool DatePicker::userSetDate(Date date) {
    if (!isEnabled()) {
        return false;
    }
    setDate(date);
    sendActions(ControlEvent::ValueChanged);
    return true;
}

void DatePicker::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    TimeZone zone = timeZone();
    node["mode"] = modeName(mode_);
    node["date"] = date_.secondsSince1970;
    node["timeZone"] = zone.name().empty() ? "GMT" : zone.name();
    node["secondsFromGMT"] = zone.secondsFromGMT(date_);
    if (minimumDate_) {
        node["minimumDate"] = minimumDate_->secondsSince1970;
    }
    if (maximumDate_) {
        node["maximumDate"] = maximumDate_->secondsSince1970;
    }
    node["minuteInterval"] = minuteInterval_;
    if (mode_ == DatePickerMode::CountDownTimer) {
        node["countDownDuration"] = countDownDuration_;
    }
    if (textColor_) {
        node["textColor"] = SnapshotFormat::color(*textColor_);
    }
}

}  // namespace platform
