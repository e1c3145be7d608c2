#pragma once

#include <string>

// A text of the "UI" table by its key with its English default, or shown as is without a key; no
// text at all without either.
struct SettingsText {
    const char* key = nullptr;
    const char* text = nullptr;
};

// The text in the current language.
std::string shown(const SettingsText& text);
