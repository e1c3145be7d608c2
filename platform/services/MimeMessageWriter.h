#pragma once

#include <string>

#include "platform/foundation/Date.h"
#include "platform/services/MailMessage.h"

namespace platform {

// Writes a mail as an Internet message (RFC 5322 with MIME) using CRLF line ends: the text as
// quoted-printable UTF-8, each attachment base64-encoded in a multipart/mixed body, header texts
// that are not plain ASCII as RFC 2047 encoded words and such file names after RFC 2231.
class MimeMessageWriter {
public:
    struct Envelope {
        std::string from;
        Date date;
        // Without the angle brackets.
        std::string messageID;
        // Separates the parts; it must not occur in the encoded contents.
        std::string boundary;
    };

    static std::string write(const MailMessage& message, const Envelope& envelope);

    // The text as it is when it is printable ASCII, else as UTF-8 "B" encoded words of at most
    // 75 characters, separated by folding white space.
    static std::string encodedWords(const std::string& text);
    // Quoted-printable with CRLF hard line breaks for the text's line ends.
    static std::string quotedPrintable(const std::string& text);
    // "Sun, 13 Dec 2026 14:22:32 +0000".
    static std::string dateText(Date date);
};

}  // namespace platform
