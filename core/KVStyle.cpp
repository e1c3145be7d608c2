/*
 * Derives the theme colours, bar images and scaled fonts from values read again at every call: the
 * dark-theme flag in standard defaults, the screen bounds and the system version. themed picks one
 * of two colours by that flag, so nothing is cached. A theme change shows only once bars and
 * screens are styled again through configureStyle and configureStyleForViewController. Sizes pass
 * through factor and a single-precision ceiling. Also holds the quote and decimal conversions for
 * statement text, local-time date formatting, and the parsing and printing of
 * hours:minutes:seconds fields.
 */
#include "core/KVStyle.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/SqlQuote.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewHeaderFooterView.h"
#include "platform/ui/ViewController.h"

namespace {

// factor picks these for screens 375 or 414 points on either side.
constexpr float kFactorOf375PointScreens = 1.17f;
constexpr float kFactorOf414PointScreens = 1.29f;
// Keeps hours * 3600 far from overflowing.
constexpr long kLargestTimeField = 1'000'000'000'000;

// Reads the theme flag at each call, so a colour follows the setting as soon as it changes, with
// no cached value to reset.
platform::Color themed(platform::Color dark, platform::Color normal) {
    return KVStyle::checkIfDarkTheme() ? dark : normal;
}

// Opaque grey on a 0 to 255 scale; for example, grey(51) is white level 0.2.
platform::Color grey(double levelOf255) {
    return platform::Color::white(levelOf255 / 255.0);
}

// Narrows to float before rounding up. For example, 14 scaled by 1.17 gives 16.38, which becomes
// 17.
double singlePrecisionCeiling(double value) {
    return static_cast<double>(std::ceil(static_cast<float>(value)));
}

// Scales only when asked but rounds up either way, so an unscaled 13.2 still becomes 14.
platform::Font fontWithSize(const char* name, double size, bool scaled) {
    return platform::Font{name, singlePrecisionCeiling(scaled ? KVStyle::scaleValue(size) : size)};
}

// Each search resumes after the inserted replacement, so a replacement that contains the target is
// not rewritten again and the loop always ends.
std::string replacingOccurrences(std::string text, std::string_view target, std::string_view replacement) {
    for (auto position = text.find(target); position != std::string::npos;
         position = text.find(target, position + replacement.size())) {
        text.replace(position, target.size(), replacement);
    }
    return text;
}

// The integer a text starts with after white space and an optional sign; 0 without digits.
long leadingInteger(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    // Only one sign is removed; from_chars parses what follows.
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    long magnitude = 0;
    // Parsing stops at the first non-digit, so "12abc" yields 12. With no digits at all, magnitude
    // stays 0.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Clamps before the sign goes back on, so a huge negative text gives the negative limit. The
    // limit also covers values too large for long.
    if (result.ec == std::errc::result_out_of_range || magnitude > kLargestTimeField) {
        magnitude = kLargestTimeField;
    }
    return negative ? -magnitude : magnitude;
}

// Fills hours, then minutes, then seconds from colon-separated parts. Fields after the last part
// stay 0, so "1:30" is 1 hour 30 minutes and a bare "90" is 90 hours. Anything after a third colon
// is ignored.
std::array<long, 3> hoursMinutesSeconds(std::string_view timeString) {
    std::array<long, 3> fields{};
    for (long& field : fields) {
        const auto colon = timeString.find(':');
        field = leadingInteger(timeString.substr(0, colon));
        // Without a colon, the whole rest belonged to this field and the later fields keep their
        // zero.
        if (colon == std::string_view::npos) {
            break;
        }
        timeString.remove_prefix(colon + 1);
    }
    return fields;
}

// Zero parts are left out, so "0:05:00" gives only "5" and the minute word, and an all-zero time
// gives an empty text. A single space separates the parts.
void appendLabeledPart(std::string& text, long value, const std::string& unitWord) {
    if (value == 0) {
        return;
    }
    if (!text.empty()) {
        text += ' ';
    }
    text += std::to_string(value) + ' ' + unitWord;
}

}  // namespace

bool KVStyle::checkIfDarkTheme() {
    return platform::UserDefaults::standardUserDefaults().boolForKey(kDarkThemeKey);
}

// The numbers are cast to platform::StatusBarContent by configureStyle and
// configureStyleForViewController.
int KVStyle::statusBarStyle() {
    return checkIfDarkTheme() ? 1 : 0;
}

int KVStyle::keyboardAppearance() {
    return checkIfDarkTheme() ? 1 : 2;
}

void KVStyle::sendStyleDidChangeNotification() {
    platform::NotificationCenter::defaultCenter().post(kStyleDidChangeNotification);
}

