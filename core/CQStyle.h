#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

// The month calendar's theme: background, day colours and font.
class CQStyle {
public:
    static bool checkIfDarkTheme();
    static double factor();
    static double scaleValue(double value);

    static platform::Color backgroundColor();
    static platform::Color dayOfCurrentMonthColor();
    static platform::Color dayOfOtherMonthColor();
    static platform::Color dayOfWeekColor();

    // Unlike KVStyle, the size is scaled when `scaled` is false and only rounded up when true.
    static platform::Font regularFontWithSize(double size, bool scaled);
};
