#pragma once

#include <string>
#include <vector>

namespace platform {

// Facts of the user's locale, and the preferred languages as the platform gives them.
class Locale {
public:
    std::string identifier = "en_US";  // e.g. "de_DE"
    std::string languageCode = "en";
    std::string countryCode = "US";          // empty when the locale has none
    std::string measurementSystem = "U.S.";  // "Metric", "U.S." or "U.K."
    std::string decimalSeparator = ".";
    std::string groupingSeparator = ",";

    // The locale for an identifier such as "en_US", "de_DE", "fr", "en_GB".
    static Locale withIdentifier(const std::string& identifier);

    static Locale current();
    static void setCurrent(const Locale& locale);

    // The first entry decides the interface language: the standard defaults' "AppleLanguages" as
    // the process found it (a change takes effect at the next start), else the system's languages.
    static std::vector<std::string> preferredLanguages();
    static void setSystemLanguages(std::vector<std::string> languages);
};

}  // namespace platform
