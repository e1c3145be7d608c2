#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"

namespace {

struct Options {
    std::string edition = "velde";
    std::string device = "phone";
    std::string dataDirectory;
    std::string language;
};

const std::map<std::string, const char*> kEditionBundleIDs = {
    {"ostra", KVConstants::kOstraBundleID},
    {"velde", KVConstants::kVeldeBundleID},
    {"ninfa-ostra", KVConstants::kNinfaOstraBundleID},
    {"ninfa-velde", KVConstants::kNinfaVeldeBundleID},
    {"torsa", KVConstants::kTorsaBundleID},
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr
        << "kelvaro: " << problem << "\n"
        << "usage: kelvaro [--edition ostra|velde|ninfa-ostra|ninfa-velde|torsa] [--device phone|tablet]\n"
        << "               [--data-dir DIR] [--language CODE]\n";
    std::exit(2);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            usage("missing value for " + option);
        }
        const std::string value = argv[++i];
        if (option == "--edition") {
            options.edition = value;
        } else if (option == "--device") {
            options.device = value;
        } else if (option == "--data-dir") {
            options.dataDirectory = value;
        } else if (option == "--language") {
            options.language = value;
        } else {
            usage("unknown option " + option);
        }
    }
    if (!kEditionBundleIDs.contains(options.edition)) {
        usage("unknown edition " + options.edition);
    }
    if (options.device != "phone" && options.device != "tablet") {
        usage("unknown device " + options.device);
    }
    return options;
}

std::string defaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/kelvaro";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/kelvaro";
}

void configurePlatform(const Options& options) {
    platform::FileLocations::setDataDirectory(options.dataDirectory.empty() ? defaultDataDirectory()
                                                                            : options.dataDirectory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::Bundle::main().setBundleIdentifier(kEditionBundleIDs.at(options.edition));
    KVConstants::sharedInstance().setBundleID(kEditionBundleIDs.at(options.edition));
    platform::Device::setCurrent(options.device == "tablet" ? platform::Device::tablet()
                                                            : platform::Device::phone());
    if (!options.language.empty()) {
        platform::Locale::setSystemLanguages({options.language});
        platform::Locale::setCurrent(platform::Locale::withIdentifier(options.language));
    }
    platform::RunLoop::main().adoptCurrentThread();
}

void reportStartUp() {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto exercises = database.runCountQuery("SELECT count(*) FROM EXERCISE");
    database.close();
    std::cout << "Kelvaro: database " << KVDatabase::databasePath().string() << " at schema step "
              << platform::UserDefaults::standardUserDefaults().integerForKey("DBversion") << " with "
              << exercises << " exercises" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    configurePlatform(options);
    Kelvaro2AppDelegate delegate;
    delegate.applicationDidFinishLaunchingWithOptions();
    auto& loop = platform::RunLoop::main();
    const auto watcher = loop.scheduleTimer(0.05, true, [&] {
        if (delegate.didFinishLaunching) {
            loop.stop();
        }
    });
    loop.run();
    reportStartUp();
    return 0;
}
