/*
 * Speaks announcements through the platform speech synthesizer when the group setting allows. The
 * voice is picked from the first preferred language and the current locale's country.
 */
#include "core/KVHelper.h"

#include <map>

#include "core/KVDefaults.h"
#include "platform/foundation/Locale.h"
#include "platform/services/SpeechSynthesisVoice.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/services/SpeechUtterance.h"

// English chooses a variant by country, other languages by their code alone, and anything unlisted
// falls back to en-US. For example, ("en", "GB") gives en-GB, ("en", "NZ") gives en-US, ("pt",
// "PT") gives pt-BR and ("zh-Hant", any country) gives zh-TW.
std::string KVHelper::voiceLanguage(const std::string& preferredLanguage, const std::string& countryCode) {
    static const std::map<std::string, std::string> english = {
        {"US", "en-US"}, {"ZA", "en-ZA"}, {"AU", "en-AU"}, {"IE", "en-IE"}, {"GB", "en-GB"}};
    static const std::map<std::string, std::string> voices = {
        {"de", "de-DE"}, {"ru", "ru-RU"}, {"it", "it-IT"},      {"fr", "fr-FR"},      {"es", "es-ES"},
        {"pt", "pt-BR"}, {"zh", "zh-CN"}, {"zh-Hans", "zh-CN"}, {"zh-Hant", "zh-TW"}, {"ja", "ja-JP"}};
    if (preferredLanguage == "en") {
        auto found = english.find(countryCode);
        return found == english.end() ? "en-US" : found->second;
    }
    auto found = voices.find(preferredLanguage);
    return found == voices.end() ? "en-US" : found->second;
}

void KVHelper::speakText(const std::string& text) {
    if (!KVDefaults::group().boolForKey("voiceSettings")) {
        return;
    }
    platform::SpeechSynthesizer synthesizer;
    platform::SpeechUtterance utterance;
    utterance.text = text;
    const auto languages = platform::Locale::preferredLanguages();
    // With no preferred language, the empty text is passed, which voiceLanguage maps to en-US.
    utterance.voice = platform::SpeechSynthesisVoice::voiceWithLanguage(
        voiceLanguage(languages.empty() ? "" : languages.front(), platform::Locale::current().countryCode));
    synthesizer.stopSpeakingAtBoundary(platform::SpeechBoundary::Immediate);
    synthesizer.speakUtterance(utterance);
}