platform::Color KVStyle::orangeColor() {
    return platform::Color::rgb(239 / 255.0, 90 / 255.0, 40 / 255.0);
}
platform::Color KVStyle::navigationBarTintColor() {
    return orangeColor();
}
platform::Color KVStyle::tabBarTintColor() {
    return orangeColor();
}

// The table and header backgrounds delegate to this colour, so changing it changes them too.
platform::Color KVStyle::backgroundColor() {
    return themed(grey(51), grey(232));
}
platform::Color KVStyle::tableViewBackgroundColor() {
    return backgroundColor();
}
platform::Color KVStyle::headerBackgroundColor() {
    return backgroundColor();
}

// The text-field background delegates to this colour.
platform::Color KVStyle::cellBackgroundColor() {
    return themed(grey(64), grey(240));
}
platform::Color KVStyle::textFieldBackgroundColor() {
    return cellBackgroundColor();
}

platform::Color KVStyle::navigationBarBackgroundColor() {
    return themed(grey(39), grey(240));
}

platform::Color KVStyle::cellImageColor() {
    return themed(grey(178), platform::Color::darkGray());
}

// Detail text, today's log rows, the add-log field, the segment tint and the graph arrows all
// delegate to this colour.
platform::Color KVStyle::cellTextColor() {
    return themed(platform::Color::lightGray(), platform::Color::darkGray());
}
platform::Color KVStyle::cellDetailTextColor() {
    return cellTextColor();
}
platform::Color KVStyle::cellTextColorForTodayLog() {
    return cellTextColor();
}
platform::Color KVStyle::textFieldColorForAddLog() {
    return cellTextColor();
}
platform::Color KVStyle::segmentControlTintColor() {
    return cellTextColor();
}
platform::Color KVStyle::graphArrowColor() {
    return cellTextColor();
}

// Both branches match cellTextColor for the same theme: light grey when dark, dark grey when
// light.
platform::Color KVStyle::sectionHeaderTextColor() {
    return themed(cellTextColor(), platform::Color::darkGray());
}

// The empty value in the light theme leaves the segmented control's own selected-title colour in
// place. configureStyle passes that emptiness straight to the appearance.
std::optional<platform::Color> KVStyle::selectedSegmentTitleColor() {
    if (!checkIfDarkTheme()) {
        return std::nullopt;
    }
    return backgroundColor();
}

// Past-log text is dimmer than cellTextColor in each theme: grey against light grey when dark,
// light grey against dark grey when light.
platform::Color KVStyle::cellTextColorForPastLog() {
    return themed(platform::Color::gray(), platform::Color::lightGray());
}

platform::Color KVStyle::cellExersiseImageColor() {
    return themed(platform::Color::white(1), platform::Color::darkGray());
}

platform::Color KVStyle::placeholderColor() {
    return themed(platform::Color::darkGray(), platform::Color::lightGray());
}

platform::Color KVStyle::pickerViewBackgroundColor() {
    return themed(grey(51), grey(227));
}
platform::Color KVStyle::pickerViewTextColor() {
    return themed(platform::Color::white(1), platform::Color::white(0));
}
platform::Color KVStyle::pickerViewLineColor() {
    return themed(grey(102), grey(178));
}
platform::Color KVStyle::pickerViewSelectViewColor() {
    // Both selection overlays are only 10% opaque, so the picker row beneath shows through.
    return themed(platform::Color::white(1, 0.1), platform::Color::white(178 / 255.0, 0.1));
}

platform::Color KVStyle::workoutListBottomViewLineColor() {
    return themed(grey(70), grey(203));
}

platform::Color KVStyle::navigationBarTitleColor() {
    return themed(platform::Color::white(0.8), platform::Color::white(0.4));
}
platform::Font KVStyle::navigationBarTitleFont() {
    return platform::Font{"HelveticaNeue", 20};
}

// Compares both sides of the screen bounds, so the factor holds in portrait and landscape. Any
// other size gets 1, which leaves sizes unchanged apart from the ceiling.
double KVStyle::factor() {
    const platform::Size screen = platform::Device::current().screenBounds().size;
    if (screen.width == 375 || screen.height == 375) {
        return kFactorOf375PointScreens;
    }
    if (screen.width == 414 || screen.height == 414) {
        return kFactorOf414PointScreens;
    }
    return 1;
}

// For example, 20 on a 414-point screen gives 20 × 1.29 = 25.8, raised to 26.
double KVStyle::scaleValue(double value) {
    return singlePrecisionCeiling(value * factor());
}

platform::Size KVStyle::scaleSize(platform::Size size) {
    return platform::Size{scaleValue(size.width), scaleValue(size.height)};
}

// Only the size is scaled; the origin stays as given.
platform::Rect KVStyle::scaleRect(platform::Rect rect) {
    return platform::Rect{rect.origin, scaleSize(rect.size)};
}

