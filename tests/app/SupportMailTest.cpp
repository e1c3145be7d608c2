/*
 * Checks the support mail that mailSQL builds, by reading back the MailComposer the tab controller
 * presents after launch. The mail carries the database file's bytes and the group defaults,
 * serialized as a binary property list, and goes to a recipient that a user-defaults key can
 * override. Tapping Send writes the message into the outbox folder and dismisses the composer.
 * Nothing is presented without mail capability or without a database file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/LaunchedApplication.h"
#include "app/TabBarViewController.h"
#include "core/KVDatabase.h"
#include "core/KVSupportMail.h"
#include "platform/foundation/FileLocations.h"
#include "platform/services/BinaryPropertyList.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MailOutbox.h"
#include "support/CoreTestSupport.h"

namespace {

class SupportMailTest : public LaunchedApplication {
protected:
    // Yields null when nothing is presented or when the presented controller is not a
    // MailComposer, so a test can assert that no composer shows with EXPECT_FALSE.
    std::shared_ptr<platform::MailComposer> composer() const {
        return std::dynamic_pointer_cast<platform::MailComposer>(
            delegate_->tabController->presentedViewController());
    }
};

TEST_F(SupportMailTest, TheMailCarriesTheDatabaseAndTheSharedSettings) {
    launch();
    group().setString("UnitWeight", "Lb");
    // An object value next to the string, so the round-tripped dictionary must keep more than
    // plain strings.
    group().setObject("WKworkoutTimerStartDate", platform::Date{1.4e9});
    delegate_->mailSQL();
    // Drains pending main run loop work before the presented controller is read.
    platform::RunLoop::main().runUntilIdle();

    const auto mail = composer();
    ASSERT_TRUE(mail);
    const auto& message = mail->message();
    EXPECT_EQ(message.subject, "Kelvaro VELDE Database");
    EXPECT_THAT(message.toRecipients, testing::ElementsAre("support@kelvaro.app"));
    EXPECT_EQ(message.body, "UUID: " + uuid());
    EXPECT_FALSE(message.isHTML);
    ASSERT_EQ(message.attachments.size(), 2u);
    EXPECT_EQ(message.attachments[0].fileName, "database.sql");
    EXPECT_EQ(message.attachments[0].mimeType, "application/octet-stream");
    // The first attachment must equal the database file byte for byte.
    const std::string database = bytesOf(KVDatabase::databasePath());
    EXPECT_EQ(std::string(message.attachments[0].data.begin(), message.attachments[0].data.end()), database);
    EXPECT_EQ(message.attachments[1].fileName, "settings.plist");
    EXPECT_EQ(message.attachments[1].mimeType, "application/octet-stream");
    // The first six bytes are the binary property list signature, which shows the settings were
    // written in binary form and not as XML.
    EXPECT_EQ(std::string(message.attachments[1].data.begin(), message.attachments[1].data.begin() + 6),
              "bplist");
    // Decoding the attachment must give back exactly the group's dictionary, including the string
    // set at the start of the test.
    const auto settings = platform::BinaryPropertyList::valueFromData(message.attachments[1].data);
    ASSERT_TRUE(settings && settings->asDictionary());
    EXPECT_EQ(*settings->asDictionary(), group().dictionaryRepresentation());
    EXPECT_EQ(settings->asDictionary()->at("UnitWeight"), platform::Value("Lb"));
}

TEST_F(SupportMailTest, SendingPutsTheMailIntoTheOutboxAndClosesTheComposer) {
    launch();
    // A recipient stored under kSupportAddressKey must replace the default recipient in the
    // composer.
    platform::UserDefaults::standardUserDefaults().setString(KVSupportMail::kSupportAddressKey,
                                                             "help@example.org");
    delegate_->mailSQL();
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(composer());
    EXPECT_THAT(composer()->message().toRecipients, testing::ElementsAre("help@example.org"));

    // Taps Send through the UI driver, then drains the loop so the dismissal and the outbox write
    // complete before they are checked.
    ASSERT_TRUE(driver_->tapText("Send"));
    platform::RunLoop::main().runUntilIdle();

    EXPECT_FALSE(delegate_->tabController->presentedViewController());
    // Exactly one message lands in the outbox; its raw text is searched for both attachments'
    // filename parameters and for the To header.
    const auto sent = platform::MailOutbox::messages(platform::MailOutbox::outboxFolder());
    ASSERT_EQ(sent.size(), 1u);
    const std::string text = bytesOf(sent.front());
    EXPECT_NE(text.find("filename=\"database.sql\""), std::string::npos);
    EXPECT_NE(text.find("filename=\"settings.plist\""), std::string::npos);
    EXPECT_NE(text.find("To: help@example.org"), std::string::npos);
}

TEST_F(SupportMailTest, WithTheDatabaseOnlyInDocumentsThatFileIsAttached) {
    launch();
    const auto groupFile = KVDatabase::databasePath();
    const auto documentsFile = platform::FileLocations::documents() / "database.sql";
    // The paths must differ, or the rename would leave the file where it was and the fallback
    // would go untested.
    ASSERT_NE(groupFile, documentsFile);
    std::filesystem::rename(groupFile, documentsFile);
    // With the group file gone, mailSQL must attach the copy in Documents under the same file
    // name.
    delegate_->mailSQL();
    ASSERT_TRUE(composer());
    const auto& attachment = composer()->message().attachments.front();
    EXPECT_EQ(attachment.fileName, "database.sql");
    EXPECT_EQ(std::string(attachment.data.begin(), attachment.data.end()), bytesOf(documentsFile));
}

TEST_F(SupportMailTest, NothingIsShownWithoutAMailAccountOrADatabaseFile) {
    launch();
    // No composer without mail capability; once mail is possible again, removing the database file
    // must also leave no composer.
    platform::MailComposer::setCanSendMail(false);
    delegate_->mailSQL();
    EXPECT_FALSE(composer());

    platform::MailComposer::setCanSendMail(true);
    std::filesystem::remove(KVDatabase::databasePath());
    delegate_->mailSQL();
    EXPECT_FALSE(composer());
}

}  // namespace
