/*
 * Fills a LocaleData from ICU for one locale identifier and keeps it in a process-wide cache. load
 * builds the ICU locale with icuLocale, then runs readNames, readCalendar and readNumbers. Each of
 * these overwrites only the fields it could read, so on an ICU failure the struct's own defaults
 * remain. forIdentifier memoizes the result under a mutex, keyed by the identifier exactly as
 * given, so "de-DE" and "de_DE" are loaded and stored separately.
 */
#include "platform/foundation/LocaleData.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

// Index 0 selects the formatting form and 1 the stand-alone form, matching the order of
// LocaleData::Context.
icu::DateFormatSymbols::DtContextType icuContext(int context) {
    return context == 0 ? icu::DateFormatSymbols::FORMAT : icu::DateFormatSymbols::STANDALONE;
}

icu::DateFormatSymbols::DtWidthType icuWidth(int width) {
    return width == 0 ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE;
}

void readNames(const icu::Locale& locale, LocaleData& data) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    // Without symbols, every name stays empty and dayPeriods keeps its AM/PM default.
    if (U_FAILURE(status)) {
        return;
    }
    for (int context = 0; context < 2; ++context) {
        for (int width = 0; width < 2; ++width) {
            int32_t count = 0;
            const icu::UnicodeString* months = symbols.getMonths(count, icuContext(context), icuWidth(width));
            // The count is capped at 12, so a longer list never writes past the array.
            for (int32_t month = 0; month < std::min<int32_t>(count, 12); ++month) {
                data.months[context][width][month] = utf8(months[month]);
            }
            // ICU's list starts with an empty entry: Sunday is 1.
            const icu::UnicodeString* days = symbols.getWeekdays(count, icuContext(context), icuWidth(width));
            // Starting at 1 and stopping before 8 maps ICU's 1..7 onto slots 0..6, so days[1]
            // (Sunday) lands in slot 0.
            for (int32_t day = 1; day < std::min<int32_t>(count, 8); ++day) {
                data.weekdays[context][width][day - 1] = utf8(days[day]);
            }
        }
    }
    int32_t count = 0;
    const icu::UnicodeString* periods = symbols.getAmPmStrings(count);
    for (int32_t period = 0; period < std::min<int32_t>(count, 2); ++period) {
        data.dayPeriods[period] = utf8(periods[period]);
    }
}

void readCalendar(const icu::Locale& locale, LocaleData& data) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
    if (U_SUCCESS(status) && calendar) {
        // ICU also numbers Sunday as 1, so the value is stored as is.
        data.firstWeekday = static_cast<int>(calendar->getFirstDayOfWeek(status));
    }
}

void readNumbers(const icu::Locale& locale, LocaleData& data) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_SUCCESS(status)) {
        data.decimalSeparator = utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        data.groupingSeparator = utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
    }
    // The status is reset because ICU calls return at once when given a failed status, which would
    // hide the measurement system behind a separator error.
    status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
    if (U_SUCCESS(status)) {
        data.measurementSystem = system == UMS_US ? "U.S." : system == UMS_UK ? "U.K." : "Metric";
    }
}

LocaleData load(const std::string& identifier) {
    const icu::Locale locale = LocaleData::icuLocale(identifier);
    LocaleData data;
    readNames(locale, data);
    readCalendar(locale, data);
    readNumbers(locale, data);
    return data;
}

}  // namespace

std::string LocaleData::icuIdentifier(const std::string& identifier) {
    std::string name = identifier;
    // Only hyphens change, so "zh-Hans_CN" becomes "zh_Hans_CN".
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

icu::Locale LocaleData::icuLocale(const std::string& identifier) {
    icu::Locale locale(icuIdentifier(identifier).c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("numbers", "latn", status);
    return locale;
}

const LocaleData& LocaleData::forIdentifier(const std::string& identifier) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<LocaleData>> known;
    std::lock_guard lock(mutex);
    // operator[] inserts an empty pointer for a new identifier, and it is filled while the lock is
    // still held, so an identifier is loaded only once even across threads.
    auto& entry = known[identifier];
    if (!entry) {
        entry = std::make_unique<LocaleData>(load(identifier));
    }
    // The reference stays valid after the lock is released, since entries are heap-owned and never
    // replaced or erased.
    return *entry;
}

}  // namespace platform
