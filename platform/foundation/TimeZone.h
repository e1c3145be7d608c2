#pragma once

#include <string>
#include <utility>

#include "Date.h"

namespace platform {

// A time zone: the system's local zone (TZ, else /etc/localtime) or GMT.
class TimeZone {
public:
    // Follows later changes of TZ.
    static TimeZone local();
    static TimeZone gmt();
    // e.g. "Europe/Berlin"; GMT when no such zone is installed.
    static TimeZone withName(const std::string& name);

    // Seconds east of GMT at that date, daylight saving time included.
    long secondsFromGMT(Date date) const;
    const std::string& name() const { return name_; }

private:
    enum class Kind { Local, GMT, Named };
    TimeZone(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    Kind kind_;
    std::string name_;
};

}  // namespace platform
