/*
 * Renders a MailMessage as mail text with CRLF line ends. The headers come first: From, To when
 * there are recipients, Subject, Date, Message-ID and MIME-Version. A message without attachments
 * then carries its quoted-printable text as its only part. Otherwise it becomes multipart/mixed,
 * with the text part first and each attachment as a base64 part; each part is opened by the
 * boundary delimiter, and the same delimiter followed by "--" closes the whole. Caller-given
 * header values have line breaks removed or encoded, so they cannot start new header lines.
 */
#include "platform/services/MimeMessageWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Base64.h"

namespace platform {

namespace {

constexpr const char* kCRLF = "\r\n";
constexpr std::size_t kQuotedPrintableLineLength = 76;
constexpr std::size_t kBase64LineLength = 76;
// 45 bytes give 60 base64 characters: with "=?UTF-8?B?" and "?=" a word stays within 75.
constexpr std::size_t kEncodedWordBytes = 45;
constexpr const char* kHexDigits = "0123456789ABCDEF";

bool isPrintableASCII(unsigned char c) {
    return c >= 0x20 && c < 0x7f;
}

// Header text may stay as is only if every byte is printable ASCII, which also rules out CR and
// LF. It must also hold no "=?" that a reader could take for the start of an encoded word.
bool isPlainHeaderText(const std::string& text) {
    for (unsigned char c : text) {
        if (!isPrintableASCII(c)) {
            return false;
        }
    }
    return text.find("=?") == std::string::npos;
}

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    // Continuation bytes 0x80 to 0xbf count as 1, so a broken sequence is walked byte by byte.
    // Example: 0xC3, the first byte of "é", gives 2.
    if (lead >= 0xf0) {
        return 4;
    }
    if (lead >= 0xe0) {
        return 3;
    }
    if (lead >= 0xc0) {
        return 2;
    }
    return 1;
}

std::string hexByte(unsigned char c) {
    return {'=', kHexDigits[c >> 4], kHexDigits[c & 0x0f]};
}

std::string percentByte(unsigned char c) {
    return {'%', kHexDigits[c >> 4], kHexDigits[c & 0x0f]};
}

std::string withoutLineBreaks(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            result += c;
        }
    }
    return result;
}

// A token character is printable ASCII other than space and the listed special characters.
bool isTokenCharacter(unsigned char c) {
    static const std::string specials = "()<>@,;:\\\"/[]?=";
    return c > 0x20 && c < 0x7f && specials.find(static_cast<char>(c)) == std::string::npos;
}

// "type/subtype" made of token characters, else the generic binary type.
std::string safeMimeType(const std::string& mimeType) {
    // Example: "text/plain" is kept. "/plain", "text/", "a/b/c" (its second slash is not a token
    // character) and "text/plain; x=y" all become application/octet-stream, so the value cannot
    // add parameters or lines to the header.
    const auto slash = mimeType.find('/');
    bool valid = slash != std::string::npos && slash > 0 && slash + 1 < mimeType.size();
    for (std::size_t i = 0; valid && i < mimeType.size(); ++i) {
        valid = i == slash || isTokenCharacter(static_cast<unsigned char>(mimeType[i]));
    }
    return valid ? mimeType : "application/octet-stream";
}

// A parameter as a quoted string, or after RFC 2231 when the value is not printable ASCII.
std::string parameter(const std::string& name, const std::string& value) {
    // Example: a"b.txt gives name="a\"b.txt", and é.txt gives name*=UTF-8''%C3%A9.txt. '*', the
    // apostrophe and '%' are percent-encoded as well, because they have meaning in the extended
    // form.
    bool plain = true;
    for (unsigned char c : value) {
        plain = plain && isPrintableASCII(c);
    }
    if (plain) {
        std::string quoted;
        for (char c : value) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        return name + "=\"" + quoted + "\"";
    }
    std::string encoded;
    for (unsigned char c : value) {
        encoded += isTokenCharacter(c) && c != '*' && c != '\'' && c != '%'
                       ? std::string(1, static_cast<char>(c))
                       : percentByte(c);
    }
    return name + "*=UTF-8''" + encoded;
}

// Breaks the base64 into 76-character lines, each ending in CRLF. 100 bytes make 136 characters,
// giving lines of 76 and 60; empty data gives no lines.
std::string base64Lines(const Data& data) {
    const std::string encoded = Base64::encode(data);
    std::string lines;
    for (std::size_t start = 0; start < encoded.size(); start += kBase64LineLength) {
        lines += encoded.substr(start, kBase64LineLength) + kCRLF;
    }
    return lines;
}

std::string addressList(const std::vector<std::string>& addresses) {
    std::string list;
    for (const auto& address : addresses) {
        // Addresses pass through unchanged apart from losing their line breaks.
        list += (list.empty() ? "" : ", ") + withoutLineBreaks(address);
    }
    return list;
}

std::string textPartHeaders(const MailMessage& message) {
    return std::string("Content-Type: text/") + (message.isHTML ? "html" : "plain") + "; charset=UTF-8" +
           kCRLF + "Content-Transfer-Encoding: quoted-printable" + kCRLF;
}

