#pragma once

#include <optional>
#include <string>

#include "Locale.h"

namespace platform {

enum class NumberFormatterRoundingMode { HalfEven, HalfUp, Down };

// Decimal numbers in the locale's way (separators from ICU's data), with a number of fraction
// digits, optional grouping and a rounding mode (half to even unless set). Digits are ASCII in
// every language, so texts read back by the program's own number reading.
class NumberFormatter {
public:
    explicit NumberFormatter(Locale locale = Locale::current()) : locale_(std::move(locale)) {}

    void setMaximumFractionDigits(int digits) { maximumFractionDigits_ = digits; }
    void setUsesGroupingSeparator(bool uses) { usesGroupingSeparator_ = uses; }
    void setRoundingMode(NumberFormatterRoundingMode mode) { roundingMode_ = mode; }
    const Locale& locale() const { return locale_; }

    std::string stringFromNumber(double number) const;
    // The whole text must be a number in the locale's way; nullopt otherwise.
    [[nodiscard]] std::optional<double> numberFromString(const std::string& text) const;

private:
    Locale locale_;
    int maximumFractionDigits_ = 3;
    bool usesGroupingSeparator_ = false;
    NumberFormatterRoundingMode roundingMode_ = NumberFormatterRoundingMode::HalfEven;
};

}  // namespace platform
