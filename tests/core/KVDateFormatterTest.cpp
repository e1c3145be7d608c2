/*
 * Checks that KVDateFormatter writes and reads "yyyy-MM-dd HH:mm:ss" in the machine's local time,
 * through both the instance methods and the static forms that use a new formatter. The fixture
 * sets TZ to New York before each test and restores the previous value, or removes it, afterwards.
 * This makes the expected wall-clock texts fixed and keeps the setting from leaking into other
 * tests.
 */
#include "core/KVDateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace {

class KVDateFormatterTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // Keeps the caller's zone so that TearDown can put it back; if none was set, TearDown
        // removes the variable.
        if (const char* zone = std::getenv("TZ")) {
            previousZone_ = zone;
        }
        setenv("TZ", "America/New_York", 1);
    }

    void TearDown() override {
        if (previousZone_) {
            setenv("TZ", previousZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        FreshInstallation::TearDown();
    }

    // 03:00:05 UTC is 23:00:05 on the day before in New York, where daylight time is four hours
    // behind.
    static constexpr platform::Date kEarlyMorningUTC{1500001205};  // 2017-07-14 03:00:05 GMT

private:
    std::optional<std::string> previousZone_;
};

TEST_F(KVDateFormatterTest, WritesNineteenCharactersOfLocalWallClockTime) {
    const KVDateFormatter formatter;

    EXPECT_EQ(formatter.stringFromDate(kEarlyMorningUTC), "2017-07-13 23:00:05");
    EXPECT_EQ(KVDateFormatter::stringFromDateWithNewFormatter(kEarlyMorningUTC), "2017-07-13 23:00:05");
    // The epoch falls in winter, five hours behind UTC, so it is written as 19:00 on the day
    // before.
    EXPECT_EQ(formatter.stringFromDate(platform::Date{0}), "1969-12-31 19:00:00");
    EXPECT_EQ(formatter.dateFormatter.pattern(), "yyyy-MM-dd HH:mm:ss");
}

TEST_F(KVDateFormatterTest, ReadsBackWhatItWrites) {
    const KVDateFormatter formatter;
    for (const double seconds : {0.0, 1500001205.0, 1484395200.0, 1509872400.0}) {
        const platform::Date date{seconds};
        // Writing and then reading must give back the same instant for each sample, in summer and
        // in winter.
        EXPECT_EQ(formatter.dateFromString(formatter.stringFromDate(date)), date) << seconds;
        EXPECT_EQ(KVDateFormatter::dateFromStringWithNewFormatter(formatter.stringFromDate(date)), date)
            << seconds;
    }
}

TEST_F(KVDateFormatterTest, TextsOfAnotherFormGiveNothing) {
    const KVDateFormatter formatter;
    // Each text lacks seconds, adds a zone, uses another order or is not a date at all. Neither
    // form accepts any of them.
    for (const std::string text :
         {"2017-07-13 23:00", "2017-07-13", "2017-07-13 23:00:05 +0000", "13.07.2017 23:00:05", "", "now"}) {
        EXPECT_EQ(formatter.dateFromString(text), std::nullopt) << text;
        EXPECT_EQ(KVDateFormatter::dateFromStringWithNewFormatter(text), std::nullopt) << text;
    }
}

}  // namespace
