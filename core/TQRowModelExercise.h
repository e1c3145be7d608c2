#pragma once

#include <optional>
#include <string>

// One exercise of the generator database plus the work and rest values the generator adds.
class TQRowModelExercise {
public:
    std::optional<std::string> originalName;
    std::optional<std::string> localizedName;
    std::optional<std::string> musclegroup;
    std::optional<std::string> primary_muscle;
    std::optional<std::string> secondary_muscle;
    std::optional<std::string> icon;
    std::optional<std::string> image;
    std::optional<std::string> video;
    std::optional<std::string> desc;
    std::optional<std::string> skill_level;
    std::optional<std::string> exerciseID;
    std::optional<std::string> warmup;
    std::optional<std::string> fullbody;
    std::optional<std::string> repTime;
    std::optional<std::string> restTime;
};
