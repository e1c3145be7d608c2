#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The command line of kelvaro.
class Options {
public:
    static const std::vector<std::string>& editions();

    std::string edition = "velde";
    std::string device = "phone";
    // Empty: the platform's default data directory.
    std::filesystem::path dataDirectory;
    // Empty: beside the data directory, its name followed by "-keychain".
    std::filesystem::path keychainDirectory;
    // Empty: "CloudDrive" in the data directory.
    std::filesystem::path cloudDirectory;
    int port = 8080;
    std::string language;
    std::optional<std::string> openURL;
    // --help: print the usage and start nothing.
    bool help = false;

    // Throws std::invalid_argument naming the problem.
    static Options parse(const std::vector<std::string>& arguments);
    // The synopsis, then one line per option.
    static std::string usage();
};
