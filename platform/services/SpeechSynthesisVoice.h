#pragma once

#include <optional>
#include <string>

namespace platform {

// A voice of the speech synthesiser, named by its language ("en-US", "de-DE"). The page picks a
// browser voice of that language.
class SpeechSynthesisVoice {
public:
    // nullopt for a text that is no language code of the form "xx" or "xx-YY".
    static std::optional<SpeechSynthesisVoice> voiceWithLanguage(const std::string& language);
    const std::string& language() const { return language_; }

private:
    explicit SpeechSynthesisVoice(std::string language) : language_(std::move(language)) {}
    std::string language_;
};

}  // namespace platform