platform::Font KVStyle::regularFontWithSize(double size, bool scaled) {
    return fontWithSize("HelveticaNeue", size, scaled);
}

platform::Font KVStyle::lightFontWithSize(double size, bool scaled) {
    return fontWithSize("HelveticaNeue-Light", size, scaled);
}

platform::Font KVStyle::mediumFontWithSize(double size, bool scaled) {
    return fontWithSize("HelveticaNeue-Medium", size, scaled);
}

platform::Font KVStyle::boldFontWithSize(double size, bool scaled) {
    return fontWithSize("HelveticaNeue-Bold", size, scaled);
}

std::string KVStyle::normalizeString(const std::string& text) {
    return SqlQuote::escaped(text);
}

std::string KVStyle::denormalizeString(const std::string& text) {
    return SqlQuote::unescaped(text);
}

// Decimals are stored with a point whatever the locale. For example, "1,5" becomes "1.5" and then
// has its quotes doubled.
std::string KVStyle::normalizeValue(const std::string& text) {
    return normalizeString(replacingOccurrences(text, ",", "."));
}

// For example, a stored "1.5" shows as "1,5" where the locale's separator is a comma.
std::string KVStyle::denormalizeValue(const std::string& text) {
    return denormalizeString(replacingOccurrences(text, ".", platform::Locale::current().decimalSeparator));
}

platform::Date KVStyle::currentDate() {
    return platform::Clock::now();
}

// Uses the offsets in force at that date, so the date's own daylight-saving rule applies. For
// example, at UTC+2 an instant of 10:00 GMT becomes 12:00 when read as GMT.
platform::Date KVStyle::dateWithOffsetFromDate(platform::Date date) {
    const long offset =
        platform::TimeZone::local().secondsFromGMT(date) - platform::TimeZone::gmt().secondsFromGMT(date);
    return date.addingSeconds(static_cast<double>(offset));
}

platform::Date KVStyle::currentDateWithOffset() {
    return dateWithOffsetFromDate(currentDate());
}

std::string KVStyle::formattedStringFromDate(platform::Date date) {
    return formattedStringFromDate(date, kFormattedDateFormat);
}

std::string KVStyle::formattedStringFromDate(platform::Date date, const std::string& format) {
    // A new formatter is built at each call, always in the local time zone.
    return platform::DateFormatter(format, platform::TimeZone::local()).stringFromDate(date);
}

std::optional<platform::Date> KVStyle::dateFromFormattedString(const std::string& text) {
    return dateFromFormattedString(text, kFormattedDateFormat);
}

std::optional<platform::Date> KVStyle::dateFromFormattedString(const std::string& text,
                                                               const std::string& format) {
    // Empty when the formatter finds no date in the text.
    return platform::DateFormatter(format, platform::TimeZone::local()).dateFromString(text);
}

// For example, "1:30:15" gives 3600 + 1800 + 15 = 5415. A clamped field still leaves the sum
// within long.
long KVStyle::timeInSecondsFromTimeString(const std::string& timeString) {
    const auto [hours, minutes, seconds] = hoursMinutesSeconds(timeString);
    return hours * 3600 + minutes * 60 + seconds;
}

std::string KVStyle::labledTimeStringFromTimeString(const std::string& timeString) {
    const auto [hours, minutes, seconds] = hoursMinutesSeconds(timeString);
    std::string text;
    appendLabeledPart(text, hours, platform::LocalizedUI("HoursShort", "h"));
    appendLabeledPart(text, minutes, platform::LocalizedUI("Min", "min"));
    appendLabeledPart(text, seconds, platform::LocalizedUI("SecondsShort", "sec"));
    return text;
}

// For example, 5415 prints as "01:30:15". Hours do not wrap at 24, so 90000 prints as "25:00:00".
// Each field is at least two digits.
std::string KVStyle::timeStringFromTimeInSeconds(long seconds) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%02ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return text.data();
}

// The image has the rect's size; the origin plays no part.
platform::Image KVStyle::imageWithColor(platform::Color color, platform::Rect rect) {
    return platform::Image::filled(color, rect.size, 1);
}

platform::Image KVStyle::imageWithColor(platform::Color color) {
    return imageWithColor(color, platform::Rect::make(0, 0, 1, 1));
}

// The navigation and tab bars share the same one-point background image.
platform::Image KVStyle::navigationBarBackgroundImage() {
    return imageWithColor(navigationBarBackgroundColor(), platform::Rect::make(0, 0, 1, 1));
}

platform::Image KVStyle::tabBarBackgroundImage() {
    return imageWithColor(navigationBarBackgroundColor(), platform::Rect::make(0, 0, 1, 1));
}

