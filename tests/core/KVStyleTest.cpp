/*
 * Tests KVStyle's static helpers and the CQStyle and CQScale helpers that mirror them. These cover
 * screen-width scale factors, scaled values, rects and fonts, theme colours read from the user
 * defaults, SQL quote and decimal helpers, time-string conversions, the style-change notification
 * and date texts. KVStyleTest fakes the device through useScreen and restores a plain phone in
 * TearDown. KVStyleDateTest pins TZ to Europe/Berlin, so summer and winter offsets are both known.
 */
#include "core/KVStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/CQScale.h"
#include "core/CQStyle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "support/TestEnvironment.h"

namespace {

// The factors are single-precision values widened to double, so EXPECT_EQ can compare them with
// the helpers' results exactly.
constexpr double kFactor375 = 1.1699999570846558;
constexpr double kFactor414 = 1.2899999618530273;

class KVStyleTest : public FreshInstallation {
protected:
    void TearDown() override {
        // The current device is global, so a faked screen size must not reach later tests.
        platform::Device::setCurrent(platform::Device::phone());
        FreshInstallation::TearDown();
    }

    static void useScreen(double width, double height) {
        platform::Device device = platform::Device::phone();
        device.screenSize = platform::Size{width, height};
        platform::Device::setCurrent(device);
    }

