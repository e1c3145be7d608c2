/*
 * Expands a format text in one left-to-right pass, copying plain runs and replacing only "%@",
 * "%n$@" and "%%" with argument texts or a single percent sign. Every other percent sign is copied
 * as written.
 */
#include "platform/foundation/StringFormat.h"

#include <cctype>

namespace platform {

namespace {

// An index past the end gives the empty text, so "%3$@" with two arguments drops out of the
// result.
std::string argumentAt(const std::vector<std::string>& arguments, size_t index) {
    return index < arguments.size() ? arguments[index] : std::string();
}

// The length of "n$@" at position, and n; zero length when the text does not hold one there.
size_t positionalPlaceholder(const std::string& format, size_t position, size_t& number) {
    size_t end = position;
    number = 0;
    // At most four digits are read. In "%12345$@" the fifth digit sits where "$@" should be, so
    // the sequence is not a placeholder and "%0$@" is refused the same way.
    while (end < format.size() && std::isdigit(static_cast<unsigned char>(format[end])) &&
           end - position < 4) {
        number = number * 10 + static_cast<size_t>(format[end] - '0');
        ++end;
    }
    if (end == position || number == 0 || format.compare(end, 2, "$@") != 0) {
        return 0;
    }
    return end + 2 - position;
}

}  // namespace

std::string stringWithFormat(const std::string& format, const std::vector<std::string>& arguments) {
    std::string result;
    size_t nextArgument = 0;
    size_t position = 0;
    while (position < format.size()) {
        const auto percent = format.find('%', position);
        // When no percent sign is left, npos minus position exceeds the remaining length, so
        // append copies the rest of the format.
        result.append(format, position, percent - position);
        if (percent == std::string::npos) {
            break;
        }
        position = percent + 1;
        size_t number = 0;
        if (format.compare(position, 1, "@") == 0) {
            result += argumentAt(arguments, nextArgument++);
            position += 1;
        } else if (format.compare(position, 1, "%") == 0) {
            result += '%';
            position += 1;
        } else if (const auto length = positionalPlaceholder(format, position, number)) {
            result += argumentAt(arguments, number - 1);
            position += length;
        } else {
            // A lone "%", or one before an unread sequence such as "%d", is copied and scanning
            // resumes just after it, so "%d" comes out unchanged.
            result += '%';
        }
    }
    return result;
}

}  // namespace platform
