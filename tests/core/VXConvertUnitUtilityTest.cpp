/*
 * Tests VXConvertUnitUtility's unit conversions over number texts. The Conversion functions take a
 * unit type number and, for a known type, convert with its factor and print six decimals. The
 * DatabaseConversion ones read the chosen unit from the KVDefaults group on each call and give
 * nullopt when it is unset or unknown. Array conversions rewrite one element of a row according to
 * its group element, and convertStringToFloat reads by the current locale's separator.
 */
#include "core/VXConvertUnitUtility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/KVDefaults.h"
#include "platform/foundation/Locale.h"
#include "support/TestEnvironment.h"

namespace {

using Conversion = std::string (*)(const std::string&, int);
using DatabaseConversion = std::optional<std::string> (*)(const std::string&);

class VXConvertUnitUtilityTest : public FreshInstallation {
protected:
    // Writes the unit into the shared defaults group that the database conversions read.
    static void chooseUnit(const char* key, const char* unit) { KVDefaults::group().setString(key, unit); }
};

TEST_F(VXConvertUnitUtilityTest, ConvertsWithTheFactorOfTheGivenTypeReadingSinglePrecision) {
    struct Case {
        Conversion conversion;
        std::string value;
        int type;
        std::string expected;
    };
    // Type 1 weight is pounds: 80 times about 2.2046 gives 176.369810, and converting that back
    // gives 80.000001 rather than 80, because the math reads single precision. Type 2 weight is
    // stone, and height, distance and calories each have a type 1 as well.
    const std::vector<Case> cases = {
        {VXConvertUnitUtility::convertWeightValueToUnitType, "80", 1, "176.369810"},
        {VXConvertUnitUtility::convertWeightValueFromUnitType, "176.369810", 1, "80.000001"},
        {VXConvertUnitUtility::convertWeightValueToUnitType, "80", 2, "12.597840"},
        {VXConvertUnitUtility::convertWeightValueFromUnitType, "12.59784", 2, "80.000002"},
        {VXConvertUnitUtility::convertHeightValueFromUnitType, "10", 1, "25.400000"},
        {VXConvertUnitUtility::convertHeightValueToUnitType, "70.5", 1, "27.755906"},
        {VXConvertUnitUtility::convertDistanceValueToUnitType, "5", 1, "3.106856"},
        {VXConvertUnitUtility::convertDistanceValueFromUnitType, "1", 1, "1.609344"},
        {VXConvertUnitUtility::convertCaloriesValueToUnitType, "100", 1, "418.400000"},
        {VXConvertUnitUtility::convertCaloriesValueFromUnitType, "418.4", 1, "99.999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.conversion(c.value, c.type), c.expected) << c.value << " type " << c.type;
    }
}

TEST_F(VXConvertUnitUtilityTest, StoredUnitAndUnknownTypesGiveTheVeryTextBack) {
    const std::vector<Conversion> conversions = {
        VXConvertUnitUtility::convertWeightValueFromUnitType,
        VXConvertUnitUtility::convertWeightValueToUnitType,
        VXConvertUnitUtility::convertHeightValueFromUnitType,
        VXConvertUnitUtility::convertHeightValueToUnitType,
        VXConvertUnitUtility::convertDistanceValueFromUnitType,
        VXConvertUnitUtility::convertDistanceValueToUnitType,
        VXConvertUnitUtility::convertCaloriesValueFromUnitType,
        VXConvertUnitUtility::convertCaloriesValueToUnitType,
    };
    // Types 0, 7 and -1 return the input verbatim, even the unparseable "80,50 x"; height treats
    // type 2 the same way.
    for (const Conversion conversion : conversions) {
        EXPECT_EQ(conversion("80", 0), "80");
        EXPECT_EQ(conversion("80,50 x", 0), "80,50 x");
        EXPECT_EQ(conversion("80", 7), "80");
        EXPECT_EQ(conversion("80", -1), "80");
    }
    EXPECT_EQ(VXConvertUnitUtility::convertHeightValueToUnitType("80", 2), "80");
}

TEST_F(VXConvertUnitUtilityTest, ResultsUseThePointUnderACommaLocale) {
    platform::Locale::setCurrent(platform::Locale::withIdentifier("de_DE"));

    // The comma of "80,5" is read under de_DE, yet the result still prints with a point.
    EXPECT_EQ(VXConvertUnitUtility::convertWeightValueToUnitType("80,5", 1), "177.472121");
}

TEST_F(VXConvertUnitUtilityTest, DatabaseConversionsFollowTheChosenUnit) {
    struct Case {
        const char* key;
        std::optional<const char*> unit;
        DatabaseConversion conversion;
        std::string value;
        std::optional<std::string> expected;
    };
    // Unit names match by exact case, so "lb" and "KJ" give nullopt, like an unset key. The stored
    // units Kg, Centimeter and kcal return the text unchanged, and Stone is a weight unit only, so
    // as a height it gives nullopt.
    const std::vector<Case> cases = {
        {"UnitWeight", "Lb", VXConvertUnitUtility::convertWeightValueFromDatabase, "80", "176.369810"},
        {"UnitWeight", "Lb", VXConvertUnitUtility::convertWeightValueToDatabase, "176.369810", "80.000001"},
        {"UnitWeight", "Kg", VXConvertUnitUtility::convertWeightValueFromDatabase, "80", "80"},
        {"UnitWeight", "Stone", VXConvertUnitUtility::convertWeightValueFromDatabase, "80", "12.597840"},
        {"UnitWeight", std::nullopt, VXConvertUnitUtility::convertWeightValueFromDatabase, "80",
         std::nullopt},
        {"UnitWeight", "lb", VXConvertUnitUtility::convertWeightValueToDatabase, "80", std::nullopt},
        {"UnitHeight", "Inch", VXConvertUnitUtility::convertHeightValueToDatabase, "10", "25.400000"},
        {"UnitHeight", "Centimeter", VXConvertUnitUtility::convertHeightValueFromDatabase, "180", "180"},
        {"UnitHeight", "Stone", VXConvertUnitUtility::convertHeightValueFromDatabase, "180", std::nullopt},
        {"UnitCalories", "kj", VXConvertUnitUtility::convertCaloriesValueFromDatabase, "100", "418.400000"},
        {"UnitCalories", "kj", VXConvertUnitUtility::convertCaloriesValueToDatabase, "418.4", "99.999999"},
        {"UnitCalories", "kcal", VXConvertUnitUtility::convertCaloriesValueToDatabase, "418.4", "418.4"},
        {"UnitCalories", "KJ", VXConvertUnitUtility::convertCaloriesValueFromDatabase, "100", std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases share one defaults group in order, so each one sets or removes its key before
        // converting.
        if (c.unit) {
            chooseUnit(c.key, *c.unit);
        } else {
            KVDefaults::group().removeObjectForKey(c.key);
        }
        EXPECT_EQ(c.conversion(c.value), c.expected)
            << c.key << " " << c.unit.value_or("unset") << " " << c.value;
    }
}

TEST_F(VXConvertUnitUtilityTest, UnitChosenAMomentAgoAppliesAtOnce) {
    chooseUnit("UnitWeight", "Kg");
    ASSERT_EQ(VXConvertUnitUtility::convertWeightValueFromDatabase("80"), "80");

    chooseUnit("UnitWeight", "Lb");
    EXPECT_EQ(VXConvertUnitUtility::convertWeightValueFromDatabase("80"), "176.369810");
}

TEST_F(VXConvertUnitUtilityTest, OnlyTheCardioGroupCarriesADistance) {
    chooseUnit("UnitWeight", "Lb");
    chooseUnit("UnitDistance", "Mile");

    EXPECT_EQ(VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase("5", "Cardio"), "3.106856");
    EXPECT_EQ(VXConvertUnitUtility::convertWeightOrDistanceValueToDatabase("1", "Cardio"), "1.609344");
    EXPECT_EQ(VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase("80", "Chest"), "176.369810");
    // Only the exact group "Cardio" uses the distance unit; "cardio" and "Chest" convert as
    // weight.
    EXPECT_EQ(VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase("80", "cardio"), "176.369810");

    KVDefaults::group().removeObjectForKey("UnitDistance");
    // With no distance unit chosen, a Cardio value cannot convert, while a weight value still
    // does.
    EXPECT_EQ(VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase("5", "Cardio"), std::nullopt);
    EXPECT_EQ(VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase("80", "Chest"), "176.369810");
}

TEST_F(VXConvertUnitUtilityTest, ArrayConversionReplacesOnlyTheValueElement) {
    chooseUnit("UnitWeight", "Lb");
    chooseUnit("UnitDistance", "Mile");
    const std::vector<std::string> weightRow = {"1", "Bench Press", "80", "10", "Chest"};
    const std::vector<std::string> cardioRow = {"2", "Running", "5", "1800", "Cardio"};

    // The arguments are the value's index and the group's index: element 4 picks weight or
    // distance, and only element 2 changes, so 5 km reads as 3.106856 mi and 5 mi is stored as
    // 8.046720 km.
    EXPECT_EQ(VXConvertUnitUtility::convertArrayFromDatabase(weightRow, 2, 4),
              (std::vector<std::string>{"1", "Bench Press", "176.369810", "10", "Chest"}));
    EXPECT_EQ(VXConvertUnitUtility::convertArrayFromDatabase(cardioRow, 2, 4),
              (std::vector<std::string>{"2", "Running", "3.106856", "1800", "Cardio"}));
    EXPECT_EQ(VXConvertUnitUtility::convertArrayToDatabase(cardioRow, 2, 4),
              (std::vector<std::string>{"2", "Running", "8.046720", "1800", "Cardio"}));
}

TEST_F(VXConvertUnitUtilityTest, ArrayConversionKeepsTheRowWhenItCannotConvert) {
    const std::vector<std::string> row = {"1", "Bench Press", "80", "10", "Chest"};

    // No weight unit is chosen yet in this test, so the row comes back unchanged; the later calls
    // show the same for an out-of-range group or value index and for an empty row.
    EXPECT_EQ(VXConvertUnitUtility::convertArrayFromDatabase(row, 2, 4), row);

    chooseUnit("UnitWeight", "Lb");
    EXPECT_EQ(VXConvertUnitUtility::convertArrayFromDatabase(row, 2, 5), row);
    EXPECT_EQ(VXConvertUnitUtility::convertArrayFromDatabase(row, 9, 4), row);
    EXPECT_EQ(VXConvertUnitUtility::convertArrayFromDatabase({}, 0, 0), std::vector<std::string>{});
}

TEST_F(VXConvertUnitUtilityTest, ReadsNumberTextsByTheLocalesDecimalSeparator) {
    struct Case {
        const char* locale;
        std::string text;
        float expected;
    };
    // In en_US a comma ends the number, so "2,5" is 2 and "1,5e2" is 1. Yet "2.5kg", hex, "inf"
    // and the grouped "1,234.5" give 0, though "  12abc" gives 12. de_DE takes either separator
    // and surrounding spaces, but not a suffix or a grouping point.
    const std::vector<Case> cases = {
        {"en_US", "2.5", 2.5f},     {"en_US", "2,5", 2.0f},   {"en_US", "  12abc", 12.0f},
        {"en_US", "-3.25", -3.25f}, {"en_US", ".5", 0.5f},    {"en_US", "1e3", 1000.0f},
        {"en_US", "1,5e2", 1.0f},   {"en_US", "abc", 0.0f},   {"en_US", "", 0.0f},
        {"en_US", "0x10", 0.0f},    {"en_US", "inf", 0.0f},   {"en_US", "2.5kg", 0.0f},
        {"en_US", "1,234.5", 0.0f}, {"de_DE", "2,5", 2.5f},   {"de_DE", "2.5", 2.5f},
        {"de_DE", "-0,75", -0.75f}, {"de_DE", " 2,5 ", 2.5f}, {"de_DE", "2,5kg", 0.0f},
        {"de_DE", "1.234,5", 0.0f}, {"de_DE", ",", 0.0f},     {"de_DE", "80", 80.0f},
    };
    for (const Case& c : cases) {
        platform::Locale::setCurrent(platform::Locale::withIdentifier(c.locale));
        EXPECT_EQ(VXConvertUnitUtility::convertStringToFloat(c.text), c.expected)
            << c.locale << " '" << c.text << "'";
    }
}

}  // namespace
