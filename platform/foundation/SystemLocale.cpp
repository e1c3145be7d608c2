#include "platform/foundation/SystemLocale.h"

#include <cstdlib>

#include <unicode/locid.h>

#include "platform/foundation/LocaleData.h"

namespace platform {

namespace {

// The country where the language is most spoken, as the locale data has it: "de" gives DE.
std::string mainCountryOf(const std::string& language) {
    icu::Locale locale(LocaleData::icuIdentifier(language).c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.addLikelySubtags(status);
    return U_SUCCESS(status) ? locale.getCountry() : "";
}

}  // namespace

Locale SystemLocale::forLanguage(const std::string& language, const std::string& posixLocaleName) {
    if (!Locale::withIdentifier(language).countryCode.empty()) {
        return Locale::withIdentifier(language);
    }
    // "de_AT.UTF-8@euro" names AT; "C.UTF-8" and "POSIX" name none.
    std::string region =
        Locale::withIdentifier(posixLocaleName.substr(0, posixLocaleName.find_first_of(".@"))).countryCode;
    if (region.empty()) {
        region = mainCountryOf(language);
    }
    return Locale::withIdentifier(region.empty() ? language : language + "_" + region);
}

std::string SystemLocale::environmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return value;
        }
    }
    return "";
}

}  // namespace platform
