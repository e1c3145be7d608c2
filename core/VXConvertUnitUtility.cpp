/*
 * Converts value texts between stored and display units. Each conversion parses the text with
 * convertStringToFloat, multiplies or divides it by a fixed factor, and prints six decimals with
 * "." as the point. Type 0, or any type without a branch, returns the text unchanged. A unit type
 * is the unit text's position in its list, read from the group defaults or given. The
 * optional-returning forms pair that type with a ToUnitType or FromUnitType conversion and give
 * nullopt for an unknown unit.
 */
#include "core/VXConvertUnitUtility.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <charconv>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>

#include "core/KVDefaults.h"
#include "platform/foundation/Locale.h"

namespace {

// Stored units are kilograms, centimetres, kilometres and kilocalories; a display value is the
// stored one multiplied or divided by these. For example, 10 kg becomes 22.046226 lb.
constexpr double kPoundsPerKilogram = 2.20462262185;
constexpr double kStonesPerKilogram = 0.157473;
constexpr double kCentimetresPerInch = 2.54;
constexpr double kKilometresPerMile = 1.609344;
constexpr double kKilojoulesPerKilocalorie = 4.184;

bool isWhiteSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool isSign(char c) {
    return c == '+' || c == '-';
}

// Counts consecutive digits from the position. The count is 0 at or past the end of the text.
std::size_t digitsAt(std::string_view text, std::size_t position) {
    std::size_t count = 0;
    while (position + count < text.size() && isDigit(text[position + count])) {
        ++count;
    }
    return count;
}

// An "e" counts only when digits follow, after an optional sign. So "1e+x" reads as "1", with the
// exponent left out.
std::size_t exponentLengthAt(std::string_view text, std::size_t position) {
    if (position >= text.size() || (text[position] != 'e' && text[position] != 'E')) {
        return 0;
    }
    const std::size_t signLength = position + 1 < text.size() && isSign(text[position + 1]) ? 1 : 0;
    const std::size_t digits = digitsAt(text, position + 1 + signLength);
    return digits == 0 ? 0 : 1 + signLength + digits;
}

// The number the text starts with after white space: sign, digits, "." fraction, exponent.
std::optional<std::string> leadingNumberText(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isWhiteSpace(text[start])) {
        ++start;
    }
    std::size_t end = start < text.size() && isSign(text[start]) ? start + 1 : start;
    const std::size_t integerDigits = digitsAt(text, end);
    end += integerDigits;
    std::size_t fractionDigits = 0;
    if (end < text.size() && text[end] == '.') {
        fractionDigits = digitsAt(text, end + 1);
        end += 1 + fractionDigits;
    }
    if (integerDigits + fractionDigits == 0) {
        return std::nullopt;
    }
    end += exponentLengthAt(text, end);
    return std::string(text.substr(start, end - start));
}

std::string_view trimmedWhiteSpace(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view takeDigits(std::string_view& text) {
    const std::string_view digits = text.substr(0, digitsAt(text, 0));
    text.remove_prefix(digits.size());
    return digits;
}

// The whole text as a number of the locale (sign, digits, decimal separator, digits), rewritten
// with "." as the point; nullopt when anything else is in it.
std::optional<std::string> localeNumberText(std::string_view text, std::string_view separator) {
    text = trimmedWhiteSpace(text);
    std::string plain;
    if (!text.empty() && isSign(text.front())) {
        plain += text.front();
        text.remove_prefix(1);
    }
    const std::string_view integerDigits = takeDigits(text);
    plain += integerDigits;
    std::string_view fractionDigits;
    if (text.starts_with(separator)) {
        text.remove_prefix(separator.size());
        fractionDigits = takeDigits(text);
        plain += '.';
        plain += fractionDigits;
    }
    // Nothing may remain after the number, and at least one digit is needed on either side of the
    // separator.
    if (!text.empty() || integerDigits.size() + fractionDigits.size() == 0) {
        return std::nullopt;
    }
    return plain;
}

// Reads a text with "." as the point, whatever the process's C locale is.
double numberFromPlainText(const std::string& text) {
    using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)>;
    // Created once, on the first call. strtod_l reads with this C locale instead of the one
    // setlocale chose, so "1.5" reads as 1.5 even where the process locale uses ",".
    static const LocaleHandle cLocale(newlocale(LC_ALL_MASK, "C", nullptr), &freelocale);
    return strtod_l(text.c_str(), nullptr, cLocale.get());
}

