#pragma once

#include <string>
#include <vector>

#include "platform/services/MailAttachment.h"

namespace platform {

// What a mail composer holds: the addressees, subject, body and attachments.
struct MailMessage {
    std::vector<std::string> toRecipients;
    std::string subject;
    std::string body;
    bool isHTML = false;
    std::vector<MailAttachment> attachments;
};

}  // namespace platform
