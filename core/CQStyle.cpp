/*
 * Gives the month calendar's colours and font, each colour picked from a dark and a normal variant
 * by KVStyle's dark-theme check at the time of the call.
 */
#include "core/CQStyle.h"

#include <cmath>

#include "core/KVStyle.h"

namespace {

// The theme is read again on every call, so colours follow a theme change without a cached value.
platform::Color themed(platform::Color dark, platform::Color normal) {
    return CQStyle::checkIfDarkTheme() ? dark : normal;
}

}  // namespace

bool CQStyle::checkIfDarkTheme() {
    return KVStyle::checkIfDarkTheme();
}

double CQStyle::factor() {
    return KVStyle::factor();
}

double CQStyle::scaleValue(double value) {
    return KVStyle::scaleValue(value);
}

platform::Color CQStyle::backgroundColor() {
    return themed(platform::Color::white(0.2), platform::Color::white(0.91));
}

platform::Color CQStyle::dayOfCurrentMonthColor() {
    return themed(platform::Color::lightGray(), platform::Color::darkGray());
}

platform::Color CQStyle::dayOfOtherMonthColor() {
    return themed(platform::Color::darkGray(), platform::Color::lightGray());
}

platform::Color CQStyle::dayOfWeekColor() {
    return dayOfCurrentMonthColor();
}

platform::Font CQStyle::regularFontWithSize(double size, bool scaled) {
    // With scaled true a size of 13.2 is not scaled and rounds up to 14; with false it first goes
    // through scaleValue.
    const double pointSize = scaled ? size : scaleValue(size);
    return platform::Font{"HelveticaNeue", static_cast<double>(std::ceil(static_cast<float>(pointSize)))};
}
