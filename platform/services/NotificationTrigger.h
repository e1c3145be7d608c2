#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace platform {

// When a notification request comes due: a number of seconds after it was added (optionally
// again and again), or at a date.
class NotificationTrigger {
public:
    static constexpr double minimumRepeatInterval = 60;

    // Throws std::invalid_argument for a time interval of 0 or less, or a repeating one under
    // a minute, as the platform refuses them.
    static NotificationTrigger timeInterval(double seconds, bool repeats);
    static NotificationTrigger date(Date fireDate);

    bool repeats() const { return repeats_; }
    std::optional<double> timeInterval() const { return interval_; }
    std::optional<Date> fireDate() const { return date_; }
    // The first time the trigger fires for a request added at that moment.
    Date nextFireDate(Date added) const;

private:
    NotificationTrigger() = default;

    std::optional<double> interval_;
    std::optional<Date> date_;
    bool repeats_ = false;
};

}  // namespace platform
