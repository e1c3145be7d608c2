#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Date.h"

// One day of an exercise's set history; each row holds the twelve texts of a log row.
class LogSectionModel {
public:
    platform::Date logDate;
    std::string logDateKey;
    std::vector<std::vector<std::string>> logArray;
    bool willEditSection = false;
    bool willShowSection = false;
    bool willTodaySection = false;
};