// A half-point-high line. In the dark theme it is opaque; in the light theme it is half
// transparent.
platform::Image KVStyle::navigationBarShadowImage() {
    const auto color =
        checkIfDarkTheme() ? platform::Color::white(2.0 / 3.0) : platform::Color::white(1.0 / 3.0, 0.5);
    return imageWithColor(color, platform::Rect::make(0, 0, 1, 0.5));
}

// Differs from the navigation bar's shadow only in being half transparent in the dark theme too.
platform::Image KVStyle::tabBarShadowImage() {
    const auto color =
        checkIfDarkTheme() ? platform::Color::white(2.0 / 3.0, 0.5) : platform::Color::white(1.0 / 3.0, 0.5);
    return imageWithColor(color, platform::Rect::make(0, 0, 1, 0.5));
}

namespace {

void styleNavigationBar(platform::NavigationBar& bar) {
    bar.setBackgroundImage(KVStyle::navigationBarBackgroundImage());
    bar.setTintColor(KVStyle::navigationBarTintColor());
    bar.setTitleColor(KVStyle::navigationBarTitleColor());
    bar.setTitleFont(KVStyle::navigationBarTitleFont());
    bar.setTranslucent(false);
    bar.setShadowImage(KVStyle::navigationBarShadowImage());
}

// Takes the navigation bar's tint, which is the same orange as tabBarTintColor.
void styleTabBar(platform::TabBar& bar) {
    bar.setBackgroundImage(KVStyle::tabBarBackgroundImage());
    bar.setTintColor(KVStyle::navigationBarTintColor());
    bar.setTranslucent(false);
    bar.setShadowImage(KVStyle::tabBarShadowImage());
}

}  // namespace

bool KVStyle::isTablet() {
    return platform::Device::current().isTablet();
}

// All three must hold: a phone rather than a tablet, system version 9 or later, and a force-touch
// screen.
bool KVStyle::offersPreviews() {
    const auto& device = platform::Device::current();
    return !device.isTablet() && device.systemMajorVersion() >= 9 && device.forceTouchAvailable;
}

bool KVStyle::usesDynamicType() {
    return platform::Device::current().systemMajorVersion() >= 11;
}

platform::Font KVStyle::fontFollowingContentSize(const platform::Font& font) {
    // Below version 11 the font is returned unchanged.
    return usesDynamicType() ? platform::FontMetrics::defaultMetrics().scaledFont(font) : font;
}

// The light theme writes empty or default values for popovers, the activity sheet and grouped
// headers. Switching back from dark therefore clears the dark overrides instead of keeping them.
void KVStyle::configureStyle() {
    platform::Application::shared().setStatusBarStyle(
        static_cast<platform::StatusBarContent>(statusBarStyle()));
    auto& navigationBar = platform::NavigationBar::appearance();
    navigationBar.backgroundImage = navigationBarBackgroundImage();
    navigationBar.tintColor = navigationBarTintColor();
    navigationBar.titleColor = navigationBarTitleColor();
    navigationBar.titleFont = navigationBarTitleFont();
    navigationBar.shadowImage = navigationBarShadowImage();
    navigationBar.translucent = false;
    // Only the navigation bar's appearance is announced as changed; the tab bar's values are set
    // without such a call.
    platform::NavigationBar::appearanceDidChange();
    auto& tabBar = platform::TabBar::appearance();
    tabBar.backgroundImage = tabBarBackgroundImage();
    tabBar.tintColor = tabBarTintColor();
    tabBar.shadowImage = tabBarShadowImage();
    tabBar.translucent = false;
    platform::SegmentedControl::appearance().selectedTitleColor = selectedSegmentTitleColor();
    platform::PopoverPresentationController::appearance().backgroundColor =
        checkIfDarkTheme() ? std::optional(navigationBarBackgroundColor()) : std::nullopt;
    platform::ActivityViewController::appearance() =
        checkIfDarkTheme()
            ? platform::ActivityViewController::Appearance{tableViewBackgroundColor(), cellBackgroundColor(),
                                                           cellTextColor()}
            : platform::ActivityViewController::Appearance{};
    platform::TableViewHeaderFooterView::appearance().groupedTextColor =
        checkIfDarkTheme() ? std::optional(sectionHeaderTextColor()) : std::nullopt;
}

// Used for the bars of a screen already on display, which the appearance values do not restyle. A
// null controller changes nothing, not even the status bar.
void KVStyle::configureStyleForViewController(platform::ViewController* viewController) {
    if (viewController == nullptr) {
        return;
    }
    platform::Application::shared().setStatusBarStyle(
        static_cast<platform::StatusBarContent>(statusBarStyle()));
    // A screen outside a navigation or tab controller simply skips that bar.
    if (const auto navigation = viewController->navigationController()) {
        styleNavigationBar(*navigation->navigationBar());
    }
    if (const auto tabs = viewController->tabBarController()) {
        styleTabBar(*tabs->tabBar());
    }
}
