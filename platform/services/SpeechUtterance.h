#pragma once

#include <optional>
#include <string>

#include "platform/services/SpeechSynthesisVoice.h"

namespace platform {

// A text to speak and the voice to speak it in (the page's default voice when none).
struct SpeechUtterance {
    std::string text;
    std::optional<SpeechSynthesisVoice> voice;
};

}  // namespace platform