std::string attachmentPart(const MailAttachment& attachment) {
    // A missing file name becomes "attachment", so neither name nor filename is ever empty.
    const std::string name = attachment.fileName.empty() ? "attachment" : attachment.fileName;
    return "Content-Type: " + safeMimeType(attachment.mimeType) + "; " + parameter("name", name) + kCRLF +
           "Content-Disposition: attachment; " + parameter("filename", name) + kCRLF +
           "Content-Transfer-Encoding: base64" + kCRLF + kCRLF + base64Lines(attachment.data);
}

std::string messageHeaders(const MailMessage& message, const MimeMessageWriter::Envelope& envelope) {
    std::string headers = "From: " + withoutLineBreaks(envelope.from) + kCRLF;
    if (!message.toRecipients.empty()) {
        headers += "To: " + addressList(message.toRecipients) + kCRLF;
    }
    headers += "Subject: " + MimeMessageWriter::encodedWords(message.subject) + kCRLF;
    headers += "Date: " + MimeMessageWriter::dateText(envelope.date) + kCRLF;
    headers += "Message-ID: <" + withoutLineBreaks(envelope.messageID) + ">" + kCRLF;
    headers += "MIME-Version: 1.0";
    headers += kCRLF;
    return headers;
}

}  // namespace

std::string MimeMessageWriter::write(const MailMessage& message, const Envelope& envelope) {
    std::string text = messageHeaders(message, envelope);
    const std::string body = quotedPrintable(message.body);
    // In a single-part message, the text part's headers join the message headers directly.
    if (message.attachments.empty()) {
        return text + textPartHeaders(message) + kCRLF + body;
    }
    const std::string delimiter = "--" + envelope.boundary;
    // The blank line after Content-Type ends the message headers before the first delimiter.
    text += "Content-Type: multipart/mixed; boundary=\"" + envelope.boundary + "\"" + kCRLF + kCRLF;
    // The CRLF after the body puts the next delimiter on its own line, even when the body is
    // empty.
    text += delimiter + kCRLF + textPartHeaders(message) + kCRLF + body + kCRLF;
    for (const auto& attachment : message.attachments) {
        text += delimiter + kCRLF + attachmentPart(attachment);
    }
    // Each attachment's base64 ends in CRLF, or is empty right after its blank line, so the
    // closing delimiter always starts a line.
    return text + delimiter + "--" + kCRLF;
}

// Text that is not plain is cut into chunks of at most kEncodedWordBytes bytes, never splitting a
// UTF-8 sequence. Each chunk becomes one B-encoded word, and each later word is folded onto a new
// line that starts with a space. Example: 50 "é" (100 bytes) yield chunks of 44, 44 and 12 bytes,
// since a 23rd "é" would make 46.
std::string MimeMessageWriter::encodedWords(const std::string& text) {
    if (isPlainHeaderText(text)) {
        return text;
    }
    std::string words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size()) {
            const std::size_t next = end + sequenceLength(static_cast<unsigned char>(text[end]));
            if (next - start > kEncodedWordBytes) {
                break;
            }
            // min keeps a sequence cut short by the end of the text within bounds.
            end = std::min(next, text.size());
        }
        const Data chunk(text.begin() + static_cast<std::ptrdiff_t>(start),
                         text.begin() + static_cast<std::ptrdiff_t>(end));
        words +=
            (words.empty() ? "" : std::string(kCRLF) + " ") + "=?UTF-8?B?" + Base64::encode(chunk) + "?=";
        start = end;
    }
    return words;
}

// Example: 80 'a' give 75 'a' and a soft break "=" CRLF, then 5 'a' and CRLF.
std::string MimeMessageWriter::quotedPrintable(const std::string& text) {
    std::string encoded;
    std::string line;
    auto emit = [&](const std::string& piece) {
        // A line holds at most 75 characters, so a soft break's "=" still fits within 76. A
        // three-character =XX piece moves whole to the next line rather than being split.
        if (line.size() + piece.size() > kQuotedPrintableLineLength - 1) {
            encoded += line + "=" + kCRLF;
            line.clear();
        }
        line += piece;
    };
    auto endLine = [&] {
        // Whitespace at the end of a line may be stripped in transport, so a final space or tab
        // becomes =20 or =09.
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            const char last = line.back();
            line.pop_back();
            emit(hexByte(static_cast<unsigned char>(last)));
        }
        encoded += line + kCRLF;
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // CRLF counts as one line break, and a lone CR or LF also ends a line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        if (c == '\n' || c == '\r') {
            endLine();
        } else if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            emit(std::string(1, static_cast<char>(c)));
        } else {
            emit(hexByte(c));
        }
    }
    // Text that does not end in a line break still gets a final CRLF; empty text gives an empty
    // result.
    if (!line.empty()) {
        endLine();
    }
    return encoded;
}

std::string MimeMessageWriter::dateText(Date date) {
    static constexpr std::array<const char*, 7> days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // floor rounds fractional seconds down, also before 1970. Example: 0 gives "Thu, 01 Jan 1970
    // 00:00:00 +0000".
    const auto seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[parts.tm_wday],
                  parts.tm_mday, months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                  parts.tm_sec);
    return text;
}

}  // namespace platform
