/*
 * Declares the settings of a text input's keyboard with their defaults: default keyboard and
 * return key, sentence capitalisation, autocorrection on, default spell checking and secure entry
 * off.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Join, Next, Route, Search, Send, Done, Continue };
enum class KeyboardAppearance { Default, Dark, Light };
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };
// Default checks spelling where autocorrection is on.
enum class SpellCheckingType { Default, No, Yes };

// How the keyboard of a text input looks and behaves.
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
    AutocapitalizationType autocapitalizationType = AutocapitalizationType::Sentences;
    bool autocorrection = true;
    SpellCheckingType spellCheckingType = SpellCheckingType::Default;
    bool secureTextEntry = false;

    // True for Yes, or for Default while autocorrection is on.
    bool checksSpelling() const;

    // The enums appear in the JSON by name, not number.
    nlohmann::json snapshot() const;
};

}  // namespace platform
