/*
 * Turns a text input's keyboard traits into the JSON object a snapshot stores. Each enum maps to a
 * fixed camel-case name, and whether spelling is checked is derived from two settings.
 */
#include "platform/ui/TextInputTraits.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// The last enumerator breaks out of the switch and gets the name after it, so any value, even an
// out-of-range one, returns a name; the other two functions follow the same shape.
const char* keyboardName(KeyboardType type) {
    switch (type) {
        case KeyboardType::Default:
            return "default";
        case KeyboardType::ASCIICapable:
            return "asciiCapable";
        case KeyboardType::NumbersAndPunctuation:
            return "numbersAndPunctuation";
        case KeyboardType::URL:
            return "url";
        case KeyboardType::NumberPad:
            return "numberPad";
        case KeyboardType::PhonePad:
            return "phonePad";
        case KeyboardType::NamePhonePad:
            return "namePhonePad";
        case KeyboardType::EmailAddress:
            return "emailAddress";
        case KeyboardType::DecimalPad:
            break;
    }
    return "decimalPad";
}

const char* returnKeyName(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Default:
            return "default";
        case ReturnKeyType::Go:
            return "go";
        case ReturnKeyType::Join:
            return "join";
        case ReturnKeyType::Next:
            return "next";
        case ReturnKeyType::Route:
            return "route";
        case ReturnKeyType::Search:
            return "search";
        case ReturnKeyType::Send:
            return "send";
        case ReturnKeyType::Done:
            return "done";
        case ReturnKeyType::Continue:
            break;
    }
    return "continue";
}

const char* appearanceName(KeyboardAppearance appearance) {
    switch (appearance) {
        case KeyboardAppearance::Dark:
            return "dark";
        case KeyboardAppearance::Light:
            return "light";
        case KeyboardAppearance::Default:
            break;
    }
    return "default";
}

}  // namespace

bool TextInputTraits::checksSpelling() const {
    // Yes always checks and No never does; Default follows autocorrection, e.g. Default with
    // autocorrection off gives false.
    return spellCheckingType == SpellCheckingType::Yes ||
           (spellCheckingType == SpellCheckingType::Default && autocorrection);
}

// Reports the derived spell-check answer rather than spellCheckingType itself;
// autocapitalizationType is not included.
nlohmann::json TextInputTraits::snapshot() const {
    return {{"keyboardType", keyboardName(keyboardType)},
            {"returnKeyType", returnKeyName(returnKeyType)},
            {"keyboardAppearance", appearanceName(keyboardAppearance)},
            {"autocorrection", autocorrection},
            {"spellCheck", checksSpelling()},
            {"secure", secureTextEntry}};
}

}  // namespace platform
