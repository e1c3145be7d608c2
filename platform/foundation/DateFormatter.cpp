/*
 * Splits a pattern into tokens and walks them both ways. stringFromDate turns the date into
 * calendar fields at the zone's offset and writes one field per token. dateFromString feeds each
 * token to a Parser that reads the text from left to right. Month, weekday and day-period names
 * come from the LocaleData for the locale's identifier, while digits are written and read here.
 * ICU is asked only for a locale's pattern for a date and time style. Parsed fields become local
 * seconds, then an instant, using either the text's own offset or the formatter's zone.
 */
#include "platform/foundation/DateFormatter.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include "platform/foundation/LocaleData.h"

namespace platform {

namespace {

using namespace std::chrono;

// A run of one pattern letter ("yyyy"), or literal text when letter is 0.
struct Token {
    char letter = 0;
    int count = 0;
    std::string literal;
};

bool isPatternLetter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

// Quoted text is literal; "''" is one quote.
std::vector<Token> tokenize(const std::string& pattern) {
    std::vector<Token> tokens;
    auto appendLiteral = [&tokens](char character) {
        // Neighbouring literal characters join into one token; a new one starts only at the
        // beginning or after a letter run.
        if (tokens.empty() || tokens.back().letter != 0) {
            tokens.push_back(Token{});
        }
        tokens.back().literal += character;
    };
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        const char character = pattern[index];
        if (character == '\'') {
            if (index + 1 < pattern.size() && pattern[index + 1] == '\'') {
                appendLiteral('\'');
                ++index;
                continue;
            }
            // Inside quotes letters are literal too; an unclosed quote runs to the end of the
            // pattern without error.
            for (++index; index < pattern.size(); ++index) {
                if (pattern[index] == '\'' && index + 1 < pattern.size() && pattern[index + 1] == '\'') {
                    appendLiteral('\'');
                    ++index;
                } else if (pattern[index] == '\'') {
                    break;
                } else {
                    appendLiteral(pattern[index]);
                }
            }
        } else if (isPatternLetter(character)) {
            int count = 1;
            // Only the same letter repeated joins a run: "yyyyMM" gives y four times, then M
            // twice.
            while (index + 1 < pattern.size() && pattern[index + 1] == character) {
                ++count;
                ++index;
            }
            tokens.push_back(Token{character, count, {}});
        } else {
            appendLiteral(character);
        }
    }
    return tokens;
}

// The defaults are 1970-01-01 00:00:00 at offset zero, a Thursday (4 where Sunday is 0). A parse
// leaves any field that the pattern lacks at these values.
struct Fields {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;
    long offset = 0;
};

Fields fieldsOf(Date date, long offset) {
    // Adding the offset lets UTC calendar arithmetic give wall-clock fields: date 0 with offset
    // 3600 gives 01:00 on 1970-01-01. floor drops fractions, so -0.5 falls in the second before
    // the epoch.
    const double local = std::floor(date.secondsSince1970) + static_cast<double>(offset);
    const sys_seconds instant{seconds{static_cast<long long>(local)}};
    // Rounding down to days keeps times before 1970 on the right day: -1 second gives 1969-12-31
    // at 23:59:59.
    const sys_days day = floor<days>(instant);
    const year_month_day calendar{day};
    const hh_mm_ss time{instant - day};
    return Fields{static_cast<int>(calendar.year()),
                  static_cast<int>(static_cast<unsigned>(calendar.month())),
                  static_cast<int>(static_cast<unsigned>(calendar.day())),
                  static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<int>(weekday{day}.c_encoding()),
                  offset};
}

std::string padded(long value, int width) {
    // A negative value keeps its sign ahead of the zeros, so padded(-5, 2) gives "-05". A wider
    // value is never cut, so padded(2024, 2) stays "2024".
    std::string digits = std::to_string(std::labs(value));
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

using Context = LocaleData::Context;
using Width = LocaleData::Width;

Width widthFor(int count) {
    // E with one or two letters also gets abbreviated names.
    return count >= 4 ? Width::Wide : Width::Abbreviated;
}

// The weekday's number counted from the locale's first weekday (1 ..7).
int localWeekday(int weekday, int firstWeekday) {
    // weekday counts 0 from Sunday, and firstWeekday counts 1 from Sunday. For a Monday-first
    // locale (2), Sunday gives (0 - 1 + 7) % 7 + 1 = 7 and Monday gives 1.
    return (weekday - (firstWeekday - 1) + 7) % 7 + 1;
}

std::string offsetText(long offset) {
    // Seconds under a whole minute are dropped: -19800 gives "-0530".
    const long minutes = std::labs(offset) / 60;
    return (offset < 0 ? "-" : "+") + padded(minutes / 60, 2) + padded(minutes % 60, 2);
}

std::string formatField(const Token& token, const Fields& fields, const LocaleData& names) {
    const int count = token.count;
    switch (token.letter) {
        case 'y':
            // yy keeps the last two digits, so 2024 gives "24"; other counts pad the full year, so
            // yyyyy gives "02024".
            return count == 2 ? padded(fields.year % 100, 2) : padded(fields.year, count);
        case 'M':
        case 'L': {
            const Context context = token.letter == 'M' ? Context::Format : Context::StandAlone;
            return count >= 3 ? names.monthName(fields.month - 1, context, widthFor(count))
                              : padded(fields.month, count);
        }
        case 'd':
            return padded(fields.day, count);
        case 'H':
            return padded(fields.hour, count);
        case 'h':
            // Hours 0 and 12 both show as 12: 00:30 gives 12 and 13:00 gives 1.
            return padded(fields.hour % 12 == 0 ? 12 : fields.hour % 12, count);
        case 'm':
            return padded(fields.minute, count);
        case 's':
            return padded(fields.second, count);
        case 'a':
            // Index 0 is before noon and 1 is from noon on.
            return names.dayPeriods[fields.hour < 12 ? 0 : 1];
        case 'E':
            return names.weekdayName(fields.weekday, Context::Format, widthFor(count));
        case 'e':
        case 'c':
            if (count <= 2) {
                return padded(localWeekday(fields.weekday, names.firstWeekday), count);
            }
            return names.weekdayName(
                fields.weekday, token.letter == 'e' ? Context::Format : Context::StandAlone, widthFor(count));
        case 'Z':
            return offsetText(fields.offset);
        default:
            // An unsupported letter is written back as itself, count times; the parser expects
            // those same characters.
            return std::string(count, token.letter);
    }
}

bool equalsIgnoringCase(const std::string& text, std::size_t position, const std::string& word) {
    // The parser keeps position at most text.size(), so this is the remaining length, and too
    // short a remainder fails before any compare.
    if (text.size() - position < word.size()) {
        return false;
    }
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[position + index])) !=
            std::tolower(static_cast<unsigned char>(word[index]))) {
            return false;
        }
    }
    return true;
}

