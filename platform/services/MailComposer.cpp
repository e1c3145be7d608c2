/*
 * Runs one mail composition from setup to a single reported result. create builds the sheet, whose
 * Send and Cancel buttons reach send and cancel; each setter updates message_ and shows it again
 * on the sheet. send and cancel first copy the person's edits back into message_. Send writes a
 * .eml file into the outbox, and Cancel asks through an action sheet whether to delete or save the
 * draft. writeMessage renders the message with MimeMessageWriter, stores it through MailOutbox and
 * calls finish, which reports to the delegate once or, with no delegate, dismisses the composer.
 */
#include "platform/services/MailComposer.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <exception>
#include <mutex>
#include <random>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/MimeMessageWriter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"

namespace platform {

namespace {

// Process-wide switch read by canSendMail. It starts true and is atomic, so any thread may flip
// it.
std::atomic<bool> mailAccountCanSend{true};

// Produces two lowercase hex digits per random byte, so randomHex(4) gives 8 characters and
// randomHex(16) gives 32. The mutex serializes use of the one shared generator, which is seeded
// once from random_device.
std::string randomHex(int bytes) {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(generator() & 0xff));
        text += pair;
    }
    return text;
}

// "20261213-142232-<random>": files sort by the time they were written.
std::string fileStem(Date date) {
    // The cast drops fractional seconds and the stamp is in UTC. The random suffix keeps two files
    // written in the same second apart.
    const auto seconds = static_cast<std::time_t>(date.secondsSince1970);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return std::string(stamp) + "-" + randomHex(4);
}

std::string domainOf(const std::string& address) {
    const auto at = address.rfind('@');
    const auto end = address.find('>', at == std::string::npos ? 0 : at);
    return at == std::string::npos ? "localhost"
                                   : address.substr(at + 1, end == std::string::npos ? end : end - at - 1);
}

}  // namespace

// The button closures hold only a weak pointer, so the sheet that owns them does not keep the
// composer alive; once the composer is gone, a tap does nothing. Showing the empty message_ at
// once gives the sheet its default title before any setter runs.
std::shared_ptr<MailComposer> MailComposer::create() {
    auto composer = std::make_shared<MailComposer>(Passkey{});
    std::weak_ptr<MailComposer> weak = composer;
    composer->sheet_ = std::make_shared<MailComposeSheet>(
        [weak] {
            if (auto self = weak.lock()) {
                self->send();
            }
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->cancel();
            }
        });
    composer->sheet_->show(composer->message_);
    composer->setViewControllers({composer->sheet_}, false);
    return composer;
}

bool MailComposer::canSendMail() {
    return mailAccountCanSend;
}

void MailComposer::setCanSendMail(bool canSend) {
    mailAccountCanSend = canSend;
}

std::string MailComposer::accountAddress() {
    return "kelvaro@localhost";
}

// Each setter shows the whole message again. That resets the sheet's fields to message_, replacing
// typed text that has not yet been taken over.
void MailComposer::setSubject(std::string subject) {
    message_.subject = std::move(subject);
    sheet_->show(message_);
}

void MailComposer::setToRecipients(std::vector<std::string> recipients) {
    message_.toRecipients = std::move(recipients);
    sheet_->show(message_);
}

void MailComposer::setMessageBody(std::string body, bool isHTML) {
    message_.body = std::move(body);
    message_.isHTML = isHTML;
    sheet_->show(message_);
}

void MailComposer::addAttachmentData(Data data, std::string mimeType, std::string fileName) {
    message_.attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    sheet_->show(message_);
}

// Must run before message_ is written out, or edits made on the sheet would be missing from the
// file.
void MailComposer::takeOverSheetFields() {
    message_ = sheet_->edited(message_);
}

void MailComposer::send() {
    takeOverSheetFields();
    writeMessage(MailOutbox::outboxFolder(), MailComposeResult::Sent);
}

void MailComposer::cancel() {
    takeOverSheetFields();
    // shared_from_this requires the composer to be owned by a shared_ptr, which create ensures.
    // The alert actions hold the composer weakly, like the sheet's buttons.
    std::weak_ptr<MailComposer> weak = std::static_pointer_cast<MailComposer>(shared_from_this());
    auto choice = AlertController::create(std::nullopt, std::nullopt, AlertControllerStyle::ActionSheet);
    choice->addAction(AlertAction::create(LocalizedSystem("Delete Draft"), AlertActionStyle::Destructive,
                                          [weak](AlertAction&) {
                                              if (auto self = weak.lock()) {
                                                  self->deleteDraft();
                                              }
                                          }));
    choice->addAction(
        AlertAction::create(LocalizedSystem("Save Draft"), AlertActionStyle::Default, [weak](AlertAction&) {
            if (auto self = weak.lock()) {
                self->saveDraft();
            }
        }));
    // Has no handler: it only closes the action sheet and leaves the composer open for more
    // editing.
    choice->addAction(AlertAction::create(LocalizedSystem("Cancel"), AlertActionStyle::Cancel));
    // Anchors the action sheet to the Cancel button wherever it appears as a popover.
    choice->popoverPresentationController()->setBarButtonItem(sheet_->navigationItem()->leftBarButtonItem());
    sheet_->presentViewController(choice, true);
}

// Writes no file; the draft is dropped and the Cancelled result is reported.
void MailComposer::deleteDraft() {
    finish(MailComposeResult::Cancelled);
}

// Does not take over the fields itself: cancel already did so before offering the choice.
void MailComposer::saveDraft() {
    writeMessage(MailOutbox::draftsFolder(), MailComposeResult::Saved);
}

void MailComposer::writeMessage(const std::filesystem::path& folder, MailComposeResult success) {
    const Date now = Clock::now();
    const std::string sender = accountAddress();
    // Builds a Message-ID from 32 random hex digits at the sender's domain, and a boundary from a
    // fixed prefix plus 24 random hex digits. Both are fresh for each write.
    const MimeMessageWriter::Envelope envelope{sender, now, randomHex(16) + "@" + domainOf(sender),
                                               "=_Kelvaro_" + randomHex(12)};
    // Any std::exception thrown while naming, rendering or writing the file, such as MailOutbox's
    // filesystem_error, becomes a Failed result carrying its text. writtenFile_ changes only when
    // the write succeeds.
    try {
        writtenFile_ = MailOutbox::write(folder, fileStem(now), MimeMessageWriter::write(message_, envelope));
    } catch (const std::exception& failure) {
        finish(MailComposeResult::Failed, failure.what());
        return;
    }
    finish(success);
}

void MailComposer::finish(MailComposeResult result, std::optional<std::string> error) {
    // Only the first result counts and later calls return at once, so the delegate hears at most
    // one result.
    if (finished_) {
        return;
    }
    finished_ = true;
    if (auto delegate = delegate_.lock()) {
        delegate->mailComposeControllerDidFinishWithResultError(*this, result, error);
    } else {
        // With no live delegate, the composer dismisses itself.
        dismissViewController(true);
    }
}

}  // namespace platform
