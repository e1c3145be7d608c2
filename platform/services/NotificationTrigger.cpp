/*
 * Builds triggers only through two factories that each set either the interval or the date, never
 * both, and works out a request's first firing from whichever one is set.
 */
#include "platform/services/NotificationTrigger.h"

#include <stdexcept>

namespace platform {

NotificationTrigger NotificationTrigger::timeInterval(double seconds, bool repeats) {
    // Written as a negated comparison so a NaN interval is refused along with 0 and negatives.
    if (!(seconds > 0)) {
        throw std::invalid_argument("a time interval must be greater than 0");
    }
    if (repeats && seconds < minimumRepeatInterval) {
        throw std::invalid_argument("a repeating time interval must be at least 60 seconds");
    }
    NotificationTrigger trigger;
    trigger.interval_ = seconds;
    trigger.repeats_ = repeats;
    return trigger;
}

NotificationTrigger NotificationTrigger::date(Date fireDate) {
    NotificationTrigger trigger;
    trigger.date_ = fireDate;
    return trigger;
}

Date NotificationTrigger::nextFireDate(Date added) const {
    // A date trigger ignores when the request was added; an interval of 90 seconds added at moment
    // t fires at t plus 90 seconds.
    return date_ ? *date_ : added.addingSeconds(*interval_);
}

}  // namespace platform
