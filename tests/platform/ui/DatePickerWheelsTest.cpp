/*
 * Tests that DatePickerWheels turns a DatePicker's mode, time zone, date and bounds into wheels in
 * a locale's order, each with titled rows and a selected row, and that dateTurning and
 * durationTurning give the value a turned row would produce. The helpers build a date from
 * wall-clock fields in a zone, build a picker already set to a mode, zone and date, and find a
 * wheel by its field and a row by its title, so cases name rows by their text rather than by
 * position. The last test goes through DatePicker itself: its snapshot tree mirrors the wheels,
 * and userSelectRow sets the date within the picker's bounds and sends ValueChanged.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/foundation/GregorianCalendar.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/DatePickerWheels.h"
#include "support/TestEnvironment.h"

using namespace platform;
using Field = DatePickerWheels::Field;

// Every test here runs under the FreshInstallation fixture's setup and teardown.
class DatePickerWheelsTest : public FreshInstallation {};

namespace {

// Builds the instant that these wall-clock fields name in the given zone; hour and minute default
// to midnight, and any field not set keeps its DateFields default.
Date at(const TimeZone& zone, int year, int month, int day, int hour = 0, int minute = 0) {
    DateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    return GregorianCalendar::date(fields, zone);
}

// Mode and zone are set before the date, so the date lands on a picker that already has its final
// mode and zone.
std::shared_ptr<DatePicker> pickerAt(DatePickerMode mode, const TimeZone& zone, Date date) {
    auto picker = DatePicker::create();
    picker->setDatePickerMode(mode);
    picker->setTimeZone(zone);
    picker->setDate(date);
    return picker;
}

// The fields of the wheels in display order, for comparing against a locale's expected order.
std::vector<Field> fieldsOf(const DatePickerWheels& wheels) {
    std::vector<Field> fields;
    for (const auto& wheel : wheels.wheels()) {
        fields.push_back(wheel.field);
    }
    return fields;
}

// Linear search that returns the first wheel showing the field.
std::size_t wheelOf(const DatePickerWheels& wheels, Field field) {
    for (std::size_t index = 0; index < wheels.wheels().size(); ++index) {
        if (wheels.wheels()[index].field == field) {
            return index;
        }
    }
    // A missing field records a non-fatal failure and returns 0, so the test goes on against the
    // first wheel instead of indexing out of range.
    ADD_FAILURE() << "no such wheel";
    return 0;
}

// The row whose title is the text, on the wheel of the field.
long rowTitled(const DatePickerWheels& wheels, Field field, const std::string& title) {
    const auto& titles = wheels.wheels()[wheelOf(wheels, field)].titles;
    for (std::size_t row = 0; row < titles.size(); ++row) {
        if (titles[row] == title) {
            return long(row);
        }
    }
    // A missing title fails the test and returns -1, which the caller then passes on as a row.
    ADD_FAILURE() << "no row " << title;
    return -1;
}

}  // namespace

TEST_F(DatePickerWheelsTest, TheWheelsFollowTheLocalesOrderAndNames) {
    const TimeZone gmt = TimeZone::gmt();
    // 23:30 on 14 December gives rows that are easy to check: month row 11 (zero-based December)
    // and day row 13, titled "14".
    const auto picker = pickerAt(DatePickerMode::Date, gmt, at(gmt, 2026, 12, 14, 23, 30));
    struct Case {
        const char* locale;
        std::vector<Field> order;
        const char* december;
    };
    for (const Case& each : std::vector<Case>{
             {"en_US", {Field::Month, Field::Day, Field::Year}, "December"},
             {"de_DE", {Field::Day, Field::Month, Field::Year}, "Dezember"},
         }) {
        SCOPED_TRACE(each.locale);
        const DatePickerWheels wheels(*picker, Locale::withIdentifier(each.locale));
        EXPECT_EQ(fieldsOf(wheels), each.order);
        const auto& month = wheels.wheels()[wheelOf(wheels, Field::Month)];
        // Twelve month names in the locale's language, so row 11 is December in both cases.
        ASSERT_EQ(month.titles.size(), 12u);
        EXPECT_EQ(month.titles[11], each.december);
        EXPECT_EQ(month.selectedRow, 11);
        const auto& day = wheels.wheels()[wheelOf(wheels, Field::Day)];
        // December has 31 days, and the day wheel is expected to hold one row per day.
        ASSERT_EQ(day.titles.size(), 31u);
        EXPECT_EQ(day.titles[day.selectedRow], "14");
        const auto& year = wheels.wheels()[wheelOf(wheels, Field::Year)];
        EXPECT_EQ(year.titles[year.selectedRow], "2026");
    }
}

// The picked day is the day of the picker's zone, at its wall-clock time: 23:30 in a zone ahead
// of GMT is no reason to land on the day before or after.
TEST_F(DatePickerWheelsTest, TurningAWheelChangesOnlyItsFieldInThePickersZone) {
    const Locale english = Locale::withIdentifier("en_US");
    struct Case {
        const char* zone;
        Field field;
        const char* title;
        int year, month, day;
    };
    for (const Case& each : std::vector<Case>{
             {"GMT", Field::Day, "3", 2026, 12, 3},
             {"Pacific/Auckland", Field::Day, "15", 2026, 12, 15},
             {"America/Los_Angeles", Field::Day, "1", 2026, 12, 1},
             {"Europe/Berlin", Field::Month, "March", 2026, 3, 14},
             {"GMT", Field::Year, "2019", 2019, 12, 14},
         }) {
        SCOPED_TRACE(std::string(each.zone) + " " + each.title);
        const TimeZone zone =
            std::string(each.zone) == "GMT" ? TimeZone::gmt() : TimeZone::withName(each.zone);
        // Each case starts at 23:30 on 14 December in its own zone, and its fields are read back
        // in that same zone.
        const auto picker = pickerAt(DatePickerMode::Date, zone, at(zone, 2026, 12, 14, 23, 30));
        const DatePickerWheels wheels(*picker, english);
        const Date turned =
            wheels.dateTurning(wheelOf(wheels, each.field), rowTitled(wheels, each.field, each.title));
        const DateFields fields = GregorianCalendar::fields(turned, zone);
        EXPECT_EQ(fields.year, each.year);
        EXPECT_EQ(fields.month, each.month);
        EXPECT_EQ(fields.day, each.day);
        // Only the turned field may change; the wall-clock time of 23:30 is kept in every zone.
        EXPECT_EQ(fields.hour, 23);
        EXPECT_EQ(fields.minute, 30);
    }
}

TEST_F(DatePickerWheelsTest, ADayPastTheEndOfTheMonthBecomesItsLastDay) {
    const Locale english = Locale::withIdentifier("en_US");
    const TimeZone gmt = TimeZone::gmt();
    struct Case {
        Date from;
        Field field;
        const char* title;
        int month, day;
    };
    for (const Case& each : std::vector<Case>{
             {at(gmt, 2026, 1, 31), Field::Month, "February", 2, 28},
             {at(gmt, 2024, 1, 31), Field::Month, "February", 2, 29},
             {at(gmt, 2024, 2, 29), Field::Year, "2025", 2, 28},
             {at(gmt, 2026, 4, 10), Field::Day, "31", 4, 30},
         }) {
        const auto picker = pickerAt(DatePickerMode::Date, gmt, each.from);
        const DatePickerWheels wheels(*picker, english);
        const DateFields fields = GregorianCalendar::fields(
            wheels.dateTurning(wheelOf(wheels, each.field), rowTitled(wheels, each.field, each.title)), gmt);
        EXPECT_EQ(fields.month, each.month) << each.title;
        EXPECT_EQ(fields.day, each.day) << each.title;
    }
}

TEST_F(DatePickerWheelsTest, TimeWheelsTakeTheLocalesClockAndTheMinuteInterval) {
    const TimeZone gmt = TimeZone::gmt();
    const auto picker = pickerAt(DatePickerMode::Time, gmt, at(gmt, 2026, 12, 14, 13, 40));
    // A 15-minute interval makes the minute wheel 00, 15, 30 and 45; 13:40 selects row 2 ("30"),
    // the step at or below 40.
    picker->setMinuteInterval(15);

    const DatePickerWheels american(*picker, Locale::withIdentifier("en_US"));
    ASSERT_EQ(fieldsOf(american), (std::vector<Field>{Field::Hour, Field::Minute, Field::DayPeriod}));
    const auto& hours = american.wheels()[0];
    EXPECT_EQ(hours.titles.front(), "12");
    // A 12-hour wheel starts at "12", so 13 o'clock shows as "1".
    EXPECT_EQ(hours.titles[hours.selectedRow], "1");
    const auto& minutes = american.wheels()[1];
    EXPECT_EQ(minutes.titles, (std::vector<std::string>{"00", "15", "30", "45"}));
    EXPECT_EQ(minutes.selectedRow, 2);
    // At 13:40 the day-period wheel's selected row is 1.
    EXPECT_EQ(american.wheels()[2].selectedRow, 1);
    auto hourOf = [&](Date date) { return GregorianCalendar::fields(date, gmt).hour; };
    // Turning the period to row 0 keeps "1" on the hour wheel and gives hour 1.
    EXPECT_EQ(hourOf(american.dateTurning(2, 0)), 1);
    // "12" with the period kept at row 1 gives hour 12.
    EXPECT_EQ(hourOf(american.dateTurning(0, rowTitled(american, Field::Hour, "12"))), 12);
    // Minute row 3 is "45".
    EXPECT_EQ(GregorianCalendar::fields(american.dateTurning(1, 3), gmt).minute, 45);

    const DatePickerWheels german(*picker, Locale::withIdentifier("de_DE"));
    // German takes a 24-hour clock, with no day-period wheel, 24 hour rows, and row 13 titled
    // "13".
    ASSERT_EQ(fieldsOf(german), (std::vector<Field>{Field::Hour, Field::Minute}));
    EXPECT_EQ(german.wheels()[0].titles.size(), 24u);
    EXPECT_EQ(german.wheels()[0].titles[german.wheels()[0].selectedRow], "13");
    // Hour row 0 is midnight.
    EXPECT_EQ(hourOf(german.dateTurning(0, 0)), 0);
}

TEST_F(DatePickerWheelsTest, ACountDownTurnsHoursAndMinutesOfItsDuration) {
    auto picker = DatePicker::create();
    picker->setDatePickerMode(DatePickerMode::CountDownTimer);
    // 2 hours 10 minutes, so the hours wheel selects row 2 and, with the 5-minute interval, the
    // minutes wheel selects row 10 / 5 = 2.
    picker->setCountDownDuration(2 * 3600 + 10 * 60);
    picker->setMinuteInterval(5);
    const DatePickerWheels wheels(*picker, Locale::withIdentifier("en_US"));
    ASSERT_EQ(fieldsOf(wheels), (std::vector<Field>{Field::Hours, Field::Minutes}));
    EXPECT_EQ(wheels.wheels()[0].selectedRow, 2);
    EXPECT_EQ(wheels.wheels()[1].selectedRow, 2);
    // Hours row 1 keeps the 10 minutes: 3600 + 600 seconds.
    EXPECT_EQ(wheels.durationTurning(0, 1), 3600 + 10 * 60);
    // Minutes row 11 is 55 minutes (11 × 5) and keeps the 2 hours.
    EXPECT_EQ(wheels.durationTurning(1, 11), 2 * 3600 + 55 * 60);
}

TEST_F(DatePickerWheelsTest, APickerShowsItsWheelsAndATurnSetsItsDateWithinItsBounds) {
    const TimeZone gmt = TimeZone::gmt();
    const auto picker = pickerAt(DatePickerMode::Date, gmt, at(gmt, 2026, 12, 14, 23, 30));
    // Maximum is 20 December at 00:00, earlier in the day than the picked time of 23:30.
    picker->setMaximumDate(at(gmt, 2026, 12, 20));
    int changes = 0;
    picker->addAction(ControlEvent::ValueChanged, [&] { ++changes; });

    const auto node = picker->snapshotTree();
    ASSERT_TRUE(node.contains("components"));
    // Built without a locale argument, so the wheels follow the picker's default, which the
    // snapshot must match wheel for wheel.
    const DatePickerWheels wheels(*picker);
    ASSERT_EQ(node["components"].size(), wheels.wheels().size());
    const std::size_t day = wheelOf(wheels, Field::Day);
    // Day row 9 is titled "10"; row 13 is the selected 14th.
    EXPECT_EQ(node["components"][day]["rows"][9]["title"], "10");
    EXPECT_EQ(node["components"][day]["selectedRow"], 13);
    const std::size_t year = wheelOf(wheels, Field::Year);
    // The year wheel's last row is 2026, the year of the maximum date.
    EXPECT_EQ(node["components"][year]["rows"].back()["title"], "2026");

    EXPECT_TRUE(picker->userSelectRow(9, long(day)));
    EXPECT_EQ(GregorianCalendar::fields(picker->date(), gmt).day, 10);
    EXPECT_EQ(changes, 1);
    // Row 27 is the 28th, past the maximum, so the date becomes the maximum itself: midnight on
    // the 20th, not 23:30.
    EXPECT_TRUE(picker->userSelectRow(27, long(day)));
    EXPECT_EQ(picker->date(), at(gmt, 2026, 12, 20));

    // Row 31 is past the day wheel's 31 rows, a component equal to the wheel count is past the
    // last wheel, and a disabled picker refuses any row.
    EXPECT_FALSE(picker->userSelectRow(31, long(day)));
    EXPECT_FALSE(picker->userSelectRow(0, long(wheels.wheels().size())));
    picker->setEnabled(false);
    EXPECT_FALSE(picker->userSelectRow(0, long(day)));
    // Only the two accepted turns sent ValueChanged; refused ones send none.
    EXPECT_EQ(changes, 2);
}