    static void useDarkTheme(bool dark) {
        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", dark);
    }
};

TEST_F(KVStyleTest, FactorFollowsEitherSideOfTheScreen) {
    struct Case {
        double width;
        double height;
        double expected;
    };
    const std::vector<Case> cases = {
        {375, 667, kFactor375}, {667, 375, kFactor375}, {375, 812, kFactor375},
        {414, 896, kFactor414}, {736, 414, kFactor414}, {320, 568, 1},
        {768, 1024, 1},         {1024, 1366, 1},        {375.5, 667, 1},
    };
    for (const Case& c : cases) {
        useScreen(c.width, c.height);
        EXPECT_EQ(KVStyle::factor(), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(CQScale::factor(), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(CQStyle::factor(), c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(KVStyleTest, ScaleValueRoundsUpTheSinglePrecisionProduct) {
    struct Case {
        double screenWidth;
        double value;
        double expected;
    };
    const std::vector<Case> cases = {
        {414, 300, 387}, {375, 100, 117}, {375, 17, 20},   {414, 17, 22}, {375, 18, 22},
        {414, 18, 24},   {414, 0, 0},     {320, 17.5, 18}, {320, 44, 44}, {375, -10, -11},
    };
    for (const Case& c : cases) {
        useScreen(c.screenWidth, 1000);
        EXPECT_EQ(KVStyle::scaleValue(c.value), c.expected) << c.value << " on " << c.screenWidth;
        EXPECT_EQ(CQStyle::scaleValue(c.value), c.expected) << c.value << " on " << c.screenWidth;
    }
}

TEST_F(KVStyleTest, ScaleRectKeepsTheOriginAndScalesTheSize) {
    useScreen(375, 667);

    EXPECT_EQ(KVStyle::scaleSize(platform::Size{100, 17}), (platform::Size{117, 20}));
    // Only the size is scaled: the origin (5.5, 7) stays, and 100 by 17 becomes 117 by 20.
    EXPECT_EQ(KVStyle::scaleRect(platform::Rect::make(5.5, 7, 100, 17)),
              platform::Rect::make(5.5, 7, 117, 20));
}

TEST_F(KVStyleTest, FontsTakeTheScaledSizeRoundedUp) {
    useScreen(414, 896);
    struct Case {
        platform::Font font;
        platform::Font expected;
    };
    const std::vector<Case> cases = {
        {KVStyle::regularFontWithSize(17, true), {"HelveticaNeue", 22}},
        {KVStyle::regularFontWithSize(17, false), {"HelveticaNeue", 17}},
        {KVStyle::lightFontWithSize(17.5, false), {"HelveticaNeue-Light", 18}},
        {KVStyle::mediumFontWithSize(300, true), {"HelveticaNeue-Medium", 387}},
        {KVStyle::boldFontWithSize(12.2, true), {"HelveticaNeue-Bold", 16}},
        {CQStyle::regularFontWithSize(17, true), {"HelveticaNeue", 17}},
        {CQStyle::regularFontWithSize(17, false), {"HelveticaNeue", 22}},
        {CQStyle::regularFontWithSize(17.5, true), {"HelveticaNeue", 18}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font, c.expected) << c.expected.name << " " << c.expected.pointSize;
    }
}

TEST_F(KVStyleTest, AbsentThemeKeyMeansTheNormalTheme) {
    EXPECT_FALSE(KVStyle::checkIfDarkTheme());
    // statusBarStyle and keyboardAppearance are 0 and 2 in the normal theme, and 1 and 1 in the
    // dark theme, as the test below shows.
    EXPECT_EQ(KVStyle::statusBarStyle(), 0);
    EXPECT_EQ(KVStyle::keyboardAppearance(), 2);
    EXPECT_EQ(KVStyle::backgroundColor(), platform::Color::white(232 / 255.0));
    EXPECT_EQ(KVStyle::navigationBarTitleColor(), platform::Color::white(0.4));
    EXPECT_EQ(CQStyle::backgroundColor(), platform::Color::white(0.91));
}

TEST_F(KVStyleTest, ThemeIsReadAgainAtEveryCall) {
    struct Case {
        const char* name;
        platform::Color (*color)();
        platform::Color dark;
        platform::Color normal;
    };
    const std::vector<Case> cases = {
        {"orange", KVStyle::orangeColor, platform::Color::rgb(239 / 255.0, 90 / 255.0, 40 / 255.0),
         platform::Color::rgb(239 / 255.0, 90 / 255.0, 40 / 255.0)},
        {"headerBackground", KVStyle::headerBackgroundColor, platform::Color::white(0.2),
         platform::Color::white(232 / 255.0)},
        {"navigationBarBackground", KVStyle::navigationBarBackgroundColor, platform::Color::white(39 / 255.0),
         platform::Color::white(240 / 255.0)},
        {"cellTextForPastLog", KVStyle::cellTextColorForPastLog, platform::Color::white(0.5),
         platform::Color::white(2.0 / 3.0)},
        {"placeholder", KVStyle::placeholderColor, platform::Color::white(1.0 / 3.0),
         platform::Color::white(2.0 / 3.0)},
        {"pickerViewSelectView", KVStyle::pickerViewSelectViewColor, platform::Color::white(1, 0.1),
         platform::Color::white(178 / 255.0, 0.1)},
        {"calendarBackground", CQStyle::backgroundColor, platform::Color::white(0.2),
         platform::Color::white(0.91)},
        {"dayOfOtherMonth", CQStyle::dayOfOtherMonthColor, platform::Color::white(1.0 / 3.0),
         platform::Color::white(2.0 / 3.0)},
    };
    // Switching dark, normal, dark catches a value cached after either first reading.
    for (const bool dark : {true, false, true}) {
        useDarkTheme(dark);
        for (const Case& c : cases) {
            EXPECT_EQ(c.color(), dark ? c.dark : c.normal) << c.name << (dark ? " dark" : " normal");
        }
        EXPECT_EQ(KVStyle::statusBarStyle(), dark ? 1 : 0);
        EXPECT_EQ(KVStyle::keyboardAppearance(), dark ? 1 : 2);
        EXPECT_EQ(CQStyle::checkIfDarkTheme(), dark);
    }
}

TEST_F(KVStyleTest, SqlTextHelpersReplacePlainlyLeftToRight) {
    struct Case {
        std::string (*operation)(const std::string&);
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {KVStyle::normalizeString, "Farmer's Walk", "Farmer''s Walk"},
        {KVStyle::normalizeString, "a''b", "a''''b"},
        {KVStyle::normalizeString, "no quotes \\ here", "no quotes \\ here"},
        {KVStyle::normalizeString, "", ""},
        {KVStyle::denormalizeString, "a''''b", "a''b"},
        {KVStyle::denormalizeString, "'''", "''"},
        {KVStyle::normalizeValue, "2,5", "2.5"},
        {KVStyle::normalizeValue, "1,5'x,", "1.5''x."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.operation(c.text), c.expected) << c.text;
    }
    // For each text, normalizing then denormalizing gives back the original.
    for (const std::string text : {"it's", "''", "'a''b'''", "plain"}) {
        EXPECT_EQ(KVStyle::denormalizeString(KVStyle::normalizeString(text)), text);
    }
}

TEST_F(KVStyleTest, DenormalizeValueWritesTheLocalesSeparator) {
    platform::Locale::setCurrent(platform::Locale::withIdentifier("de_DE"));

    // The point becomes the German decimal comma, and the doubled quote becomes one quote.
    EXPECT_EQ(KVStyle::denormalizeValue("2.5''"), "2,5'");
}

TEST_F(KVStyleTest, TimeStringsInSeconds) {
    struct Case {
        std::string text;
        long seconds;
    };
    const std::vector<Case> cases = {
        {"00:00:00", 0}, {"01:00:30", 3630}, {"10:20:30", 37230},   {"0:90:5", 5405}, {"1:2", 3720},
        {"", 0},         {"x:05:07", 307},   {"01:02:03:04", 3723},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVStyle::timeInSecondsFromTimeString(c.text), c.seconds) << c.text;
    }
}

TEST_F(KVStyleTest, LabeledTimeStringsShowTheNonZeroParts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"00:00:00", ""},       {"01:00:30", "1 h 30 sec"},
        {"00:05:00", "5 Min."}, {"02:03:04", "2 h 3 Min. 4 sec"},
        {"00:00:07", "7 sec"},  {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVStyle::labledTimeStringFromTimeString(c.text), c.expected) << c.text;
    }
}

TEST_F(KVStyleTest, TimeStringFromSecondsHasTwoDigitFields) {
    struct Case {
        long seconds;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3630, "01:00:30"}, {86399, "23:59:59"}, {360000, "100:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KVStyle::timeStringFromTimeInSeconds(c.seconds), c.expected) << c.seconds;
    }
}

TEST_F(KVStyleTest, StyleChangeIsPostedWithoutObject) {
    int received = 0;
    const auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        "KVStyleDidChangeNotification", [&](const platform::Notification& notification) {
            EXPECT_FALSE(notification.object.has_value());
            ++received;
        });

    KVStyle::sendStyleDidChangeNotification();

    EXPECT_EQ(received, 1);
}

class KVStyleDateTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // The current TZ is kept so TearDown can restore it, or clear it if there was none.
        if (const char* zone = std::getenv("TZ")) {
            previousZone_ = zone;
        }
        // Berlin is UTC+2 in summer and UTC+1 in winter, so the two noon dates below test both
        // offsets.
        setenv("TZ", "Europe/Berlin", 1);
    }

