/*
 * Checks named time zones with daylight saving, the GMT fallback for names outside the zone
 * database, and a local zone that follows TZ. The fixture saves TZ in SetUp and restores it in
 * TearDown because the tests set it.
 */
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace platform;

namespace {

// 2019-01-15 12:00 and 2019-07-15 12:00 GMT.
constexpr Date winter{1547553600};
constexpr Date summer{1563192000};

class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            savedZone = zone;
        }
    }
    // If TZ was unset before the test, it is unset again rather than left empty.
    void TearDown() override {
        if (savedZone) {
            setenv("TZ", savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

    std::optional<std::string> savedZone;
};

TEST_F(TimeZoneTest, NamedZoneIncludesDaylightSavingTimeAtTheDate) {
    const TimeZone berlin = TimeZone::withName("Europe/Berlin");
    EXPECT_EQ(berlin.name(), "Europe/Berlin");
    EXPECT_EQ(berlin.secondsFromGMT(winter), 3600);
    EXPECT_EQ(berlin.secondsFromGMT(summer), 7200);
    EXPECT_EQ(TimeZone::withName("America/New_York").secondsFromGMT(summer), -4 * 3600);
    EXPECT_EQ(TimeZone::gmt().secondsFromGMT(summer), 0);
}

TEST_F(TimeZoneTest, UnknownOrEscapingNamesGiveGMT) {
    // An unknown name, names that climb out with .. or give an absolute path, and empty text all
    // come back as GMT with offset 0.
    for (const std::string name : {"Mars/Olympus", "../../etc/passwd", "/etc/localtime", ""}) {
        EXPECT_EQ(TimeZone::withName(name).name(), "GMT") << name;
        EXPECT_EQ(TimeZone::withName(name).secondsFromGMT(summer), 0);
    }
}

TEST_F(TimeZoneTest, LocalZoneFollowsTZAndNamedLookupsLeaveItAlone) {
    setenv("TZ", "Europe/Berlin", 1);
    const TimeZone local = TimeZone::local();
    EXPECT_EQ(local.name(), "Europe/Berlin");
    EXPECT_EQ(local.secondsFromGMT(summer), 7200);

    TimeZone::withName("Asia/Tokyo").secondsFromGMT(summer);
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");

    // local was made under Berlin, yet after TZ changes it reports New York's winter offset of −5
    // hours, so it reads TZ at each query.
    setenv("TZ", "America/New_York", 1);
    EXPECT_EQ(local.secondsFromGMT(winter), -5 * 3600);
}

}  // namespace
