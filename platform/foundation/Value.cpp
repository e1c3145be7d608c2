/*
 * Reads a Value's stored alternative as bool, integer, double or text, following the platform's
 * loose conversions. Each public reader tests the alternatives with get_if in turn and hands texts
 * and doubles to the parsing and clamping helpers in the unnamed namespace. Dates, data, lists and
 * dictionaries match no branch and fall through to false, 0 or nullopt. Texts that do not parse
 * read as 0 or false rather than failing.
 */
#include "platform/foundation/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Index of the first non-space character, or text.size() when the text is empty or all white
// space.
std::size_t skipWhitespace(const std::string& text) {
    std::size_t index = 0;
    while (index < text.size() && std::isspace(static_cast<unsigned char>(text[index]))) {
        ++index;
    }
    return index;
}

// Like the platform: leading white space, sign and zeros are skipped; then "Y", "y", "T", "t"
// or a digit 1-9 reads as true.
bool textBoolValue(const std::string& text) {
    std::size_t index = skipWhitespace(text);
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        ++index;
    }
    // Leading zeros are passed over, so "007" reads true by its 7 and "000" runs to the end and
    // reads false; "0.5" stops at '.' and also reads false.
    while (index < text.size() && text[index] == '0') {
        ++index;
    }
    if (index == text.size()) {
        return false;
    }
    const char first = text[index];
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

// The leading decimal integer of a text, clamped to the range; 0 when there is none.
std::int64_t textIntegerValue(const std::string& text) {
    std::size_t index = skipWhitespace(text);
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    constexpr auto maximum = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    for (; index < text.size() && std::isdigit(static_cast<unsigned char>(text[index])); ++index) {
        const int digit = text[index] - '0';
        // The check comes before multiplying so magnitude never overflows. With magnitude
        // 922337203685477580, a digit 7 still fits and gives the maximum, while 8 returns the
        // clamp. So "-9223372036854775808" yields the minimum.
        if (magnitude > (maximum - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min() : maximum;
        }
        magnitude = magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

// The leading decimal number of a text; 0 when there is none.
double textDoubleValue(const std::string& text) {
    std::size_t index = skipWhitespace(text);
    bool negative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        negative = text[index] == '-';
        ++index;
    }
    // from_chars does not take a leading '+', so the sign is consumed above and applied
    // afterwards; any text after the number is ignored, as in "1.5abc" reading 1.5.
    double value = 0;
    const char* begin = text.data() + index;
    const auto result = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr == begin) {
        return 0;
    }
    return negative ? -value : value;
}

std::int64_t truncatedInteger(double value) {
    // NaN is tested first because it fails both comparisons below and converting it to an integer
    // is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // This literal rounds to 2^63 as a double, so values at or beyond it, including infinities,
    // clamp. Anything inside is truncated toward zero, e.g. -2.7 gives -2.
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::string shortestText(double value) {
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back to the same double, e.g.
    // 0.1 as "0.1" and 2.0 as "2".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool Value::boolValue() const {
    if (const auto* flag = std::get_if<bool>(&storage_)) {
        return *flag;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&storage_)) {
        return *integer != 0;
    }
    if (const auto* real = std::get_if<double>(&storage_)) {
        return *real != 0;
    }
    if (const auto* text = std::get_if<std::string>(&storage_)) {
        return textBoolValue(*text);
    }
    return false;
}

std::int64_t Value::integerValue() const {
    if (const auto* flag = std::get_if<bool>(&storage_)) {
        return *flag ? 1 : 0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&storage_)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(&storage_)) {
        return truncatedInteger(*real);
    }
    if (const auto* text = std::get_if<std::string>(&storage_)) {
        return textIntegerValue(*text);
    }
    return 0;
}

double Value::doubleValue() const {
    if (const auto* flag = std::get_if<bool>(&storage_)) {
        return *flag ? 1 : 0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&storage_)) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = std::get_if<double>(&storage_)) {
        return *real;
    }
    if (const auto* text = std::get_if<std::string>(&storage_)) {
        return textDoubleValue(*text);
    }
    return 0;
}

std::optional<std::string> Value::stringValue() const {
    // Text is tested first, so a text value is returned unchanged; bools become "1" or "0" rather
    // than words.
    if (const auto* text = std::get_if<std::string>(&storage_)) {
        return *text;
    }
    if (const auto* flag = std::get_if<bool>(&storage_)) {
        return *flag ? "1" : "0";
    }
    if (const auto* integer = std::get_if<std::int64_t>(&storage_)) {
        return std::to_string(*integer);
    }
    if (const auto* real = std::get_if<double>(&storage_)) {
        return shortestText(*real);
    }
    return std::nullopt;
}

}  // namespace platform