    void TearDown() override {
        if (previousZone_) {
            setenv("TZ", previousZone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        FreshInstallation::TearDown();
    }

    static constexpr platform::Date kSummerNoonUTC{1500033600};  // 2017-07-14 12:00:00 GMT
    static constexpr platform::Date kWinterNoonUTC{1484395200};  // 2017-01-14 12:00:00 GMT

private:
    std::optional<std::string> previousZone_;
};

TEST_F(KVStyleDateTest, FormattedTextsAreLocalWallClockTime) {
    EXPECT_EQ(KVStyle::formattedStringFromDate(kSummerNoonUTC), "2017-07-14 14:00:00");
    EXPECT_EQ(KVStyle::formattedStringFromDate(kWinterNoonUTC), "2017-01-14 13:00:00");
    EXPECT_EQ(KVStyle::formattedStringFromDate(kSummerNoonUTC, "dd.MM.yyyy HH:mm"), "14.07.2017 14:00");

    EXPECT_EQ(KVStyle::dateFromFormattedString("2017-07-14 14:00:00"), kSummerNoonUTC);
    // Midnight of 14 July in Berlin is 22:00 UTC the day before, which is 14 hours before
    // kSummerNoonUTC: 1500033600 - 50400 = 1499983200.
    EXPECT_EQ(KVStyle::dateFromFormattedString("14.07.2017", "dd.MM.yyyy"), platform::Date{1499983200});
}

TEST_F(KVStyleDateTest, TextsOfAnotherFormDoNotParse) {
    for (const std::string text :
         {"2017-07-14 14:00", "2017-07-14", "2017-07-14T14:00:00", "", "yesterday"}) {
        // Parsing is strict: missing seconds, a "T" separator or non-date text all give no date.
        EXPECT_EQ(KVStyle::dateFromFormattedString(text), std::nullopt) << text;
    }
    EXPECT_EQ(KVStyle::dateFromFormattedString("2017-07-14 14:00:00", "dd.MM.yyyy"), std::nullopt);
}

TEST_F(KVStyleDateTest, OffsetDatesHoldTheLocalTimeAsIfItWereGMT) {
    // The zone's offset at that date is added: 7200 seconds in summer and 3600 in winter.
    EXPECT_EQ(KVStyle::dateWithOffsetFromDate(kSummerNoonUTC), kSummerNoonUTC.addingSeconds(7200));
    EXPECT_EQ(KVStyle::dateWithOffsetFromDate(kWinterNoonUTC), kWinterNoonUTC.addingSeconds(3600));

    // Virtual time fixes "now", so currentDate and its offset form can be compared with exact
    // values.
    platform::Clock::useVirtualTime(kWinterNoonUTC);
    EXPECT_EQ(KVStyle::currentDate(), kWinterNoonUTC);
    EXPECT_EQ(KVStyle::currentDateWithOffset(), kWinterNoonUTC.addingSeconds(3600));
}

}  // namespace
