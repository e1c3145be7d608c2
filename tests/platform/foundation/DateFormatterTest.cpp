/*
 * Tests DateFormatter, which turns a Date into text by a pattern of letters, a time zone and a
 * locale, and reads such text back. Every case uses one fixed instant, eveningInMarch, in GMT
 * unless a zone is named, so each expected string and parse result can be traced to it. The tests
 * cover pattern letters and quoting, wall-clock time of a named or local zone, and the twelve-hour
 * clock. They also cover strict parsing, locale-independent digits for stored patterns, the
 * formatting and stand-alone forms of names, and the locale's own date styles.
 */
#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

// 2019-03-04 19:05:09 GMT, a Monday.
constexpr Date eveningInMarch{1551726309};

const Locale english = Locale::withIdentifier("en_US");

TEST(DateFormatterTest, FormatsEveryPatternLetter) {
    // Text between single quotes is literal, and two quotes in a row give one quote, inside or
    // outside a quoted run.
    const std::vector<std::pair<std::string, std::string>> formats{
        {"yyyy-MM-dd HH:mm:ss", "2019-03-04 19:05:09"},
        {"yyyy-MM-dd hh:mm:ss a", "2019-03-04 07:05:09 PM"},
        {"d.M.yy H:m:s", "4.3.19 19:5:9"},
        {"h a", "7 PM"},
        {"EEE, d MMM yyyy", "Mon, 4 Mar 2019"},
        {"EEEE d MMMM", "Monday 4 March"},
        {"yyyy-MM-dd'T'HH:mm:ss Z", "2019-03-04T19:05:09 +0000"},
        {"'o''clock' HH 'h'", "o'clock 19 h"},
    };
    for (const auto& [pattern, expected] : formats) {
        EXPECT_EQ(DateFormatter(pattern, TimeZone::gmt(), english).stringFromDate(eveningInMarch), expected);
    }
}

TEST(DateFormatterTest, WritesAndReadsWallClockTimeOfItsZone) {
    const DateFormatter berlin("yyyy-MM-dd HH:mm:ss Z", TimeZone::withName("Europe/Berlin"), english);
    // Berlin is one hour ahead of GMT in March, so 19:05:09 GMT reads 20:05:09 +0100.
    EXPECT_EQ(berlin.stringFromDate(eveningInMarch), "2019-03-04 20:05:09 +0100");
    EXPECT_EQ(berlin.dateFromString("2019-03-04 20:05:09 +0100"), eveningInMarch);
    // An offset in the text decides the instant: 14:05:09 at -0500 is the same moment as 19:05:09
    // GMT.
    EXPECT_EQ(berlin.dateFromString("2019-03-04 14:05:09 -0500"), eveningInMarch);

    const DateFormatter summerDay("yyyy-MM-dd HH:mm", TimeZone::withName("Europe/Berlin"), english);
    // In July Berlin is two hours ahead, so 14:00 local is 12:00 GMT, 1563192000 seconds.
    EXPECT_EQ(summerDay.dateFromString("2019-07-15 14:00"), Date{1563192000});
}

TEST(DateFormatterTest, MidnightAndNoonOnTheTwelveHourClock) {
    const DateFormatter formatter("yyyy-MM-dd hh:mm a", TimeZone::gmt(), english);
    // Counting from midnight, 1551657600: 12 AM is midnight itself, 12:30 pm adds 45000 seconds
    // and 01:00 AM adds 3600. The marker is read regardless of case.
    const std::vector<std::pair<std::string, double>> readings{
        {"2019-03-04 12:00 AM", 1551657600},
        {"2019-03-04 12:30 pm", 1551702600},
        {"2019-03-04 01:00 Am", 1551661200},
    };
    for (const auto& [text, seconds] : readings) {
        EXPECT_EQ(formatter.dateFromString(text), Date{seconds}) << text;
    }
    EXPECT_EQ(formatter.stringFromDate(Date{1551657600}), "2019-03-04 12:00 AM");
}

TEST(DateFormatterTest, ParsesLocalTimeWithTheLocalZone) {
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    // TimeZone::local follows the TZ variable, which is saved and restored around the parse so
    // that other tests keep their zone.
    setenv("TZ", "America/New_York", 1);

    const auto parsed = DateFormatter("yyyy-MM-dd hh:mm:ss a", TimeZone::local(), english)
                            .dateFromString("2019-03-04 07:05:09 PM");

    saved ? setenv("TZ", savedZone.c_str(), 1) : unsetenv("TZ");
    // New York is five hours behind GMT in March, so 7:05:09 PM local is eveningInMarch plus 18000
    // seconds.
    EXPECT_EQ(parsed, eveningInMarch.addingSeconds(5 * 3600));
}

TEST(DateFormatterTest, RoundTripsThroughText) {
    for (const std::string pattern :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd hh:mm:ss a", "EEEE, d MMMM yyyy H:mm:ss Z"}) {
        const DateFormatter formatter(pattern, TimeZone::withName("Europe/Berlin"), english);
        // Zero is the epoch itself; 1551726309 and 1563192000 are the March and July instants
        // above.
        for (const double seconds : {0.0, 1551726309.0, 1563192000.0, 1711846800.0}) {
            const Date date{seconds};
            EXPECT_EQ(formatter.dateFromString(formatter.stringFromDate(date)), date)
                << pattern << " " << seconds;
        }
    }
}

