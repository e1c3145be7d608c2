#pragma once

#include "app/KVStandInViewController.h"

// The log calendar, root of the Logs tab.
class LogCalendarViewController : public KVStandInViewController {
public:
    explicit LogCalendarViewController(bool sunday)
        : KVStandInViewController(platform::TableViewStyle::Plain, "LOGS", "Logs"),
          weekStartsOnSunday(sunday) {}
    std::string className() const override { return "LogCalendarViewController"; }

    bool weekStartsOnSunday;
};
