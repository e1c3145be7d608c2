#include "platform/foundation/Locale.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/foundation/LocaleData.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {

namespace {

// What the preferred languages are read from: the standard store, its change count and the
// system languages' generation.
struct LanguageSources {
    const UserDefaults* store = nullptr;
    std::uint64_t changeCount = 0;
    std::uint64_t systemGeneration = 0;
    bool operator==(const LanguageSources&) const = default;
};

// The preferred languages as last read: text look-ups ask for them all the time. chosen is the
// first of them when the program's own language setting ("AppleLanguages") gave them.
struct PreferredLanguages {
    LanguageSources sources;
    std::vector<std::string> languages;
    std::optional<std::string> chosen;
};

struct LocaleState {
    std::mutex mutex;
    Locale current;
    std::vector<std::string> systemLanguages{"en"};
    std::uint64_t systemGeneration = 0;
    std::optional<PreferredLanguages> preferred;
    // The current locale in the chosen language, kept for the identifier it was made for.
    std::optional<Locale> chosenLocale;
};

LocaleState& state() {
    static LocaleState shared;
    return shared;
}

bool isRegion(const std::string& part) {
    const bool letters = part.size() == 2 && std::all_of(part.begin(), part.end(),
                                                         [](unsigned char c) { return std::isalpha(c); });
    const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(),
                                                        [](unsigned char c) { return std::isdigit(c); });
    return letters || digits;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string uppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// "de_DE" and "de-DE" give DE; "zh-Hans" has no region.
std::string regionOf(const std::string& identifier) {
    const auto separator = identifier.find_last_of("_-");
    if (separator == std::string::npos) {
        return "";
    }
    const std::string last = identifier.substr(separator + 1);
    return isRegion(last) ? uppercased(last) : "";
}

// The standard defaults' "AppleLanguages" when it is a list of texts, else the languages the
// process was started with.
PreferredLanguages readPreferredLanguages(const UserDefaults& defaults, const LanguageSources& sources) {
    if (const auto chosen = defaults.arrayForKey("AppleLanguages")) {
        std::vector<std::string> languages;
        for (const auto& entry : *chosen) {
            if (const auto* language = entry.asString()) {
                languages.push_back(*language);
            }
        }
        if (!languages.empty() && languages.size() == chosen->size()) {
            return {sources, languages, languages.front()};
        }
    }
    std::lock_guard lock(state().mutex);
    if (state().systemLanguages.empty()) {
        return {sources, {"en"}, std::nullopt};
    }
    return {sources, state().systemLanguages, std::nullopt};
}

PreferredLanguages cachedPreferredLanguages() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    LanguageSources sources{&defaults, defaults.changeCount(), 0};
    {
        std::lock_guard lock(state().mutex);
        sources.systemGeneration = state().systemGeneration;
        if (state().preferred && state().preferred->sources == sources) {
            return *state().preferred;
        }
    }
    auto preferred = readPreferredLanguages(defaults, sources);
    std::lock_guard lock(state().mutex);
    state().preferred = preferred;
    return preferred;
}

std::string languageOf(const std::string& identifier) {
    return lowercased(identifier.substr(0, identifier.find_first_of("_-")));
}

// The chosen language with the system locale's region, unless it names a region of its own:
// "de" under "en_US" gives "de_US".
std::string chosenIdentifier(const std::string& chosen, const Locale& system) {
    if (!regionOf(chosen).empty() || system.countryCode.empty()) {
        return chosen;
    }
    return chosen + "_" + system.countryCode;
}

}  // namespace

Locale Locale::withIdentifier(const std::string& identifier) {
    Locale locale;
    locale.identifier = identifier;
    locale.languageCode = languageOf(identifier);
    locale.countryCode = regionOf(identifier);
    const LocaleData& data = LocaleData::forIdentifier(identifier);
    locale.measurementSystem = data.measurementSystem;
    locale.decimalSeparator = data.decimalSeparator;
    locale.groupingSeparator = data.groupingSeparator;
    return locale;
}

// The system locale, or the same region in the language chosen in the program's settings, so
// that names of months and weekdays, date styles and separators follow that language.
Locale Locale::current() {
    const auto chosen = cachedPreferredLanguages().chosen;
    std::lock_guard lock(state().mutex);
    const Locale& system = state().current;
    if (!chosen || languageOf(*chosen) == system.languageCode) {
        return system;
    }
    const std::string identifier = chosenIdentifier(*chosen, system);
    if (!state().chosenLocale || state().chosenLocale->identifier != identifier) {
        state().chosenLocale = withIdentifier(identifier);
    }
    return *state().chosenLocale;
}

void Locale::setCurrent(const Locale& locale) {
    std::lock_guard lock(state().mutex);
    state().current = locale;
}

std::vector<std::string> Locale::preferredLanguages() {
    return cachedPreferredLanguages().languages;
}

void Locale::setSystemLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(state().mutex);
    state().systemLanguages = std::move(languages);
    ++state().systemGeneration;
}

}  // namespace platform
