#pragma once

#include <string>

#include "platform/foundation/Locale.h"

namespace platform {

// The locale the system gives a language, with a region as a device's locale always has one.
class SystemLocale {
public:
    // In the region of the POSIX locale name ("de_AT.UTF-8" gives AT), else in the language's
    // main country ("de" in DE). A language that names its region keeps it.
    static Locale forLanguage(const std::string& language, const std::string& posixLocaleName);
    // The POSIX locale name the process was started with: LC_ALL, else LANG; empty without either.
    static std::string environmentLocaleName();
};

}  // namespace platform
