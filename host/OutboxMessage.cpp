/*
 * Reads a saved Internet message just far enough for the panel. parse splits the text into lines
 * and reads the top header block. It decodes the Subject's encoded words and splits To at commas
 * outside quotes. For a multipart type with a boundary, it also scans the body's parts for
 * attachment names. The helpers share one line cursor: readHeaders moves it past the blank line,
 * and attachmentNamesOfParts continues from there.
 */
#include "host/OutboxMessage.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "platform/foundation/Base64.h"
#include "platform/foundation/FileContents.h"

namespace {

using Lines = std::vector<std::string>;
using Headers = std::vector<std::pair<std::string, std::string>>;

Lines linesOf(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // A CRLF line loses its carriage return, so either line ending reads the same.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // Worked: for "  a b\t", first is 2 and last is 4, so substr(2, 3) gives "a b". Text that is
    // all blanks returns empty.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameName(const std::string& left, const std::string& right) {
    // Names match only at equal length, comparing bytes without regard to case, so "subject"
    // matches "Subject" but not "Subjects".
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The header block that starts at the line, unfolded; `line` ends after its blank line.
Headers readHeaders(const Lines& lines, std::size_t& line) {
    Headers headers;
    for (; line < lines.size() && !lines[line].empty(); ++line) {
        const std::string& text = lines[line];
        // A line starting with space or tab continues the previous header, leading white space
        // included. Before any header, such a line is treated as an ordinary line, and a line
        // without a colon is skipped.
        if ((text[0] == ' ' || text[0] == '\t') && !headers.empty()) {
            headers.back().second += text;
            continue;
        }
        const auto colon = text.find(':');
        if (colon != std::string::npos) {
            headers.emplace_back(text.substr(0, colon), text.substr(colon + 1));
        }
    }
    // Steps past the blank line that ended the block. At the end of input this leaves the cursor
    // past lines.size(), which every caller's bounds check still stops at.
    ++line;
    for (auto& header : headers) {
        // Trimming waits until folding is done, so a joined value keeps its inner white space and
        // loses only its ends.
        header.second = trimmed(header.second);
    }
    return headers;
}

std::string headerValue(const Headers& headers, const std::string& name) {
    const auto found = std::find_if(headers.begin(), headers.end(),
                                    [&](const auto& header) { return sameName(header.first, name); });
    return found == headers.end() ? std::string() : found->second;
}

// Splits at the separator where it stands outside quotes and angle brackets.
std::vector<std::string> splitOutsideQuotes(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    bool quoted = false;
    bool bracketed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes, a backslash and the character after it are copied together, so an escaped
        // quote does not end the quoted text.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            pieces.back() += text.substr(i++, 2);
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '<' || c == '>')) {
            bracketed = c == '<';
        } else if (c == separator && !quoted && !bracketed) {
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
    }
    return pieces;
}

