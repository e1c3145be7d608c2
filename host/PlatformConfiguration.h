#pragma once

#include <filesystem>

#include "host/Options.h"

// Points the platform at the options: data directory, resources, the edition's bundle, the
// device profile and the preferred language; makes the calling thread the main thread and
// schedules the notifications that were pending when the program last ended.
class PlatformConfiguration {
public:
    static void apply(const Options& options);
    // The page's files: index.html, app.js, app.css.
    static std::filesystem::path webDirectory();
};
