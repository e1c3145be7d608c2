/*
 * Runs the base64 decoding of a condition's icon text off the main thread, and screens out texts
 * whose characters fall outside the base64 alphabet before they reach the decoder.
 */
#include "exercises/KVExerciseIconGenerator.h"

#include <algorithm>

#include "core/KVImageUtility.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

bool isBase64Character(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '+' || character == '/' || character == '=';
}

}  // namespace

void KVExerciseIconGenerator::startGenerator() {
    platform::DispatchQueue::global(
        platform::QueuePriority::Default, [condition = condition, completion = completionBlock] {
            if (condition) {
                condition->exerciseIconImage = imageFromBase64String(condition->exerciseIconString);
            }
            if (completion) {
                completion();
            }
        });
}

std::optional<platform::Image> KVExerciseIconGenerator::imageFromBase64String(const std::string& text) {
    // Rejects an empty text, or one with any character other than A–Z, a–z, 0–9, '+', '/' or '=';
    // where the padding stands is not checked here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), isBase64Character)) {
        return std::nullopt;
    }
    return KVImageUtility::pictureFromStoredText(text);
}
