#pragma once

#include <string>

// Short display texts of number texts: read in the user's locale, written with its decimal
// separator, without grouping and without trailing zeros.
class TrimmingZero {
public:
    // At most 3 fraction digits.
    static std::string stringByTrimmingZero(const std::string& text);
    // The same with the locale's decimal separator given, for loops over many values.
    static std::string stringByTrimmingZero(const std::string& text, const std::string& decimalSeparator);
    // At most fractionDigits fraction digits, rounded half to even.
    static std::string stringByTrimmingZeroIndex(const std::string& text, int fractionDigits);
};
