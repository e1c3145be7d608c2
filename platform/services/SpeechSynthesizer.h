#pragma once

#include <string>
#include <vector>

#include "platform/services/SpeechUtterance.h"

namespace platform {

enum class SpeechBoundary { Immediate, Word };

// Speaks through the page's speech synthesis: each utterance and each stop is a device output,
// which the page speaks where the browser has a synthesiser and the panel always lists.
class SpeechSynthesizer {
public:
    void speakUtterance(const SpeechUtterance& utterance);
    void stopSpeakingAtBoundary(SpeechBoundary boundary);
};

}  // namespace platform
