/*
 * Answers time zone offsets through the C library's single process zone, under one shared lock.
 * The local zone reads that zone as TZ now sets it. A named zone briefly points TZ at its name,
 * converts the date and restores TZ. GMT needs no lookup, and names that are not installed zone
 * files become GMT.
 */
#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>

namespace platform {

namespace {

const std::filesystem::path zoneDirectory = "/usr/share/zoneinfo";

// The C library keeps one zone for the process; every use of it here goes through this lock.
std::mutex& zoneMutex() {
    static std::mutex mutex;
    return mutex;
}

// Points TZ at another zone while it lives, then restores it.
class ScopedZone {
public:
    explicit ScopedZone(const std::string& name) {
        if (const char* previous = std::getenv("TZ")) {
            previous_ = previous;
        }
        setenv("TZ", name.c_str(), 1);
        tzset();
    }

    ~ScopedZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> previous_;
};

long offsetInProcessZone(Date date) {
    tzset();
    // The clamp keeps the floored seconds within what the cast to time_t can hold; a date the C
    // library cannot break down gives offset 0.
    constexpr double limit = 1e15;
    const auto seconds =
        static_cast<std::time_t>(std::clamp(std::floor(date.secondsSince1970), -limit, limit));
    std::tm broken{};
    if (!localtime_r(&seconds, &broken)) {
        return 0;
    }
    return broken.tm_gmtoff;
}

std::string localZoneName() {
    if (const char* variable = std::getenv("TZ"); variable && *variable) {
        // A leading ':' in TZ is dropped, so ":Europe/Berlin" gives "Europe/Berlin".
        return variable[0] == ':' ? variable + 1 : variable;
    }
    std::error_code error;
    const std::string target = std::filesystem::read_symlink("/etc/localtime", error).string();
    // A link such as "/usr/share/zoneinfo/Europe/Berlin" yields the part after "zoneinfo/". An
    // unreadable link, or one without that part, gives "Local".
    const auto marker = target.find("zoneinfo/");
    if (!error && marker != std::string::npos) {
        return target.substr(marker + std::string("zoneinfo/").size());
    }
    return "Local";
}

bool isInstalledZone(const std::string& name) {
    // Empty names, absolute names and names holding ".." are refused, so the check cannot reach
    // files outside the zone directory.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(zoneDirectory / name, error);
}

}  // namespace

TimeZone TimeZone::local() {
    std::lock_guard lock(zoneMutex());
    return TimeZone(Kind::Local, localZoneName());
}

TimeZone TimeZone::gmt() {
    return TimeZone(Kind::GMT, "GMT");
}

TimeZone TimeZone::withName(const std::string& name) {
    if (name == "GMT" || name == "UTC" || !isInstalledZone(name)) {
        return gmt();
    }
    return TimeZone(Kind::Named, name);
}

long TimeZone::secondsFromGMT(Date date) const {
    if (kind_ == Kind::GMT) {
        return 0;
    }
    std::lock_guard lock(zoneMutex());
    // The local zone reads whatever TZ holds at this moment, because offsetInProcessZone runs
    // tzset on each call.
    if (kind_ == Kind::Local) {
        return offsetInProcessZone(date);
    }
    const ScopedZone zone(name_);
    return offsetInProcessZone(date);
}

}  // namespace platform
