#pragma once

#include <memory>
#include <string>

namespace platform {
class MailComposer;
class MailComposerDelegate;
}  // namespace platform

// The mail that sends the database in use and the shared settings to the support team.
class KVSupportMail {
public:
    // The standard-defaults text that holds the support address.
    static constexpr const char* kSupportAddressKey = "SupportMailAddress";
    static constexpr const char* kDefaultSupportAddress = "support@kelvaro.app";

    // The composer with subject, recipient, body and both attachments; null when the database
    // file cannot be read or no mail account can send.
    static std::shared_ptr<platform::MailComposer> composer(
        std::weak_ptr<platform::MailComposerDelegate> delegate);
    static std::string supportAddress();
};
