#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

// One LOG row, or the part of it that its producer read; unset fields stay nullopt.
class LogModel {
public:
    std::optional<std::string> log_id;
    std::optional<std::string> calories;
    std::optional<std::string> dateKey;
    std::optional<platform::Date> date;
    std::optional<std::string> exercise_name;
    std::optional<std::string> exercise_musclegroup;
    std::optional<std::string> exercise_id;
    std::optional<std::string> notes;
    std::optional<std::string> reps;
    std::optional<std::string> set_nr;
    std::optional<std::string> superset;
    std::optional<std::string> weight;
    std::optional<std::string> workout_name;
    std::optional<std::string> workout_time;
};