// Reads the text of a pattern field by field; any mismatch fails the whole parse.
class Parser {
public:
    Parser(const std::string& text, const LocaleData& names) : text_(text), names_(names) {}

    // Each call reads from the current position and stops at the first mismatch with false;
    // dateFromString then gives up.
    bool read(const Token& token) {
        if (token.letter == 0) {
            return readLiteral(token.literal);
        }
        const int count = token.count;
        switch (token.letter) {
            case 'y':
                return readYear(count);
            case 'M':
            case 'L':
                return count >= 3 ? readMonthName(token.letter == 'M' ? Context::Format : Context::StandAlone,
                                                  widthFor(count))
                                  : readNumber(count, fields_.month);
            case 'd':
                return readNumber(count, fields_.day);
            case 'H':
                return readNumber(count, fields_.hour);
            case 'h':
                // The twelve-hour value is kept apart until fields() joins it with the day period,
                // because a may come before or after h in the pattern.
                hasTwelveHour_ = true;
                return readNumber(count, twelveHour_);
            case 'm':
                return readNumber(count, fields_.minute);
            case 's':
                return readNumber(count, fields_.second);
            case 'a':
                return readDayPeriod();
            case 'E':
                return readWeekdayName(Context::Format, widthFor(count));
            case 'e':
            case 'c': {
                if (count <= 2) {
                    // A numeric weekday is checked only for digits; its value is never compared
                    // with the date.
                    int ignoredWeekday = 0;
                    return readNumber(count, ignoredWeekday);
                }
                return readWeekdayName(token.letter == 'e' ? Context::Format : Context::StandAlone,
                                       widthFor(count));
            }
            case 'Z':
                return readOffset();
            default:
                return readLiteral(std::string(count, token.letter));
        }
    }

