#pragma once

namespace platform {

// A point in time: seconds since 1970-01-01 00:00:00 GMT.
struct Date {
    double secondsSince1970 = 0;

    Date addingSeconds(double seconds) const { return Date{secondsSince1970 + seconds}; }
    double secondsSince(const Date& other) const { return secondsSince1970 - other.secondsSince1970; }
    auto operator<=>(const Date&) const = default;
};

}  // namespace platform
