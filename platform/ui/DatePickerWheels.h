#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"

namespace platform {

class DatePicker;

// The wheels a date picker shows for its mode, in the order of the locale's date and time
// formats: the calendar field each one turns, the titles of its rows in the locale, the row its
// date stands on; and the date (or count-down duration) that turning one of them to a row makes.
class DatePickerWheels {
public:
    enum class Field { Year, Month, Day, Hour, Minute, DayPeriod, Hours, Minutes };

    struct Wheel {
        Field field;
        // The value of the first row; each further row adds one (Minute and Minutes: the interval).
        long first = 0;
        std::vector<std::string> titles;
        long selectedRow = 0;
    };

    DatePickerWheels(const DatePicker& picker, Locale locale = Locale::current());

    const std::vector<Wheel>& wheels() const { return wheels_; }
    // The picker's date with the wheel turned to the row, before the picker's minimum and maximum.
    Date dateTurning(std::size_t wheel, long row) const;
    // The count-down duration in seconds with the wheel turned to the row.
    double durationTurning(std::size_t wheel, long row) const;

private:
    void addDateWheels();
    void addTimeWheels();
    void addCountDownWheels();
    void addNumbers(Field field, long first, long last, long selected, long step, bool twoDigits);
    long yearRange(bool upper) const;

    const DatePicker& picker_;
    Locale locale_;
    std::vector<Wheel> wheels_;
    bool twelveHours_ = false;
};

}  // namespace platform
