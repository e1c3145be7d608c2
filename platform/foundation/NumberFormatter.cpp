/*
 * Formats and parses decimal numbers through ICU, using the settings a NumberFormatter holds. Both
 * directions build the ICU locale with LocaleData::icuLocale, so digits are Latin whatever the
 * language. Formatting uses ICU's fluent number formatter, and parsing uses the classic
 * NumberFormat.
 */
#include "platform/foundation/NumberFormatter.h"

#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/LocaleData.h"

namespace platform {

namespace {

UNumberFormatRoundingMode icuRounding(NumberFormatterRoundingMode mode) {
    switch (mode) {
        case NumberFormatterRoundingMode::HalfUp:
            return UNUM_ROUND_HALFUP;
        case NumberFormatterRoundingMode::Down:
            return UNUM_ROUND_DOWN;
        case NumberFormatterRoundingMode::HalfEven:
            // HalfEven falls through to ICU's half-even mode, which is also the result for any
            // value outside the enum.
            break;
    }
    return UNUM_ROUND_HALFEVEN;
}

}  // namespace

std::string NumberFormatter::stringFromNumber(double number) const {
    // A negative setting becomes 0 and a large one 100; with 0 digits, 2.5 gives "2" in half-even
    // but "3" in HalfUp.
    const int maximum = std::clamp(maximumFractionDigits_, 0, 100);
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(LocaleData::icuLocale(locale_.identifier))
                               .precision(icu::number::Precision::maxFraction(maximum))
                               .roundingMode(icuRounding(roundingMode_))
                               .grouping(usesGroupingSeparator_ ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                               .formatDouble(number, status);
    std::string text;
    formatted.toString(status).toUTF8String(text);
    // Any ICU error while formatting or converting yields an empty string.
    return U_SUCCESS(status) ? text : std::string();
}

std::optional<double> NumberFormatter::numberFromString(const std::string& text) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(LocaleData::icuLocale(locale_.identifier), status));
    // Empty text is refused before parsing.
    if (U_FAILURE(status) || text.empty()) {
        return std::nullopt;
    }
    format->setGroupingUsed(usesGroupingSeparator_);
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(unicode, result, position);
    // Partial reads are rejected: "12abc" stops before the end, so it gives nullopt rather than
    // 12.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) {
        return std::nullopt;
    }
    status = U_ZERO_ERROR;
    const double value = result.getDouble(status);
    return U_SUCCESS(status) ? std::optional(value) : std::nullopt;
}

}  // namespace platform
