#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Image.h"

// The input and the result of one icon decoding: the exercise's name (the caller's cache key),
// the base64 text of its icon and, once decoding succeeded, the icon.
class KVExerciseIconGeneratorCondition {
public:
    std::string exerciseName;
    std::string exerciseIconString;
    std::optional<platform::Image> exerciseIconImage;
};
