/*
 * Stores the picked date, clamped to optional bounds, along with mode, zone, minute step and
 * count-down duration, and builds wheels from that state when the user turns one or a snapshot is
 * taken. User changes go through setDate or the duration setter and then send ValueChanged; the
 * programmatic setters send nothing.
 */
#include "platform/ui/DatePicker.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/ui/DatePickerWheels.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// CountDownTimer leaves the switch and takes the name after it.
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

// Starts at the current time.
DatePicker::DatePicker(Rect frame) : Control(frame), date_(Clock::now()) {}

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) {
    return std::make_shared<DatePicker>(frame);
}

void DatePicker::setDate(Date date, bool) {
    // The minimum is applied before the maximum, so with a minimum later than the maximum the
    // result is the maximum.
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
    // Re-clamps the present date against the new bound.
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

bool DatePicker::userSelectRow(long row, long component) {
    const DatePickerWheels wheels(*this);
    // A fresh wheel set for the present mode and date checks the component and row, so an
    // out-of-range pick or a disabled picker returns false and sends nothing.
    if (!isEnabled() || component < 0 || component >= long(wheels.wheels().size()) || row < 0 ||
        row >= long(wheels.wheels()[std::size_t(component)].titles.size())) {
        return false;
    }
    if (mode_ == DatePickerMode::CountDownTimer) {
        // Count-down mode changes the duration; every other mode changes the date, which setDate
        // then clamps.
        setCountDownDuration(wheels.durationTurning(std::size_t(component), row));
    } else {
        setDate(wheels.dateTurning(std::size_t(component), row));
    }
    sendActions(ControlEvent::ValueChanged);
    return true;
}

nlohmann::json DatePicker::snapshotWheels() const {
    nlohmann::json components = nlohmann::json::array();
    const DatePickerWheels wheels(*this);
    for (const auto& wheel : wheels.wheels()) {
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t row = 0; row < wheel.titles.size(); ++row) {
            rows.push_back({{"row", row}, {"title", wheel.titles[row]}});
        }
        components.push_back({{"numberOfRows", wheel.titles.size()},
                              {"selectedRow", wheel.selectedRow},
                              {"rows", std::move(rows)}});
    }
    return components;
}

void DatePicker::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    TimeZone zone = timeZone();
    node["mode"] = modeName(mode_);
    node["date"] = date_.secondsSince1970;
    // A zone with an empty name is written as GMT.
    node["timeZone"] = zone.name().empty() ? "GMT" : zone.name();
    node["secondsFromGMT"] = zone.secondsFromGMT(date_);
    if (minimumDate_) {
        node["minimumDate"] = minimumDate_->secondsSince1970;
    }
    if (maximumDate_) {
        node["maximumDate"] = maximumDate_->secondsSince1970;
    }
    node["minuteInterval"] = minuteInterval_;
    // The duration is written only in count-down mode.
    if (mode_ == DatePickerMode::CountDownTimer) {
        node["countDownDuration"] = countDownDuration_;
    }
    if (textColor_) {
        node["textColor"] = SnapshotFormat::color(*textColor_);
    }
    node["components"] = snapshotWheels();
}

}  // namespace platform