std::string currentDecimalSeparator() {
    return platform::Locale::current().decimalSeparator;
}

// The "%f" form with "." as the point, independent of the C locale.
std::string fixedSixDecimals(double value) {
    // The largest double has 309 integer digits, so those, a sign, the point and six decimals fit
    // in 400 characters.
    std::array<char, 400> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 6);
    return std::string(text.data(), result.ptr);
}

// The value read with the decimal separator given, or with the current locale's.
std::string multiplied(const std::string& value, double factor,
                       const std::string& decimalSeparator = currentDecimalSeparator()) {
    // When no separator is passed, the default argument reads the current locale at every call.
    return fixedSixDecimals(VXConvertUnitUtility::convertStringToFloat(value, decimalSeparator) * factor);
}
std::string divided(const std::string& value, double factor,
                    const std::string& decimalSeparator = currentDecimalSeparator()) {
    return fixedSixDecimals(VXConvertUnitUtility::convertStringToFloat(value, decimalSeparator) / factor);
}

// Stored kilograms to the display unit: 1 is pounds, 2 is stones, and any other type returns the
// text as given.
std::string weightToUnitType(const std::string& value, int type, const std::string& decimalSeparator) {
    if (type == 1)
        return multiplied(value, kPoundsPerKilogram, decimalSeparator);
    if (type == 2)
        return multiplied(value, kStonesPerKilogram, decimalSeparator);
    return value;
}

std::string distanceToUnitType(const std::string& value, int type, const std::string& decimalSeparator) {
    // Type 1 divides kilometres by 1.609344: "5" becomes "3.106856".
    return type == 1 ? divided(value, kKilometresPerMile, decimalSeparator) : value;
}

// The position of the unit among the unit texts, the first being type 0.
std::optional<int> unitTypeOf(const std::optional<std::string>& unit,
                              std::initializer_list<const char*> unitTexts) {
    if (!unit) {
        return std::nullopt;
    }
    int type = 0;
    for (const char* unitText : unitTexts) {
        if (*unit == unitText) {
            return type;
        }
        ++type;
    }
    return std::nullopt;
}

std::optional<int> distanceUnitTypeOf(const std::optional<std::string>& unit) {
    return unitTypeOf(unit, {VXConvertUnitUtility::kUnitKilometer, VXConvertUnitUtility::kUnitMile});
}

std::optional<std::string> groupUnit(const char* key) {
    return KVDefaults::group().stringForKey(key);
}

std::optional<int> distanceUnitType() {
    // The group defaults' distance unit: Km is 0 and Mile is 1.
    return distanceUnitTypeOf(groupUnit(VXConvertUnitUtility::kUnitDistanceKey));
}

// The group defaults' calories unit: kcal is 0 and kj is 1.
std::optional<int> caloriesUnitType() {
    return unitTypeOf(groupUnit(VXConvertUnitUtility::kUnitCaloriesKey),
                      {VXConvertUnitUtility::kUnitKilocalorie, VXConvertUnitUtility::kUnitKilojoule});
}

using Conversion = std::string (*)(const std::string&, int);

std::optional<std::string> convertedWithUnitType(std::optional<int> type, const std::string& value,
                                                 Conversion conversion) {
    // An unknown unit converts nothing and gives nullopt, so callers can tell it from a value that
    // was converted.
    if (!type) {
        return std::nullopt;
    }
    return conversion(value, *type);
}

// Only the exact text "Cardio" counts; its values are distances, and all other groups' values are
// weights.
bool isCardio(const std::string& nameOfMuscleGroup) {
    return nameOfMuscleGroup == VXConvertUnitUtility::kCardioMuscleGroup;
}

using ElementConversion = std::optional<std::string> (*)(const std::string&, const std::string&);

