/*
 * Formats a Color as CSS rgba() text with NaN read as 0 and components clamped; channels are
 * rounded to 0..255, e.g. red 0.5 gives 128.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace platform {

namespace {

double bounded(double component) {
    return std::isnan(component) ? 0 : std::clamp(component, 0.0, 1.0);
}

long channel(double component) {
    return std::lround(bounded(component) * 255);
}

}  // namespace

std::string Color::cssText() const {
    std::ostringstream text;
    // The classic locale keeps the alpha's decimal point a '.' whatever the global locale.
    text.imbue(std::locale::classic());
    text << "rgba(" << channel(red) << ',' << channel(green) << ',' << channel(blue) << ',' << bounded(alpha)
         << ')';
    return text.str();
}

}  // namespace platform
