#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Converts value texts between the units the database stores (kilograms, centimetres, kilometres,
// kilocalories) and the display units chosen in the application group's user defaults.
// Converted values are "%f" texts; a value in the stored unit comes back as the text given.
class VXConvertUnitUtility {
public:
    static constexpr const char* kUnitWeightKey = "UnitWeight";
    static constexpr const char* kUnitHeightKey = "UnitHeight";
    static constexpr const char* kUnitDistanceKey = "UnitDistance";
    static constexpr const char* kUnitCaloriesKey = "UnitCalories";

    static constexpr const char* kUnitKilogram = "Kg";
    static constexpr const char* kUnitPound = "Lb";
    static constexpr const char* kUnitStone = "Stone";
    static constexpr const char* kUnitCentimeter = "Centimeter";
    static constexpr const char* kUnitInch = "Inch";
    static constexpr const char* kUnitKilometer = "Km";
    static constexpr const char* kUnitMile = "Mile";
    static constexpr const char* kUnitKilocalorie = "kcal";
    static constexpr const char* kUnitKilojoule = "kj";

    static constexpr const char* kCardioMuscleGroup = "Cardio";

    static std::string convertWeightValueFromUnitType(const std::string& value, int type);
    static std::string convertWeightValueToUnitType(const std::string& value, int type);
    static std::string convertHeightValueFromUnitType(const std::string& value, int type);
    static std::string convertHeightValueToUnitType(const std::string& value, int type);
    static std::string convertDistanceValueFromUnitType(const std::string& value, int type);
    static std::string convertDistanceValueToUnitType(const std::string& value, int type);
    static std::string convertCaloriesValueFromUnitType(const std::string& value, int type);
    static std::string convertCaloriesValueToUnitType(const std::string& value, int type);

    // The unit types of the group defaults' weight and height units (the index of the unit in its
    // list: kilogram, pound, stone; centimetre, inch); nullopt when the key holds no known unit.
    // For loops that convert many values with one reading of the defaults.
    static std::optional<int> weightUnitType();
    static std::optional<int> heightUnitType();
    // The same for a named unit.
    static std::optional<int> weightUnitTypeOf(const std::optional<std::string>& unit);
    static std::optional<int> heightUnitTypeOf(const std::optional<std::string>& unit);
    // The group key of the unit of a weight field: "UnitDistance" for "Cardio", else "UnitWeight".
    static const char* weightOrDistanceUnitKey(const std::string& nameOfMuscleGroup);
    // convertWeightOrDistanceValueFromDatabase with both units and the locale's decimal separator
    // read once (value, muscle group); a value whose unit is unknown stays as stored.
    static std::function<std::string(const std::string&, const std::string&)>
    weightOrDistanceFromDatabaseConverter();

    // These read the unit from the group defaults at every call; nullopt when the key holds no
    // known unit.
    static std::optional<std::string> convertWeightValueFromDatabase(const std::string& value);
    static std::optional<std::string> convertWeightValueToDatabase(const std::string& value);
    static std::optional<std::string> convertHeightValueFromDatabase(const std::string& value);
    static std::optional<std::string> convertHeightValueToDatabase(const std::string& value);
    static std::optional<std::string> convertWeightOrDistanceValueFromDatabase(
        const std::string& value, const std::string& nameOfMuscleGroup);
    static std::optional<std::string> convertWeightOrDistanceValueToDatabase(
        const std::string& value, const std::string& nameOfMuscleGroup);
    // The same in a named display unit of the group's kind; nullopt when it names none.
    static std::optional<std::string> convertWeightOrDistanceValueFromDatabase(
        const std::string& value, const std::string& nameOfMuscleGroup,
        const std::optional<std::string>& unit);
    static std::optional<std::string> convertWeightOrDistanceValueToDatabase(
        const std::string& value, const std::string& nameOfMuscleGroup,
        const std::optional<std::string>& unit);
    static std::optional<std::string> convertCaloriesValueFromDatabase(const std::string& value);
    static std::optional<std::string> convertCaloriesValueToDatabase(const std::string& value);

    // A copy of the row with its value element converted; the element stays as it was when the
    // unit is unknown or an index lies outside the row.
    static std::vector<std::string> convertArrayFromDatabase(const std::vector<std::string>& array,
                                                             std::size_t indexOfHeightOrDistanceValue,
                                                             std::size_t indexOfMuscleGroup);
    static std::vector<std::string> convertArrayToDatabase(const std::vector<std::string>& array,
                                                           std::size_t indexOfHeightOrDistanceValue,
                                                           std::size_t indexOfMuscleGroup);

    // Reads a number text in the user's locale, in single precision; 0 when it holds no number.
    static float convertStringToFloat(const std::string& text);
    // The same with the locale's decimal separator given, for loops over many values.
    static float convertStringToFloat(const std::string& text, const std::string& decimalSeparator);
};