std::vector<std::string> convertedArray(const std::vector<std::string>& array, std::size_t valueIndex,
                                        std::size_t muscleGroupIndex, ElementConversion conversion) {
    // The work is done on a copy, so the caller's row stays as it was. Out-of-range indices return
    // the copy unchanged.
    std::vector<std::string> converted = array;
    if (valueIndex >= array.size() || muscleGroupIndex >= array.size()) {
        return converted;
    }
    if (auto value = conversion(array[valueIndex], array[muscleGroupIndex])) {
        converted[valueIndex] = std::move(*value);
    }
    return converted;
}

}  // namespace

// The reverse of weightToUnitType, from display to stored: a pound or stone value is divided by
// the same factor to give kilograms.
std::string VXConvertUnitUtility::convertWeightValueFromUnitType(const std::string& value, int type) {
    if (type == 1)
        return divided(value, kPoundsPerKilogram);
    if (type == 2)
        return divided(value, kStonesPerKilogram);
    return value;
}

std::string VXConvertUnitUtility::convertWeightValueToUnitType(const std::string& value, int type) {
    return weightToUnitType(value, type, currentDecimalSeparator());
}

std::string VXConvertUnitUtility::convertHeightValueFromUnitType(const std::string& value, int type) {
    // Inches to centimetres: "10" becomes "25.400000".
    return type == 1 ? multiplied(value, kCentimetresPerInch) : value;
}

std::string VXConvertUnitUtility::convertHeightValueToUnitType(const std::string& value, int type) {
    return type == 1 ? divided(value, kCentimetresPerInch) : value;
}

std::string VXConvertUnitUtility::convertDistanceValueFromUnitType(const std::string& value, int type) {
    return type == 1 ? multiplied(value, kKilometresPerMile) : value;
}

std::string VXConvertUnitUtility::convertDistanceValueToUnitType(const std::string& value, int type) {
    return distanceToUnitType(value, type, currentDecimalSeparator());
}

// Kilojoules to kilocalories: "4184" becomes "1000.000000".
std::string VXConvertUnitUtility::convertCaloriesValueFromUnitType(const std::string& value, int type) {
    return type == 1 ? divided(value, kKilojoulesPerKilocalorie) : value;
}

std::string VXConvertUnitUtility::convertCaloriesValueToUnitType(const std::string& value, int type) {
    return type == 1 ? multiplied(value, kKilojoulesPerKilocalorie) : value;
}

std::optional<int> VXConvertUnitUtility::weightUnitTypeOf(const std::optional<std::string>& unit) {
    return unitTypeOf(unit, {kUnitKilogram, kUnitPound, kUnitStone});
}

std::optional<int> VXConvertUnitUtility::heightUnitTypeOf(const std::optional<std::string>& unit) {
    return unitTypeOf(unit, {kUnitCentimeter, kUnitInch});
}

std::optional<int> VXConvertUnitUtility::weightUnitType() {
    return weightUnitTypeOf(groupUnit(kUnitWeightKey));
}

std::optional<int> VXConvertUnitUtility::heightUnitType() {
    return heightUnitTypeOf(groupUnit(kUnitHeightKey));
}

const char* VXConvertUnitUtility::weightOrDistanceUnitKey(const std::string& nameOfMuscleGroup) {
    return isCardio(nameOfMuscleGroup) ? kUnitDistanceKey : kUnitWeightKey;
}

// Both unit types and the separator are read once, when this is created, so the returned function
// does not see later changes to the defaults or the locale. For an unknown unit it returns the
// value as stored, not nullopt.
std::function<std::string(const std::string&, const std::string&)>
VXConvertUnitUtility::weightOrDistanceFromDatabaseConverter() {
    const auto weight = weightUnitType();
    const auto distance = distanceUnitType();
    return [weight, distance, separator = currentDecimalSeparator()](const std::string& value,
                                                                     const std::string& nameOfMuscleGroup) {
        if (isCardio(nameOfMuscleGroup)) {
            return distance ? distanceToUnitType(value, *distance, separator) : value;
        }
        return weight ? weightToUnitType(value, *weight, separator) : value;
    };
}

