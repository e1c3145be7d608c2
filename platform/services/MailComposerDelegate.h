#pragma once

#include <optional>
#include <string>

namespace platform {

class MailComposer;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// Hears how a mail composer ended; the delegate dismisses the composer.
class MailComposerDelegate {
public:
    virtual ~MailComposerDelegate() = default;
    // error: why a Failed result failed.
    virtual void mailComposeControllerDidFinishWithResultError(MailComposer& controller,
                                                               MailComposeResult result,
                                                               const std::optional<std::string>& error) = 0;
};

}  // namespace platform
