/*
 * Turns a number text into a short display text. The text is parsed through convertStringToFloat
 * with the locale's separator into a float, then printed in fixed notation with a clamped count of
 * fraction digits. Trailing zeros are stripped, "-0" becomes "0", and the locale's separator
 * replaces the point. A text that is only a dash, with or without spaces, comes back as given.
 */
#include "core/TrimmingZero.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/Locale.h"

namespace {

constexpr int kDefaultFractionDigits = 3;
// A float's exact value ends within 149 fraction digits; its integer part has at most 39.
constexpr int kMostFractionDigits = 149;
// Room for 39 integer digits, a sign and the point; the buffer adds the fraction digits to this.
constexpr std::size_t kLongestIntegerPart = 48;

bool isDash(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    const auto last = text.find_last_not_of(" \t\n\r\f\v");
    // first == last means the text holds exactly one non-space character.
    return first != std::string::npos && first == last && text[first] == '-';
}

// Fixed notation rounded half to even on the exact value, "." as the point.
std::string fixedText(double value, int fractionDigits) {
    std::vector<char> text(kLongestIntegerPart + static_cast<std::size_t>(fractionDigits));
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed,
                                      fractionDigits);
    return std::string(text.data(), result.ptr);
}

void dropTrailingFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) {
        return;
    }
    // Runs only when there is a point, so the zeros of "100" are kept. For example, "2.500"
    // becomes "2.5", and "3.000" becomes "3." and then "3".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
}

void dropSignOfZero(std::string& text) {
    // At 3 digits, "-0.0004" prints as "-0.000" and is trimmed to "-0", which is shown as "0".
    if (text == "-0") {
        text = "0";
    }
}

void useSeparator(std::string& text, const std::string& decimalSeparator) {
    const auto point = text.find('.');
    if (point != std::string::npos) {
        text.replace(point, 1, decimalSeparator);
    }
}

std::string trimmed(const std::string& text, int fractionDigits, const std::string& decimalSeparator) {
    if (isDash(text)) {
        return text;
    }
    const float value = VXConvertUnitUtility::convertStringToFloat(text, decimalSeparator);
    // The clamp turns a negative count into 0 and bounds the buffer. The float is widened to
    // double, so its exact float value is what gets rounded.
    std::string display = fixedText(value, std::clamp(fractionDigits, 0, kMostFractionDigits));
    dropTrailingFractionZeros(display);
    dropSignOfZero(display);
    useSeparator(display, decimalSeparator);
    return display;
}

}  // namespace

std::string TrimmingZero::stringByTrimmingZero(const std::string& text) {
    return stringByTrimmingZeroIndex(text, kDefaultFractionDigits);
}

std::string TrimmingZero::stringByTrimmingZero(const std::string& text, const std::string& decimalSeparator) {
    return trimmed(text, kDefaultFractionDigits, decimalSeparator);
}

std::string TrimmingZero::stringByTrimmingZeroIndex(const std::string& text, int fractionDigits) {
    return trimmed(text, fractionDigits, platform::Locale::current().decimalSeparator);
}
