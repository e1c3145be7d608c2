/*
 * Tests OutboxMessage, which reads a saved mail back into its file name, subject, recipients and
 * attachment names and gives them as JSON. Each message is written by MimeMessageWriter with one
 * fixed envelope, so each case is a round trip through writer and parser. Subjects keep text that
 * is no valid encoded word as written, and read() gives nothing for a file that is missing or is
 * not a regular file.
 */
#include "host/OutboxMessage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/services/MimeMessageWriter.h"
#include "support/FifoInTheWay.h"
#include "support/TestEnvironment.h"

using nlohmann::json;
using platform::MailMessage;
using platform::MimeMessageWriter;

namespace {

// A fixed envelope keeps the written bytes the same on each run; the support body repeats its last
// field after "--", so that body text shaped like a part with an attachment header must not add an
// attachment.
const MimeMessageWriter::Envelope envelope{"kelvaro@localhost", platform::Date{1.5e9}, "1@localhost",
                                           "=_Kelvaro_0011"};

platform::Data bytes(const std::string& text) {
    return platform::Data(text.begin(), text.end());
}

}  // namespace

TEST(OutboxMessageTest, ReadsBackWhatTheMessageWriterWrote) {
    MailMessage support;
    support.subject = "Kelvaro Support Request";
    // The quoted display name holds a comma, yet the expected "to" keeps it as one recipient.
    support.toRecipients = {"support@kelvaro.example", "\"Doe, Jane\" <jane@example.com>"};
    support.body = "Hello\n--=_Kelvaro_0011\nContent-Disposition: attachment; filename=\"body.txt\"\n";
    support.attachments = {{bytes("SQLite format 3"), "application/x-sqlite3", "database.sql"},
                           {bytes("bplist00"), "application/x-plist", "settings.plist"}};

    MailMessage foreign;
    // A long subject with non-ASCII letters must come back unchanged.
    foreign.subject = std::string("Übungen für die Woche – ") + std::string(40, 'x') + " ✓";
    foreign.toRecipients = {"trainer@example.com"};
    // An attachment with an empty file name is listed as "attachment", while the non-ASCII name
    // comes back as given.
    foreign.attachments = {{bytes("a"), "text/plain", "Plan für Maß.txt"}, {bytes("b"), "text/plain", ""}};

    MailMessage plain;
    // A subject that only looks like an encoded word and a body line that looks like an attachment
    // header both stay plain text, leaving "to" and "attachments" empty.
    plain.subject = "=?not an encoded word?=";
    plain.body = "Content-Disposition: attachment; filename=\"nothing.txt\"";

    const std::vector<std::pair<MailMessage, json>> cases = {
        {support,
         {{"file", "a.eml"},
          {"subject", "Kelvaro Support Request"},
          {"to", {"support@kelvaro.example", "\"Doe, Jane\" <jane@example.com>"}},
          {"attachments", {"database.sql", "settings.plist"}}}},
        {foreign,
         {{"file", "a.eml"},
          {"subject", foreign.subject},
          {"to", {"trainer@example.com"}},
          {"attachments", {"Plan für Maß.txt", "attachment"}}}},
        {plain,
         {{"file", "a.eml"},
          {"subject", "=?not an encoded word?="},
          {"to", json::array()},
          {"attachments", json::array()}}},
    };
    for (const auto& [message, expected] : cases) {
        EXPECT_EQ(OutboxMessage::parse("a.eml", MimeMessageWriter::write(message, envelope)).toJson(),
                  expected)
            << message.subject;
    }
}

TEST(OutboxMessageTest, KeepsTextThatIsNoValidEncodedWord) {
    // Only the first word appears decoded in the expected subject; the second, with characters
    // outside base64, and the third, in ISO-8859-1, are kept as written along with the spaces
    // between them.
    const auto message = OutboxMessage::parse(
        "b.eml", "Subject: =?UTF-8?B?SGVsbG8=?= =?UTF-8?B?!!?= =?ISO-8859-1?B?SGk=?=\r\n\r\n");
    EXPECT_EQ(message.subject, "Hello =?UTF-8?B?!!?= =?ISO-8859-1?B?SGk=?=");
}

// Uses the FreshInstallation fixture for its dataDirectory(), where the files are written.
class OutboxMessageFileTest : public FreshInstallation {};

TEST_F(OutboxMessageFileTest, ReadsAFileAndNamesIt) {
    MailMessage message;
    message.subject = "Log";
    std::ofstream(dataDirectory() / "20260101-120000-ab12.eml", std::ios::binary)
        << MimeMessageWriter::write(message, envelope);
    // The message is named by its file name alone, not by the full path.
    const auto read = OutboxMessage::read(dataDirectory() / "20260101-120000-ab12.eml");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->file, "20260101-120000-ab12.eml");
    EXPECT_EQ(read->subject, "Log");
    EXPECT_FALSE(OutboxMessage::read(dataDirectory() / "missing.eml"));
}

// The developer panel lists the outbox: a FIFO or a folder with a message's name is no message,
// and listing never waits on it.
TEST_F(OutboxMessageFileTest, AnythingButARegularFileIsNoMessage) {
    // The reads run inside endsAtOnce, which must return true; an open for reading on a FIFO with
    // no writer would wait.
    const FifoInTheWay fifo(dataDirectory() / "20260101-120000-fifo.eml");
    std::filesystem::create_directories(dataDirectory() / "20260101-120000-dir.eml");
    EXPECT_TRUE(fifo.endsAtOnce([&] {
        EXPECT_FALSE(OutboxMessage::read(dataDirectory() / "20260101-120000-fifo.eml"));
        EXPECT_FALSE(OutboxMessage::read(dataDirectory() / "20260101-120000-dir.eml"));
    }));
    // Reading must leave the FIFO in place.
    EXPECT_TRUE(fifo.isStillThere());
}
