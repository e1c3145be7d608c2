/*
 * Parses kelvaro's command line into Options. Every option except --help takes the next argument
 * as its value and is applied by a lambda looked up by name in a static table; these lambdas also
 * check editions, devices and ports. Unknown options, missing values and invalid values throw
 * std::invalid_argument. An option given twice keeps its last value, and usage describes the same
 * options in text.
 */
#include "host/Options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace {

int parsePort(const std::string& text) {
    int port = -1;
    // from_chars must consume the whole text and give 0 to 65535. "8080" passes, while "80x" stops
    // early and "70000" and "-1" fall out of range, so all three throw.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        throw std::invalid_argument("invalid port " + text);
    }
    return port;
}

void requireOneOf(const std::string& value, const std::vector<std::string>& allowed,
                  const std::string& what) {
    if (std::ranges::find(allowed, value) == allowed.end()) {
        throw std::invalid_argument("unknown " + what + " " + value);
    }
}

using Setter = std::function<void(Options&, const std::string&)>;

const std::map<std::string, Setter>& setters() {
    // The table is built once, on first use, and shared by every later parse.
    static const std::map<std::string, Setter> table = {
        {"--edition",
         [](Options& options, const std::string& value) {
             requireOneOf(value, Options::editions(), "edition");
             options.edition = value;
         }},
        {"--device",
         [](Options& options, const std::string& value) {
             requireOneOf(value, {"phone", "tablet"}, "device");
             options.device = value;
         }},
        {"--data-dir", [](Options& options, const std::string& value) { options.dataDirectory = value; }},
        {"--keychain-dir",
         [](Options& options, const std::string& value) { options.keychainDirectory = value; }},
        {"--cloud-dir", [](Options& options, const std::string& value) { options.cloudDirectory = value; }},
        {"--port", [](Options& options, const std::string& value) { options.port = parsePort(value); }},
        {"--language", [](Options& options, const std::string& value) { options.language = value; }},
        {"--open-url", [](Options& options, const std::string& value) { options.openURL = value; }},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& Options::editions() {
    // usage spells these names out by hand, so a new edition has to be added in both places.
    static const std::vector<std::string> names = {"ostra", "velde", "ninfa-ostra", "ninfa-velde", "torsa"};
    return names;
}

Options Options::parse(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t index = 0; index < arguments.size();) {
        const std::string& option = arguments[index];
        // --help takes no value and does not stop parsing, so the arguments after it are still
        // checked and can still throw.
        if (option == "--help" || option == "-h") {
            options.help = true;
            ++index;
            continue;
        }
        const auto setter = setters().find(option);
        if (setter == setters().end()) {
            throw std::invalid_argument("unknown option " + option);
        }
        // Worked: for {"--port"}, index 0 has no following argument, so this throws instead of
        // reading past the end.
        if (index + 1 >= arguments.size()) {
            throw std::invalid_argument("missing value for " + option);
        }
        // The value is taken as given even when it starts with "--", so "--data-dir --port" sets
        // the data directory to "--port".
        setter->second(options, arguments[index + 1]);
        index += 2;
    }
    return options;
}

std::string Options::usage() {
    // The defaults stated here are written separately from the member initialisers in Options.
    return "usage: kelvaro [--edition ostra|velde|ninfa-ostra|ninfa-velde|torsa] [--device phone|tablet]\n"
           "               [--data-dir DIR] [--keychain-dir DIR] [--cloud-dir DIR] [--port N]\n"
           "               [--language CODE] [--open-url URL] [--help]\n"
           "\n"
           "Serves the program's screen on 127.0.0.1 and prints the address to open, with its token.\n"
           "Stop it with Ctrl-C (or SIGTERM); it saves its state before it ends.\n"
           "\n"
           "  --edition NAME      the edition to run (default velde)\n"
           "  --device KIND       phone or tablet (default phone)\n"
           "  --data-dir DIR      where the database and settings live\n"
           "                      (default $XDG_DATA_HOME/kelvaro, else ~/.local/share/kelvaro)\n"
           "  --keychain-dir DIR  the keychain (default beside the data directory, named DIR-keychain)\n"
           "  --cloud-dir DIR     the cloud drive's container (default CloudDrive in the data directory)\n"
           "  --port N            the port to serve on; 0 picks a free one (default 8080)\n"
           "  --language CODE     the preferred language, e.g. de\n"
           "  --open-url URL      a URL command to run once launched, e.g. kelvarovelde://conversion\n"
           "  --help              print this and exit\n";
}
