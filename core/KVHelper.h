#pragma once

#include <string>

// Small class-level helpers: the spoken announcements.
class KVHelper {
public:
    // Speaks the text in a voice of the interface language when the group setting "voiceSettings"
    // is on; otherwise does nothing.
    static void speakText(const std::string& text);
    // The voice language for the first preferred language and the locale's country.
    static std::string voiceLanguage(const std::string& preferredLanguage, const std::string& countryCode);
};
