/*
 * Drives the mail composer sheet through the UI test driver as a person would. It checks the
 * delegate's results and the MIME file that send writes to the outbox or a saved draft writes to
 * the drafts. Small helpers parse just enough MIME for these checks. parsePart splits headers from
 * body and unfolds them, parseMultipart cuts the body at its boundary, and two decoders undo
 * quoted-printable and Base64 encoded words. The writer's encoders are also checked directly for
 * line length, round-tripping and header safety.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/MimeMessageWriter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/services/SheetFixture.h"

namespace {

using platform::MailComposer;
using platform::MailComposeResult;
using platform::MailOutbox;
using platform::MimeMessageWriter;

// One part of a MIME message: its unfolded headers (names in lower case) and its body.
struct MimePart {
    // Keyed by lower-case name, so a repeated header keeps its last value.
    std::map<std::string, std::string> headers;
    std::string body;
};

std::string lowerCase(std::string text) {
    for (auto& c : text) {
        // The cast to unsigned char keeps UTF-8 bytes out of the negative range, which tolower
        // does not accept.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

MimePart parsePart(const std::string& text) {
    MimePart part;
    // Headers end at the first blank line; with none, the whole text counts as headers and the
    // body is empty.
    const auto end = text.find("\r\n\r\n");
    std::string headerText = text.substr(0, end);
    part.body = end == std::string::npos ? "" : text.substr(end + 4);
    std::string unfolded;
    for (std::size_t i = 0; i < headerText.size(); ++i) {
        // A CR LF followed by a space is a fold. i lands on the space and the loop step passes
        // over it, so all three are dropped: "a\r\n b" unfolds to "ab".
        if (headerText.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += headerText[i];
    }
    std::stringstream lines(unfolded);
    std::string line;
    while (std::getline(lines, line)) {
        // getline splits on LF only, so the CR left at the end is removed here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto colon = line.find(':');
        // The value starts two characters after the colon, taking the separator to be a colon and
        // one space.
        part.headers[lowerCase(line.substr(0, colon))] = line.substr(colon + 2);
    }
    return part;
}

std::vector<MimePart> parseMultipart(const MimePart& message) {
    const auto& type = message.headers.at("content-type");
    // The boundary is the quoted parameter; 10 is the length of the opening boundary=" text.
    const auto start = type.find("boundary=\"") + 10;
    const std::string delimiter = "--" + type.substr(start, type.find('"', start) - start);
    std::vector<MimePart> parts;
    std::size_t position = message.body.find(delimiter);
    // Each delimiter not followed by -- opens a part. It runs from after the delimiter's CR LF to
    // the CR LF before the next delimiter. The closing delimiter stops the loop, and any preamble
    // before the first delimiter is skipped.
    while (position != std::string::npos && message.body.compare(position + delimiter.size(), 2, "--") != 0) {
        const auto begin = position + delimiter.size() + 2;
        const auto next = message.body.find("\r\n" + delimiter, begin);
        parts.push_back(parsePart(message.body.substr(begin, next - begin)));
        // next + 2 steps over the CR LF so position lands on the next delimiter itself.
        position = next == std::string::npos ? next : next + 2;
    }
    return parts;
}

std::string decodeQuotedPrintable(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            decoded += text[i];
        } else if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return decoded;
}

// Decodes "=?UTF-8?B?...?=" words separated by folding white space.
std::string decodeEncodedWords(const std::string& text) {
    std::string decoded;
    std::size_t position = 0;
    while ((position = text.find("=?UTF-8?B?", position)) != std::string::npos) {
        const auto start = position + 10;
        const auto end = text.find("?=", start);
        // 10 is the length of the =?UTF-8?B? prefix. Only payloads are kept, so text outside
        // encoded words, including spaces between them, is dropped.
        const auto bytes = platform::Base64::decode(text.substr(start, end - start));
        decoded.append(bytes->begin(), bytes->end());
        position = end + 2;
    }
    return decoded;
}

std::string contents(const std::filesystem::path& file) {
    // Binary mode keeps CR LF line ends byte for byte.
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class RecordingDelegate : public platform::MailComposerDelegate {
public:
    void mailComposeControllerDidFinishWithResultError(MailComposer& controller, MailComposeResult result,
                                                       const std::optional<std::string>& error) override {
        // Results pile up across every presentation that shares this delegate.
        results.push_back(result);
        lastError = error;
        // Dismissing here is what lets tests see the sheet gone from the root controller.
        controller.dismissViewController(true);
    }

    std::vector<MailComposeResult> results;
    std::optional<std::string> lastError;
};

class MailComposerTest : public SheetFixture {
protected:
    std::shared_ptr<MailComposer> presentComposer() {
        auto composer = MailComposer::create();
        composer->setMailComposeDelegate(delegate_);
        composer->setSubject("Kelvaro VELDE Database");
        composer->setToRecipients({"support@kelvaro.app"});
        composer->setMessageBody("UUID: 0a1b", false);
        window_->rootViewController()->presentViewController(composer, true);
        // Running the main loop until idle lets the animated presentation finish before the driver
        // inspects the sheet.
        platform::RunLoop::main().runUntilIdle();
        return composer;
    }

    static platform::Data everyByte() {
        platform::Data bytes;
        // 1000 bytes cycle through 0 to 255, so every byte value appears: three full rounds, then
        // 0 to 231.
        for (int i = 0; i < 1000; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(i % 256));
        }
        return bytes;
    }

    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(MailComposerTest, SendWritesAStandardMessageWithItsAttachmentsIntoTheOutbox) {
    auto composer = presentComposer();
    composer->addAttachmentData(everyByte(), "application/octet-stream", "database.sql");
    composer->addAttachmentData({'b', 'p', 'l', 'i', 's', 't'}, "application/octet-stream", "settings.plist");
    // The sheet lists each attachment with its byte count, in the order added.
    EXPECT_TRUE(driver_->shows("database.sql (1000 bytes)\nsettings.plist (6 bytes)"));

    ASSERT_TRUE(driver_->tapText("Send"));

    EXPECT_THAT(delegate_->results, testing::ElementsAre(MailComposeResult::Sent));
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
    const auto files = MailOutbox::messages(MailOutbox::outboxFolder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(composer->writtenFile(), files.front());
    const MimePart message = parsePart(contents(files.front()));
    EXPECT_EQ(message.headers.at("to"), "support@kelvaro.app");
    EXPECT_EQ(message.headers.at("subject"), "Kelvaro VELDE Database");
    EXPECT_EQ(message.headers.at("from"), MailComposer::accountAddress());
    // The header must be exactly the writer's date text for the clock's current time.
    EXPECT_EQ(message.headers.at("date"), MimeMessageWriter::dateText(platform::Clock::now()));
    EXPECT_EQ(message.headers.at("mime-version"), "1.0");
    EXPECT_THAT(message.headers.at("content-type"), testing::StartsWith("multipart/mixed; boundary="));

    const auto parts = parseMultipart(message);
    // The text body comes first, then the attachments in the order added. The body is
    // quoted-printable and gains a final CR LF; the attachments are Base64.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].headers.at("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(decodeQuotedPrintable(parts[0].body), "UUID: 0a1b\r\n");
    EXPECT_EQ(parts[1].headers.at("content-type"), "application/octet-stream; name=\"database.sql\"");
    EXPECT_EQ(parts[1].headers.at("content-disposition"), "attachment; filename=\"database.sql\"");
    EXPECT_EQ(parts[1].headers.at("content-transfer-encoding"), "base64");
    EXPECT_EQ(platform::Base64::decode(parts[1].body), everyByte());
    EXPECT_EQ(parts[2].headers.at("content-disposition"), "attachment; filename=\"settings.plist\"");
    EXPECT_EQ(platform::Base64::decode(parts[2].body), (platform::Data{'b', 'p', 'l', 'i', 's', 't'}));
}

TEST_F(MailComposerTest, TheMessageCarriesWhatThePersonTypedIntoTheSheet) {
    auto composer = presentComposer();
    const auto fields = driver_->findType("TextField");
    // Two fields: the first takes the recipients, the second the subject.
    ASSERT_EQ(fields.size(), 2u);
    ASSERT_TRUE(driver_->typeInto(fields[0]["id"].get<platform::ViewId>(), "a@example.org, b@example.org"));
    ASSERT_TRUE(driver_->typeInto(fields[1]["id"].get<platform::ViewId>(), "Grüße\r\nBcc: x@evil.example"));

    ASSERT_TRUE(driver_->tapText("Send"));

    const MimePart message = parsePart(contents(*composer->writtenFile()));
    EXPECT_EQ(message.headers.at("to"), "a@example.org, b@example.org");
    // A CR LF and a Bcc line typed into the subject come back only by decoding the encoded
    // subject, and no bcc header appears. So typed line breaks cannot start a new header.
    EXPECT_EQ(decodeEncodedWords(message.headers.at("subject")), "Grüße\r\nBcc: x@evil.example");
    EXPECT_EQ(message.headers.count("bcc"), 0u);
}

TEST_F(MailComposerTest, CancelDeletesOrSavesTheDraft) {
    presentComposer();
    ASSERT_TRUE(driver_->tapText("Cancel"));
    ASSERT_TRUE(driver_->tapText("Delete Draft"));
    EXPECT_THAT(delegate_->results, testing::ElementsAre(MailComposeResult::Cancelled));
    EXPECT_TRUE(MailOutbox::messages(MailOutbox::outboxFolder()).empty());
    EXPECT_TRUE(MailOutbox::messages(MailOutbox::draftsFolder()).empty());

    // The delegate is reused, so Saved is appended after the earlier Cancelled.
    presentComposer();
    ASSERT_TRUE(driver_->tapText("Cancel"));
    ASSERT_TRUE(driver_->tapText("Save Draft"));
    EXPECT_THAT(delegate_->results,
                testing::ElementsAre(MailComposeResult::Cancelled, MailComposeResult::Saved));
    EXPECT_EQ(MailOutbox::messages(MailOutbox::draftsFolder()).size(), 1u);
    EXPECT_TRUE(MailOutbox::messages(MailOutbox::outboxFolder()).empty());
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
}

TEST_F(MailComposerTest, AnOutboxThatCannotBeWrittenReportsFailure) {
    // The parent is created so a regular file can be written where the outbox folder belongs,
    // which makes the send fail.
    std::filesystem::create_directories(MailOutbox::outboxFolder().parent_path());
    std::ofstream(MailOutbox::outboxFolder()) << "not a folder";
    presentComposer();

    ASSERT_TRUE(driver_->tapText("Send"));

    EXPECT_THAT(delegate_->results, testing::ElementsAre(MailComposeResult::Failed));
    EXPECT_TRUE(delegate_->lastError);
}

TEST(MimeMessageWriterTest, HeaderTextsThatAreNotPlainASCIIBecomeShortEncodedWords) {
    const std::string subject =
        "Тренировка 💪 — Übung mit Gewichten, Wiederholungen und Sätzen über viele Wochen hinweg";
    // A long mixed-script subject with an emoji is split into encoded words on separate lines,
    // none over 76 characters, and decodes back whole.
    const std::string encoded = MimeMessageWriter::encodedWords(subject);
    EXPECT_EQ(decodeEncodedWords(encoded), subject);
    std::stringstream lines(encoded);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 76u) << line;
    }
    EXPECT_EQ(MimeMessageWriter::encodedWords("Plain subject"), "Plain subject");
    // Plain ASCII passes through unchanged, but text shaped like an encoded word is itself
    // encoded, so decoding returns the literal text.
    EXPECT_EQ(decodeEncodedWords(MimeMessageWriter::encodedWords("=?UTF-8?B?x?=")), "=?UTF-8?B?x?=");
}

TEST(MimeMessageWriterTest, QuotedPrintableKeepsEveryTextAndItsLinesShort) {
    // The cases cover empty text, a literal =, a space before a line end, and a line long enough
    // to need soft breaks. They also cover non-ASCII text, a tab with blank lines, and a run of =
    // that each take three characters.
    const std::vector<std::string> texts = {"",
                                            "a = b",
                                            "trailing space \nnext",
                                            std::string(300, 'x'),
                                            "Grüße\nсилы\n",
                                            "tab\t\n\n.",
                                            std::string(200, '=')};
    for (const auto& text : texts) {
        const std::string encoded = MimeMessageWriter::quotedPrintable(text);
        std::string expected;
        for (char c : text) {
            // The expected decoding turns each LF into CR LF and adds a final CR LF to non-empty
            // text lacking one; empty text stays empty.
            expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        if (!text.empty() && text.back() != '\n') {
            expected += "\r\n";
        }
        EXPECT_EQ(decodeQuotedPrintable(encoded), expected) << text;
        std::stringstream lines(encoded);
        std::string line;
        while (std::getline(lines, line)) {
            // getline leaves the CR on each line, so 77 allows 76 characters plus CR. The
            // character before the CR must not be a space or tab.
            EXPECT_LE(line.size(), 77u) << text;
            EXPECT_TRUE(line.size() < 2 || (line[line.size() - 2] != ' ' && line[line.size() - 2] != '\t'))
                << text;
        }
    }
}

TEST(MimeMessageWriterTest, AttachmentNamesAndTypesCannotBreakTheHeaders) {
    platform::MailMessage message;
    // The type carries a CR LF and an extra header line; the name has non-ASCII letters, spaces
    // and quotes.
    message.attachments.push_back({{1, 2}, "text/plain\r\nX-Evil: 1", "Übersicht \"März\".csv"});
    const std::string text = MimeMessageWriter::write(message, {"me@localhost", {}, "id@localhost", "=_b"});
    const auto parts = parseMultipart(parsePart(text));
    ASSERT_EQ(parts.size(), 2u);
    // The unusable type becomes application/octet-stream and the name goes out as a
    // percent-encoded UTF-8 name* parameter, so neither adds a header line.
    EXPECT_EQ(parts[1].headers.at("content-type"),
              "application/octet-stream; name*=UTF-8''%C3%9Cbersicht%20%22M%C3%A4rz%22.csv");
    EXPECT_EQ(parts[1].headers.count("x-evil"), 0u);
}

}  // namespace