std::string unquoted(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return text;
    }
    std::string plain;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        // Worked: the quoted text a\"b yields a"b, because the backslash is skipped and the next
        // character kept. A backslash just before the closing quote is kept as it is.
        if (text[i] == '\\' && i + 2 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

int hexDigit(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// An extended parameter value: charset'language'percent-encoded text.
std::string extendedValue(const std::string& value) {
    const auto firstQuote = value.find('\'');
    const auto secondQuote =
        firstQuote == std::string::npos ? std::string::npos : value.find('\'', firstQuote + 1);
    // Without two apostrophes the whole value is decoded; the charset and language are dropped
    // unchecked.
    const std::string encoded = secondQuote == std::string::npos ? value : value.substr(secondQuote + 1);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // A "%" needs two hex digits after it. A "%" near the end or followed by a non-hex
        // character such as "%zz" is copied literally.
        const int high = encoded[i] == '%' && i + 2 < encoded.size() ? hexDigit(encoded[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(encoded[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += encoded[i];
        }
    }
    return decoded;
}

// A parameter of a structured header, plain, quoted or extended ("name*=").
std::string parameter(const std::string& headerValue, const std::string& name) {
    const auto pieces = splitOutsideQuotes(headerValue, ';');
    // The loop starts at 1 because the first piece is the header's main value, such as
    // "multipart/mixed" or "attachment".
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto equals = pieces[i].find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = trimmed(pieces[i].substr(0, equals));
        const std::string value = trimmed(pieces[i].substr(equals + 1));
        if (sameName(key, name + "*")) {
            return extendedValue(value);
        }
        if (sameName(key, name)) {
            return unquoted(value);
        }
    }
    return {};
}

// One "=?UTF-8?B?...?=" word decoded, or nullopt for anything else.
std::optional<std::string> decodedWord(const std::string& word) {
    static const std::string prefix = "=?utf-8?b?";
    // The prefix matches without regard to case, and the word must be at least two characters
    // longer than it and end in "?=". Q-encoded words and other charsets stay as written.
    if (word.size() < prefix.size() + 2 || !sameName(word.substr(0, prefix.size()), prefix) ||
        !word.ends_with("?=")) {
        return std::nullopt;
    }
    const auto bytes = platform::Base64::decode(word.substr(prefix.size(), word.size() - prefix.size() - 2));
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// Header text with its encoded words decoded; the white space between two of them goes.
std::string decodedText(const std::string& text) {
    std::string decoded;
    std::string pendingSpace;
    bool afterWord = false;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto spaceEnd = text.find_first_not_of(" \t", position);
        const std::string space = text.substr(position, spaceEnd - position);
        if (spaceEnd == std::string::npos) {
            decoded += space;
            break;
        }
        const auto wordEnd = std::min(text.find_first_of(" \t", spaceEnd), text.size());
        const std::string word = text.substr(spaceEnd, wordEnd - spaceEnd);
        const auto plain = decodedWord(word);
        // White space before a decoded word is dropped only when the word before it was also
        // decoded. A word that does not decode is kept as written, together with the space before
        // it.
        decoded += (plain && afterWord ? "" : space) + plain.value_or(word);
        afterWord = plain.has_value();
        position = wordEnd;
    }
    return decoded;
}

std::vector<std::string> addresses(const std::string& list) {
    std::vector<std::string> found;
    for (const auto& piece : splitOutsideQuotes(list, ',')) {
        if (const std::string address = trimmed(piece); !address.empty()) {
            found.push_back(address);
        }
    }
    return found;
}

std::optional<std::string> attachmentName(const Headers& part) {
    const std::string disposition = headerValue(part, "Content-Disposition");
    // splitOutsideQuotes always returns at least one piece, so front() is valid even for an empty
    // header. A part without Content-Disposition is simply not an attachment.
    const std::string kind = trimmed(splitOutsideQuotes(disposition, ';').front());
    if (!sameName(kind, "attachment")) {
        return std::nullopt;
    }
    const std::string fileName = parameter(disposition, "filename");
    // Falls back to the Content-Type "name" parameter when the disposition names no file.
    return fileName.empty() ? parameter(headerValue(part, "Content-Type"), "name") : fileName;
}

std::vector<std::string> attachmentNamesOfParts(const Lines& lines, std::size_t line,
                                                const std::string& boundary) {
    std::vector<std::string> names;
    const std::string delimiter = "--" + boundary;
    // The closing "--boundary--" line stops the scan. Only the headers right after each delimiter
    // line are read, so nested multiparts are not entered.
    while (line < lines.size() && lines[line] != delimiter + "--") {
        if (lines[line++] != delimiter) {
            continue;
        }
        if (const auto name = attachmentName(readHeaders(lines, line))) {
            names.push_back(*name);
        }
    }
    return names;
}

}  // namespace

OutboxMessage OutboxMessage::parse(std::string file, const std::string& text) {
    const Lines lines = linesOf(text);
    std::size_t line = 0;
    const Headers headers = readHeaders(lines, line);
    OutboxMessage message;
    message.file = std::move(file);
    message.subject = decodedText(headerValue(headers, "Subject"));
    message.toRecipients = addresses(headerValue(headers, "To"));
    const std::string contentType = headerValue(headers, "Content-Type");
    const std::string boundary = parameter(contentType, "boundary");
    // Example: "Multipart/Mixed; boundary=x" qualifies. For a shorter type, substr just compares
    // fewer characters, and the match fails.
    if (sameName(contentType.substr(0, 10), "multipart/") && !boundary.empty()) {
        message.attachmentNames = attachmentNamesOfParts(lines, line, boundary);
    }
    return message;
}

std::optional<OutboxMessage> OutboxMessage::read(const std::filesystem::path& file) {
    const auto bytes = platform::FileContents::read(file);
    if (!bytes) {
        return std::nullopt;
    }
    return parse(file.filename().string(), std::string(bytes->begin(), bytes->end()));
}

nlohmann::json OutboxMessage::toJson() const {
    return {{"file", file}, {"subject", subject}, {"to", toRecipients}, {"attachments", attachmentNames}};
}