    bool atEnd() const { return position_ == text_.size(); }

    // The fields after the twelve-hour clock is resolved; nullopt when a field is out of range.
    std::optional<Fields> fields() const {
        Fields result = fields_;
        if (hasTwelveHour_) {
            if (twelveHour_ < 1 || twelveHour_ > 12) {
                return std::nullopt;
            }
            // 12 wraps to 0 before the afternoon shift: 12 AM gives hour 0, 12 PM gives 12 and 3
            // PM gives 15.
            result.hour = twelveHour_ % 12 + (isAfternoon_ ? 12 : 0);
        }
        // ok() rejects impossible dates such as February 30 and a month or day of 0; the other
        // bounds reject 24:00 and a 60th second.
        const year_month_day calendar{year{result.year}, month{static_cast<unsigned>(result.month)},
                                      day{static_cast<unsigned>(result.day)}};
        if (!calendar.ok() || result.hour > 23 || result.minute > 59 || result.second > 59) {
            return std::nullopt;
        }
        return result;
    }

    std::optional<long> explicitOffset() const { return explicitOffset_; }

private:
    bool readLiteral(const std::string& literal) {
        if (text_.compare(position_, literal.size(), literal) != 0) {
            return false;
        }
        position_ += literal.size();
        return true;
    }

    // One letter reads one or more digits; more letters read exactly that many.
    bool readDigits(int minimum, int maximum, int& value) {
        std::size_t end = position_;
        // Stopping at maximum lets fields without separators split: "0507" read with MMdd gives
        // 05, then 07.
        while (end < text_.size() && end - position_ < static_cast<std::size_t>(maximum) &&
               std::isdigit(static_cast<unsigned char>(text_[end]))) {
            ++end;
        }
        if (end - position_ < static_cast<std::size_t>(minimum)) {
            return false;
        }
        value = std::stoi(text_.substr(position_, end - position_));
        position_ = end;
        return true;
    }

    bool readNumber(int count, int& value) {
        return count == 1 ? readDigits(1, 2, value) : readDigits(count, count, value);
    }

    bool readYear(int count) {
        if (count == 2) {
            int shortYear = 0;
            const bool read = readDigits(2, 2, shortYear);
            // A two-digit year always lands between 2000 and 2099. The year is set even when the
            // read fails, which ends the parse anyway.
            fields_.year = 2000 + shortYear;
            return read;
        }
        return count == 1 ? readDigits(1, 9, fields_.year) : readDigits(count, count, fields_.year);
    }

    // The longest of the names that the text continues with; its index, or -1.
    template <std::size_t Size>
    int readName(const std::array<std::string, Size>& names) {
        // The longest match wins, so a short name that starts a longer one does not end the read
        // early; on a tie the earlier index stays.
        int found = -1;
        std::size_t length = 0;
        for (std::size_t index = 0; index < Size; ++index) {
            const std::string& word = names[index];
            if (!word.empty() && word.size() > length && equalsIgnoringCase(text_, position_, word)) {
                found = static_cast<int>(index);
                length = word.size();
            }
        }
        // With no match, length is 0 and the position does not move.
        position_ += length;
        return found;
    }

    bool readMonthName(Context context, Width width) {
        const int month = readName(names_.months[static_cast<int>(context)][static_cast<int>(width)]);
        if (month >= 0) {
            fields_.month = month + 1;
        }
        return month >= 0;
    }

    bool readWeekdayName(Context context, Width width) {
        return readName(names_.weekdays[static_cast<int>(context)][static_cast<int>(width)]) >= 0;
    }

    bool readDayPeriod() {
        const int period = readName(names_.dayPeriods);
        // Any result but the second period, a failed read included, counts as before noon.
        isAfternoon_ = period == 1;
        return period >= 0;
    }

    bool readOffset() {
        if (position_ < text_.size() && text_[position_] == 'Z') {
            ++position_;
            explicitOffset_ = 0;
            return true;
        }
        if (position_ >= text_.size() || (text_[position_] != '+' && text_[position_] != '-')) {
            return false;
        }
        const bool negative = text_[position_++] == '-';
        int hours = 0;
        int minutes = 0;
        // Hours and minutes take exactly two digits each with no colon: +0530 reads, while +05:30
        // fails at the colon.
        if (!readDigits(2, 2, hours) || !readDigits(2, 2, minutes) || minutes > 59) {
            return false;
        }
        // +0530 gives 19800 seconds; a minus sign makes it -19800.
        const long offset = hours * 3600L + minutes * 60L;
        explicitOffset_ = negative ? -offset : offset;
        return true;
    }

