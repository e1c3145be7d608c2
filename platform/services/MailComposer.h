#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/MailComposerDelegate.h"
#include "platform/services/MailMessage.h"
#include "platform/ui/NavigationController.h"

namespace platform {

class MailComposeSheet;

// The mail composer: a navigation controller around the compose sheet, presented modally. The
// caller fills in the message; the person may still change addressees, subject and text. Send
// writes the message as a MIME .eml file into the outbox folder, Cancel offers to delete or save
// the draft; the delegate then hears the result.
class MailComposer : public NavigationController {
public:
    static std::shared_ptr<MailComposer> create();
    std::string className() const override { return "MailComposer"; }

    // Whether the device has a mail account that can send (the tests and the page switch it).
    static bool canSendMail();
    static void setCanSendMail(bool canSend);
    // The account's address, the sender of every message.
    static std::string accountAddress();

    void setMailComposeDelegate(std::weak_ptr<MailComposerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setSubject(std::string subject);
    void setToRecipients(std::vector<std::string> recipients);
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(Data data, std::string mimeType, std::string fileName);
    const MailMessage& message() const { return message_; }

    // The sheet's actions, with the sheet's fields taken over first.
    void send();
    void cancel();
    void deleteDraft();
    void saveDraft();
    // The .eml file that Send or Save Draft wrote.
    const std::optional<std::filesystem::path>& writtenFile() const { return writtenFile_; }

private:
    struct Passkey {};

public:
    explicit MailComposer(Passkey) {}

private:
    void takeOverSheetFields();
    void writeMessage(const std::filesystem::path& folder, MailComposeResult success);
    void finish(MailComposeResult result, std::optional<std::string> error = std::nullopt);

    std::shared_ptr<MailComposeSheet> sheet_;
    MailMessage message_;
    std::weak_ptr<MailComposerDelegate> delegate_;
    std::optional<std::filesystem::path> writtenFile_;
    bool finished_ = false;
};

}  // namespace platform
