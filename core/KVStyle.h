#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform {
class ViewController;
}

// The system's look: theme colours, the screen scale factor and scaled fonts, plus the text
// helpers every SQL statement and date text goes through. Holds no state: the theme, the screen
// and the locale are read again at every call.
class KVStyle {
public:
    static constexpr const char* kDarkThemeKey = "isDarkTheme";
    static constexpr const char* kStyleDidChangeNotification = "KVStyleDidChangeNotification";
    static constexpr const char* kFormattedDateFormat = "yyyy-MM-dd HH:mm:ss";

    static bool checkIfDarkTheme();
    // 1: light content (dark theme); 0: default.
    static int statusBarStyle();
    // 1: dark keyboard; 2: light keyboard.
    static int keyboardAppearance();
    static void sendStyleDidChangeNotification();

    static platform::Color orangeColor();
    static platform::Color navigationBarTintColor();
    static platform::Color tabBarTintColor();
    static platform::Color backgroundColor();
    static platform::Color tableViewBackgroundColor();
    static platform::Color headerBackgroundColor();
    static platform::Color cellBackgroundColor();
    static platform::Color textFieldBackgroundColor();
    static platform::Color navigationBarBackgroundColor();
    static platform::Color cellImageColor();
    static platform::Color cellTextColor();
    static platform::Color cellDetailTextColor();
    static platform::Color cellTextColorForTodayLog();
    static platform::Color textFieldColorForAddLog();
    static platform::Color segmentControlTintColor();
    static platform::Color graphArrowColor();
    static platform::Color cellTextColorForPastLog();
    static platform::Color cellExersiseImageColor();
    static platform::Color placeholderColor();
    static platform::Color pickerViewBackgroundColor();
    static platform::Color pickerViewTextColor();
    static platform::Color pickerViewLineColor();
    static platform::Color pickerViewSelectViewColor();
    static platform::Color workoutListBottomViewLineColor();
    static platform::Color navigationBarTitleColor();
    // Titles of section headers and of the selected segment, which the dark theme's grounds need
    // lighter, respectively darker, to be read.
    static platform::Color sectionHeaderTextColor();
    static std::optional<platform::Color> selectedSegmentTitleColor();
    static platform::Font navigationBarTitleFont();

    // Bars: the appearance of bars made from now on, and the bars of one screen that exist.
    static void configureStyle();
    static void configureStyleForViewController(platform::ViewController* viewController);
    static platform::Image imageWithColor(platform::Color color, platform::Rect rect);
    static platform::Image imageWithColor(platform::Color color);
    static platform::Image navigationBarBackgroundImage();
    static platform::Image navigationBarShadowImage();
    static platform::Image tabBarBackgroundImage();
    static platform::Image tabBarShadowImage();

    // 1.17 on 375-point screens, 1.29 on 414-point screens (single precision), else 1.
    static double factor();
    // The value times the factor, rounded up in single precision.
    static double scaleValue(double value);
    static platform::Size scaleSize(platform::Size size);
    static platform::Rect scaleRect(platform::Rect rect);
    static platform::Font regularFontWithSize(double size, bool scaled);
    static platform::Font lightFontWithSize(double size, bool scaled);
    static platform::Font mediumFontWithSize(double size, bool scaled);
    static platform::Font boldFontWithSize(double size, bool scaled);
    // The device shows the tablet layout.
    static bool isTablet();
    // A firm press on a list row previews the screen it opens (phones from system version 9).
    static bool offersPreviews();
    // From system version 11 on, fonts and row heights follow the content-size category.
    static bool usesDynamicType();
    // From system version 11 on, a screen's font follows the content-size category.
    static platform::Font fontFollowingContentSize(const platform::Font& font);

    // Every ' doubled, for a text between quotes in a statement.
    static std::string normalizeString(const std::string& text);
    // Every '' back to one '.
    static std::string denormalizeString(const std::string& text);
    // Every decimal comma to a point, then every ' doubled.
    static std::string normalizeValue(const std::string& text);
    // Every point to the locale's decimal separator, then every '' back to one '.
    static std::string denormalizeValue(const std::string& text);

    static platform::Date currentDate();
    // The local wall-clock time of the date expressed as if it were GMT.
    static platform::Date dateWithOffsetFromDate(platform::Date date);
    static platform::Date currentDateWithOffset();
    static std::string formattedStringFromDate(platform::Date date);
    static std::string formattedStringFromDate(platform::Date date, const std::string& format);
    static std::optional<platform::Date> dateFromFormattedString(const std::string& text);
    static std::optional<platform::Date> dateFromFormattedString(const std::string& text,
                                                                 const std::string& format);

    // "hours:minutes:seconds" texts; a missing field counts as 0.
    static long timeInSecondsFromTimeString(const std::string& timeString);
    static std::string labledTimeStringFromTimeString(const std::string& timeString);
    static std::string timeStringFromTimeInSeconds(long seconds);
};