TEST(DateFormatterTest, ParsingIsStrict) {
    const DateFormatter plain("yyyy-MM-dd HH:mm:ss", TimeZone::gmt(), english);
    const DateFormatter twelveHour("yyyy-MM-dd hh:mm:ss a", TimeZone::gmt(), english);
    const DateFormatter day("yyyy-MM-dd", TimeZone::gmt(), english);
    // Each text breaks one rule: a missing or trailing field, a one-digit month for MM, a day that
    // doesn't exist, hour 24, minute 60, or a two-digit year for yyyy. Others give a 24-hour value
    // or 00 on the twelve-hour clock, an unknown marker, month 13, trailing text, or nothing at
    // all.
    const std::vector<std::pair<const DateFormatter*, std::string>> failures{
        {&plain, "2019-03-04 19:05"},
        {&plain, "2019-03-04 19:05:09 "},
        {&plain, "2019-3-04 19:05:09"},
        {&plain, "2019-02-29 19:05:09"},
        {&plain, "2019-03-04 24:00:00"},
        {&plain, "2019-03-04 19:60:00"},
        {&plain, "19-03-04 19:05:09"},
        {&twelveHour, "2019-03-04 19:05:09"},
        {&twelveHour, "2019-03-04 13:05:09 PM"},
        {&twelveHour, "2019-03-04 00:05:09 AM"},
        {&twelveHour, "2019-03-04 07:05:09 XM"},
        {&day, "2019-13-01"},
        {&day, "2019-03-04x"},
        {&day, ""},
    };
    for (const auto& [formatter, text] : failures) {
        EXPECT_FALSE(formatter->dateFromString(text)) << formatter->pattern() << " / " << text;
    }
    // The same day that fails in 2019 exists in the leap year 2020; 1582934400 is its midnight
    // GMT.
    EXPECT_EQ(day.dateFromString("2020-02-29"), Date{1582934400});
}

TEST(DateFormatterTest, StoredDatePatternsGiveTheSameBytesInEveryLanguage) {
    const std::string stored = "2019-03-04 19:05:09 +0000";
    // Locales with other native digits or right-to-left scripts must still write and read the same
    // ASCII text for these patterns.
    for (const std::string identifier :
         {"en_US", "de_DE", "ar_EG", "he_IL", "ja_JP", "ru_RU", "zh-Hans_CN", "fa_IR"}) {
        const Locale locale = Locale::withIdentifier(identifier);
        const DateFormatter formatter("yyyy-MM-dd HH:mm:ss Z", TimeZone::gmt(), locale);
        EXPECT_EQ(formatter.stringFromDate(eveningInMarch), stored) << identifier;
        EXPECT_EQ(formatter.dateFromString(stored), eveningInMarch) << identifier;
        EXPECT_EQ(DateFormatter("yyyy-MM-dd", TimeZone::gmt(), locale).stringFromDate(eveningInMarch),
                  "2019-03-04")
            << identifier;
    }
}

TEST(DateFormatterTest, NamesFollowTheLanguageInTheirFormattingAndStandAloneForms) {
    struct Case {
        std::string identifier;
        std::string pattern;
        std::string expected;
    };
    // "e" counts the weekday from the locale's first day of the week: Monday is 2 in en_US and 1
    // in de_DE.
    const std::vector<Case> cases{
        {"de_DE", "EEEE, d. MMMM yyyy", "Montag, 4. März 2019"},
        {"de_DE", "LLLL yyyy", "März 2019"},
        {"de_DE", "eee", "Mo."},
        {"fr_FR", "EEEE d MMMM", "lundi 4 mars"},
        {"ru_RU", "d MMMM", "4 марта"},
        {"ru_RU", "LLLL", "март"},
        {"en_US", "LLLL", "March"},
        {"en_US", "eee e", "Mon 2"},
        {"de_DE", "e", "1"},
        {"en_US", "h a", "7 PM"},
    };
    for (const auto& each : cases) {
        const DateFormatter formatter(each.pattern, TimeZone::gmt(), Locale::withIdentifier(each.identifier));
        EXPECT_EQ(formatter.stringFromDate(eveningInMarch), each.expected)
            << each.identifier << " " << each.pattern;
    }
    const DateFormatter russian("d MMMM yyyy", TimeZone::gmt(), Locale::withIdentifier("ru_RU"));
    // Parsing accepts the formatting form of the month name and gives midnight of 4 March,
    // 1551657600.
    EXPECT_EQ(russian.dateFromString("4 марта 2019"), Date{1551657600});
}

TEST(DateFormatterTest, DateStylesAreTheLocalesOwn) {
    struct Case {
        std::string identifier;
        DateFormatterStyle style;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"en_US", DateFormatterStyle::Short, "3/4/19"},
        {"en_US", DateFormatterStyle::Medium, "Mar 4, 2019"},
        {"en_US", DateFormatterStyle::Full, "Monday, March 4, 2019"},
        {"de_DE", DateFormatterStyle::Short, "04.03.19"},
        {"de_DE", DateFormatterStyle::Full, "Montag, 4. März 2019"},
        {"en_GB", DateFormatterStyle::Short, "04/03/2019"},
    };
    for (const auto& each : cases) {
        // With the time style None only the date is written, so reading the expected text back
        // gives midnight GMT.
        const auto formatter = DateFormatter::withStyles(
            each.style, DateFormatterStyle::None, TimeZone::gmt(), Locale::withIdentifier(each.identifier));
        EXPECT_EQ(formatter.stringFromDate(eveningInMarch), each.expected) << each.identifier;
        EXPECT_EQ(formatter.dateFromString(each.expected), Date{1551657600}) << each.identifier;
    }
}

}  // namespace
