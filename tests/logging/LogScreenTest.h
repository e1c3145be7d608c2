#pragma once

#include <memory>
#include <string>

#include "exercises/CatalogueScreenTest.h"
#include "logging/LogCalendarViewController.h"

// A fresh installation in GMT with LOG rows written as the set-logging screen stores them, and the
// Logs tab's calendar on screen.
class LogScreenTest : public CatalogueScreenTest {
protected:
    struct Log {
        std::string exercise{};
        std::string workout = "Push";
        std::string date{};
        std::string set = "1";
        std::string weight = "50";
        std::string reps = "10";
        std::string notes{};
        std::string musclegroup = "Chest";
        std::string exerciseID = "100";
        std::string superset = "NO";
        std::string time = "00:00:00";
        std::string calories = "0";
    };

    void SetUp() override;
    void TearDown() override;

    void insertLog(const Log& log) const;
    std::shared_ptr<LogCalendarViewController> showCalendar(bool sunday = true);
    // The texts of the calendar's day rows.
    std::vector<std::string> dayRows() const;

    std::shared_ptr<LogCalendarViewController> calendar_;
    std::shared_ptr<platform::NavigationController> navigation_;
};