std::optional<std::string> VXConvertUnitUtility::convertWeightValueFromDatabase(const std::string& value) {
    // FromDatabase pairs with ToUnitType: a stored kilogram value goes to the display unit. The
    // ToDatabase forms pair with FromUnitType.
    return convertedWithUnitType(weightUnitType(), value, convertWeightValueToUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertWeightValueToDatabase(const std::string& value) {
    return convertedWithUnitType(weightUnitType(), value, convertWeightValueFromUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertHeightValueFromDatabase(const std::string& value) {
    return convertedWithUnitType(heightUnitType(), value, convertHeightValueToUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertHeightValueToDatabase(const std::string& value) {
    return convertedWithUnitType(heightUnitType(), value, convertHeightValueFromUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase(
    const std::string& value, const std::string& nameOfMuscleGroup) {
    // The key is chosen by muscle group, so cardio values read the distance unit and all others
    // read the weight unit.
    return convertWeightOrDistanceValueFromDatabase(value, nameOfMuscleGroup,
                                                    groupUnit(weightOrDistanceUnitKey(nameOfMuscleGroup)));
}

std::optional<std::string> VXConvertUnitUtility::convertWeightOrDistanceValueToDatabase(
    const std::string& value, const std::string& nameOfMuscleGroup) {
    return convertWeightOrDistanceValueToDatabase(value, nameOfMuscleGroup,
                                                  groupUnit(weightOrDistanceUnitKey(nameOfMuscleGroup)));
}

std::optional<std::string> VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase(
    const std::string& value, const std::string& nameOfMuscleGroup, const std::optional<std::string>& unit) {
    // A given unit is matched only against the lists of the group's kind. So "Kg" for "Cardio"
    // gives nullopt, and "Mile" for "Cardio" turns "5" into "3.106856".
    if (isCardio(nameOfMuscleGroup)) {
        return convertedWithUnitType(distanceUnitTypeOf(unit), value, convertDistanceValueToUnitType);
    }
    return convertedWithUnitType(weightUnitTypeOf(unit), value, convertWeightValueToUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertWeightOrDistanceValueToDatabase(
    const std::string& value, const std::string& nameOfMuscleGroup, const std::optional<std::string>& unit) {
    if (isCardio(nameOfMuscleGroup)) {
        return convertedWithUnitType(distanceUnitTypeOf(unit), value, convertDistanceValueFromUnitType);
    }
    return convertedWithUnitType(weightUnitTypeOf(unit), value, convertWeightValueFromUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertCaloriesValueFromDatabase(const std::string& value) {
    return convertedWithUnitType(caloriesUnitType(), value, convertCaloriesValueToUnitType);
}

std::optional<std::string> VXConvertUnitUtility::convertCaloriesValueToDatabase(const std::string& value) {
    return convertedWithUnitType(caloriesUnitType(), value, convertCaloriesValueFromUnitType);
}

std::vector<std::string> VXConvertUnitUtility::convertArrayFromDatabase(
    const std::vector<std::string>& array, std::size_t indexOfHeightOrDistanceValue,
    std::size_t indexOfMuscleGroup) {
    // Each element conversion here reads the unit from the group defaults, once per row.
    return convertedArray(array, indexOfHeightOrDistanceValue, indexOfMuscleGroup,
                          convertWeightOrDistanceValueFromDatabase);
}

std::vector<std::string> VXConvertUnitUtility::convertArrayToDatabase(
    const std::vector<std::string>& array, std::size_t indexOfHeightOrDistanceValue,
    std::size_t indexOfMuscleGroup) {
    return convertedArray(array, indexOfHeightOrDistanceValue, indexOfMuscleGroup,
                          convertWeightOrDistanceValueToDatabase);
}

float VXConvertUnitUtility::convertStringToFloat(const std::string& text) {
    // The current locale's separator is read at every call; the overload that takes one is for
    // loops.
    return convertStringToFloat(text, currentDecimalSeparator());
}

float VXConvertUnitUtility::convertStringToFloat(const std::string& text, const std::string& separator) {
    // If the separator appears anywhere, the whole text must be a locale number; otherwise the
    // leading number is read with ".". With ",", "1,5" and "1.5" both give 1.5, but "1,5x" gives
    // 0. An empty separator always takes the leading form.
    const bool containsSeparator = !separator.empty() && text.find(separator) != std::string::npos;
    const std::optional<std::string> number =
        containsSeparator ? localeNumberText(text, separator) : leadingNumberText(text);
    // A text with no number gives 0. Otherwise the double read is narrowed to single precision.
    return number ? static_cast<float>(numberFromPlainText(*number)) : 0.0f;
}
