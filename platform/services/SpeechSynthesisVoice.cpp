/*
 * Makes a voice only for a text shaped like a language code.
 */
#include "platform/services/SpeechSynthesisVoice.h"

#include <regex>

namespace platform {

std::optional<SpeechSynthesisVoice> SpeechSynthesisVoice::voiceWithLanguage(const std::string& language) {
    // The whole text must match: "en-US" passes, "EN" fails.
    static const std::regex code("[a-z]{2,3}(-[A-Za-z]{2,4})?");
    if (!std::regex_match(language, code)) {
        return std::nullopt;
    }
    return SpeechSynthesisVoice(language);
}

}  // namespace platform
