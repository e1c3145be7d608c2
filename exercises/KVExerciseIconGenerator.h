#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "exercises/KVExerciseIconGeneratorCondition.h"

// Decodes the base64 icon text of a custom exercise on the global background queue, so that
// lists show custom icons without decoding them while the user scrolls. It keeps no cache and
// never retries.
class KVExerciseIconGenerator {
public:
    std::shared_ptr<KVExerciseIconGeneratorCondition> condition;
    // Runs on the background queue after the decoding, whether it succeeded or not.
    std::function<void()> completionBlock;

    void startGenerator();

    // The picture of a base64 text decoded without options: any character outside the base64
    // alphabet, white space and line breaks included, gives no picture.
    static std::optional<platform::Image> imageFromBase64String(const std::string& text);
};
