#include "platform/foundation/Locale.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/foundation/LocaleData.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {

namespace {

// The program's own language setting ("AppleLanguages") as the process found it: read once from
// each standard store, at the first look-up (the launch makes it), so a choice written while the
// program runs takes effect at the next start (a new store: the next process, or a test's reset).
struct LaunchLanguages {
    const UserDefaults* store = nullptr;
    std::optional<std::vector<std::string>> chosen;
};

struct LocaleState {
    std::mutex mutex;
    Locale current;
    std::vector<std::string> systemLanguages{"en"};
    std::optional<LaunchLanguages> launch;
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

// The standard defaults' "AppleLanguages" when it is a list of texts.
std::optional<std::vector<std::string>> chosenLanguages(const UserDefaults& defaults) {
    const auto chosen = defaults.arrayForKey("AppleLanguages");
    if (!chosen || chosen->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> languages;
    for (const auto& entry : *chosen) {
        const auto* language = entry.asString();
        if (!language) {
            return std::nullopt;
        }
        languages.push_back(*language);
    }
    return languages;
}

// The languages chosen in the program when the process started; none when it had no choice.
std::optional<std::vector<std::string>> launchLanguages() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    {
        std::lock_guard lock(state().mutex);
        if (state().launch && state().launch->store == &defaults) {
            return state().launch->chosen;
        }
    }
    auto chosen = chosenLanguages(defaults);
    std::lock_guard lock(state().mutex);
    state().launch = LaunchLanguages{&defaults, chosen};
    return chosen;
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
    const auto chosen = launchLanguages();
    std::lock_guard lock(state().mutex);
    const Locale& system = state().current;
    if (!chosen || languageOf(chosen->front()) == system.languageCode) {
        return system;
    }
    const std::string identifier = chosenIdentifier(chosen->front(), system);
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
    if (auto chosen = launchLanguages()) {
        return *chosen;
    }
    std::lock_guard lock(state().mutex);
    return state().systemLanguages.empty() ? std::vector<std::string>{"en"} : state().systemLanguages;
}

void Locale::setSystemLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(state().mutex);
    state().systemLanguages = std::move(languages);
}

}  // namespace platform
