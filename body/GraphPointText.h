#pragma once

#include <string>

#include "platform/foundation/DateFormatter.h"

// The texts the graph points and the body-value history share: date texts read and written in
// GMT, and a value written with at most three decimals. Formatters are made once per pattern (or
// style) and language, so long lists do not make one per row.
class GraphPointText {
public:
    static const platform::DateFormatter& gmtFormatter(const std::string& pattern);
    static const platform::DateFormatter& gmtDateStyleFormatter(platform::DateFormatterStyle style);
    // The text read with the pattern in GMT and written in the short date style in GMT; the
    // text itself when it does not match.
    static std::string shortDate(const std::string& text, const std::string& pattern);
    // "%.3f" without trailing zeros, with the locale's decimal separator.
    static std::string trimmedValue(float value);
};
