#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/MailMessage.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Label;
class TextField;
class TextView;

// The screen of a mail composer: To and Subject fields, the attachments, the text, and the
// Cancel and Send buttons of its navigation bar.
class MailComposeSheet : public ViewController {
public:
    explicit MailComposeSheet(std::function<void()> send, std::function<void()> cancel);
    std::string className() const override { return "MailComposeSheet"; }

    // Shows the message in the fields (before or after the view loaded).
    void show(const MailMessage& message);
    // The message with the person's addressees, subject and text; as given while not loaded.
    MailMessage edited(MailMessage message) const;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    std::shared_ptr<Label> fieldLabel(const std::string& text);
    void refresh();

    std::function<void()> send_;
    std::function<void()> cancel_;
    MailMessage shown_;
    std::shared_ptr<Label> toLabel_;
    std::shared_ptr<TextField> toField_;
    std::shared_ptr<Label> subjectLabel_;
    std::shared_ptr<TextField> subjectField_;
    std::shared_ptr<Label> attachmentsLabel_;
    std::shared_ptr<TextView> bodyView_;
};

}  // namespace platform