    // The text and locale data are held by reference, so they must outlive the parser, which
    // dateFromString keeps to its own scope.
    const std::string& text_;
    const LocaleData& names_;
    std::size_t position_ = 0;
    Fields fields_;
    bool hasTwelveHour_ = false;
    int twelveHour_ = 12;
    bool isAfternoon_ = false;
    std::optional<long> explicitOffset_;
};

double localSeconds(const Fields& fields) {
    const sys_days day{year{fields.year} / month{static_cast<unsigned>(fields.month)} /
                       std::chrono::day{static_cast<unsigned>(fields.day)}};
    // Seconds count as if the fields were UTC, and the caller applies the offset: 1970-01-02
    // 01:00:00 gives 86400 + 3600 = 90000.
    return static_cast<double>(day.time_since_epoch().count()) * 86400 + fields.hour * 3600 +
           fields.minute * 60 + fields.second;
}

// The instant whose wall-clock time in the zone is localTime.
Date instantOf(double localTime, const TimeZone& zone) {
    // The first offset is taken at localTime treated as an instant. Asking again at localTime
    // minus that offset corrects it when a transition lies in between. In a fixed +3600 zone,
    // 09:00 (32400) gives 32400 - 3600 = 28800.
    const long firstGuess = zone.secondsFromGMT(Date{localTime});
    const long offset = zone.secondsFromGMT(Date{localTime - firstGuess});
    return Date{localTime - offset};
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern, TimeZone zone, Locale locale)
    : pattern_(std::move(pattern)), zone_(std::move(zone)), locale_(std::move(locale)) {}

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style) {
    switch (style) {
        case DateFormatterStyle::Short:
            return icu::DateFormat::kShort;
        case DateFormatterStyle::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatterStyle::Long:
            return icu::DateFormat::kLong;
        case DateFormatterStyle::Full:
            return icu::DateFormat::kFull;
        case DateFormatterStyle::None:
            break;
    }
    return icu::DateFormat::kNone;
}

}  // namespace

std::string DateFormatter::patternForStyles(DateFormatterStyle dateStyle, DateFormatterStyle timeStyle,
                                            const Locale& locale) {
    const icu::Locale icuLocale = LocaleData::icuLocale(locale.identifier);
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale));
    // Only a SimpleDateFormat gives a pattern; any other kind, or a null from creation, gives the
    // empty pattern.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) {
        return "";
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string text;
    pattern.toUTF8String(text);
    return text;
}

DateFormatter DateFormatter::withStyles(DateFormatterStyle dateStyle, DateFormatterStyle timeStyle,
                                        TimeZone zone, Locale locale) {
    std::string pattern = patternForStyles(dateStyle, timeStyle, locale);
    return DateFormatter(std::move(pattern), std::move(zone), std::move(locale));
}

std::string DateFormatter::stringFromDate(Date date) const {
    const Fields fields = fieldsOf(date, zone_.secondsFromGMT(date));
    // The names are looked up by the locale's identifier on every call.
    const LocaleData& names = LocaleData::forIdentifier(locale_.identifier);
    std::string text;
    // The pattern is split again on every call; nothing is cached.
    for (const auto& token : tokenize(pattern_)) {
        text += token.letter == 0 ? token.literal : formatField(token, fields, names);
    }
    return text;
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    Parser parser(text, LocaleData::forIdentifier(locale_.identifier));
    for (const auto& token : tokenize(pattern_)) {
        if (!parser.read(token)) {
            return std::nullopt;
        }
    }
    const auto fields = parser.fields();
    // Text left after the last token fails the parse, so "2024-01-01x" does not match yyyy-MM-dd.
    if (!parser.atEnd() || !fields) {
        return std::nullopt;
    }
    const double local = localSeconds(*fields);
    if (const auto offset = parser.explicitOffset()) {
        // An offset from the text is taken away directly, and the formatter's zone is not asked.
        return Date{local - static_cast<double>(*offset)};
    }
    return instantOf(local, zone_);
}

}  // namespace platform
