#pragma once

#include <string>

// The texts the graph points share: a date text written as a short date, and a value written
// with at most three decimals.
class GraphPointText {
public:
    // The text read with the pattern in GMT and written in the short date style in GMT; the
    // text itself when it does not match.
    static std::string shortDate(const std::string& text, const std::string& pattern);
    // "%.3f" without trailing zeros, with the locale's decimal separator.
    static std::string trimmedValue(float value);
};
