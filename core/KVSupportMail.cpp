/*
 * Builds a support mail that carries the database file and the shared defaults group, serialized
 * as a binary property list. The mail goes to the address in standard defaults or to the built-in
 * one. composer reads the file first and returns null before creating anything when the file is
 * unreadable or mail cannot be sent. Outcomes go to the weakly held delegate.
 */
#include "core/KVSupportMail.h"

#include <cctype>
#include <optional>

#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/BinaryPropertyList.h"
#include "platform/services/MailComposer.h"

namespace {

constexpr const char* kAttachmentType = "application/octet-stream";

// Each byte is cast to unsigned char before tolower, since a negative char lies outside its
// domain.
std::string lowerCase(std::string text) {
    for (auto& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

std::string KVSupportMail::supportAddress() {
    const auto address = platform::UserDefaults::standardUserDefaults().stringForKey(kSupportAddressKey);
    // An absent or empty value both fall back on kDefaultSupportAddress.
    return address && !address->empty() ? *address : kDefaultSupportAddress;
}

std::shared_ptr<platform::MailComposer> KVSupportMail::composer(
    std::weak_ptr<platform::MailComposerDelegate> delegate) {
    auto database = platform::FileContents::read(KVDatabase::databasePath());
    if (!database || !platform::MailComposer::canSendMail()) {
        return nullptr;
    }
    // The settings attachment is the shared group's whole dictionary, not the standard defaults.
    const platform::Data settings = platform::BinaryPropertyList::dataFromValue(
        platform::Value(KVDefaults::group().dictionaryRepresentation()));
    auto mail = platform::MailComposer::create();
    mail->setMailComposeDelegate(std::move(delegate));
    mail->setSubject("Kelvaro VELDE Database");
    mail->addAttachmentData(std::move(*database), kAttachmentType, "database.sql");
    mail->addAttachmentData(settings, kAttachmentType, "settings.plist");
    mail->setToRecipients({supportAddress()});
    // The UUID comes from the shared group and is lower-cased. A missing UUID leaves only the
    // label in the body.
    mail->setMessageBody("UUID: " + lowerCase(KVDefaults::group().stringForKey("UUID").value_or("")), false);
    return mail;
}
