#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace platform {

// Usage analytics: while a session runs, each event (a name and text parameters) is appended
// as one JSON line to Logs/analytics.log in the data directory. Events without a session are
// dropped. Safe to use from any thread.
class Analytics {
public:
    using Parameters = std::map<std::string, std::string>;

    static void startSession(const std::string& applicationKey);
    static void endSession();
    static void setUserID(const std::string& userID);
    static void setAppVersion(const std::string& version);
    static void logEvent(const std::string& name, const Parameters& parameters = {});

    static std::filesystem::path logFilePath();
};

}  // namespace platform
