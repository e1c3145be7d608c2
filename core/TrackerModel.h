/*
 * Plain data holder: one optional text per tracker measurement, with no behaviour of its own.
 */
#pragma once

#include <optional>
#include <string>

// One TRACKER row without its date; thighs_left/right come from the columns tighs_left/right.
class TrackerModel {
public:
    // The id is held as text like every other field, not as a number.
    std::optional<std::string> tracker_id;
    std::optional<std::string> height;
    std::optional<std::string> body_fat;
    std::optional<std::string> weight;
    std::optional<std::string> neck;
    std::optional<std::string> chest;
    std::optional<std::string> waist;
    std::optional<std::string> hips;
    std::optional<std::string> biceps_left;
    std::optional<std::string> biceps_right;
    std::optional<std::string> thighs_left;
    std::optional<std::string> thighs_right;
    std::optional<std::string> calves_left;
    std::optional<std::string> calves_right;
};
