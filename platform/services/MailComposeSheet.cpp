/*
 * Lays out the compose screen in code and moves a MailMessage in and out of its fields. show keeps
 * the message in shown_ and, once the view exists, refresh copies it into the To field, the
 * Subject field, the attachments label and the body view. edited reads recipients, subject and
 * body back, splitting the To text on commas. viewDidLoad builds every control before the first
 * refresh. viewWillLayoutSubviews stacks two label-and-field rows, then the attachments label,
 * then the body, from top to bottom.
 */
#include "platform/services/MailComposeSheet.h"

#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {

namespace {

// Layout metrics in points: the side margin, the height of a To or Subject row, and the width of
// the label column to the left of each field.
constexpr double kMargin = 15;
constexpr double kRowHeight = 44;
constexpr double kLabelWidth = 70;
const Font kFieldFont{"HelveticaNeue", 15};

std::vector<std::string> splitAddresses(const std::string& text) {
    std::vector<std::string> addresses;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        const auto first = piece.find_first_not_of(" \t");
        const auto last = piece.find_last_not_of(" \t");
        // first is npos only for a piece made of spaces and tabs alone; otherwise last is found
        // too, so last - first + 1 is at least 1.
        if (first != std::string::npos) {
            addresses.push_back(piece.substr(first, last - first + 1));
        }
    }
    return addresses;
}

// Reverses splitAddresses for display: ["a@x", "b@y"] gives "a@x, b@y", and an empty list gives an
// empty field.
std::string joinedAddresses(const std::vector<std::string>& addresses) {
    std::string text;
    for (const auto& address : addresses) {
        text += (text.empty() ? "" : ", ") + address;
    }
    return text;
}

// Writes one line per attachment: the file name followed by its byte count in the localized
// format.
std::string attachmentsText(const std::vector<MailAttachment>& attachments) {
    std::string text;
    for (const auto& attachment : attachments) {
        text += (text.empty() ? "" : "\n") + attachment.fileName + " " +
                stringWithFormat(LocalizedSystem("(%@ bytes)"), {std::to_string(attachment.data.size())});
    }
    return text;
}

}  // namespace

MailComposeSheet::MailComposeSheet(std::function<void()> send, std::function<void()> cancel)
    : send_(std::move(send)), cancel_(std::move(cancel)) {}

// The title follows the subject and falls back to a localized "New Message". Before the view
// loads, only shown_ changes, and viewDidLoad's own refresh fills the fields later. After load,
// show overwrites whatever the person typed.
void MailComposeSheet::show(const MailMessage& message) {
    shown_ = message;
    setTitle(message.subject.empty() ? LocalizedSystem("New Message") : message.subject);
    if (isViewLoaded()) {
        refresh();
    }
}

// Takes recipients, subject and body from the fields. It keeps isHTML and attachments from the
// given message, because the sheet offers no control for them.
MailMessage MailComposeSheet::edited(MailMessage message) const {
    if (!isViewLoaded()) {
        return message;
    }
    message.toRecipients = splitAddresses(toField_->text());
    message.subject = subjectField_->text();
    message.body = bodyView_->text();
    return message;
}

std::shared_ptr<Label> MailComposeSheet::fieldLabel(const std::string& text) {
    auto label = Label::create();
    label->setText(text);
    label->setFont(kFieldFont);
    label->setTextColor(Color::gray());
    view()->addSubview(label);
    return label;
}

// The bar buttons call the send_ and cancel_ callbacks given at construction. Every control must
// exist before refresh, which writes into each one.
void MailComposeSheet::viewDidLoad() {
    view()->setBackgroundColor(Color::white(1));
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, cancel_));
    navigationItem()->setRightBarButtonItem(
        BarButtonItem::withTitle(LocalizedSystem("Send"), BarButtonItemStyle::Done, send_));
    toLabel_ = fieldLabel(LocalizedSystem("To:"));
    toField_ = TextField::create();
    toField_->setFont(kFieldFont);
    toField_->traits().keyboardType = KeyboardType::EmailAddress;
    view()->addSubview(toField_);
    subjectLabel_ = fieldLabel(LocalizedSystem("Subject:"));
    subjectField_ = TextField::create();
    subjectField_->setFont(kFieldFont);
    view()->addSubview(subjectField_);
    // Starts empty and is filled by refresh; zero lines lets it grow to one line per file.
    attachmentsLabel_ = fieldLabel("");
    attachmentsLabel_->setNumberOfLines(0);
    bodyView_ = TextView::create();
    bodyView_->setFont(kFieldFont);
    view()->addSubview(bodyView_);
    refresh();
}

void MailComposeSheet::refresh() {
    toField_->setText(joinedAddresses(shown_.toRecipients));
    subjectField_->setText(shown_.subject);
    attachmentsLabel_->setText(attachmentsText(shown_.attachments));
    bodyView_->setText(shown_.body);
    view()->setNeedsLayout();
}

// Example with bounds at origin 0, 320 points wide and three attachments: fields are 320 - 30 - 70
// = 220 wide, rows sit at y 0 and 44, the attachments label is 3 × 22 = 66 high at y 88, and the
// body runs from y 154 to the bottom. With no attachments the label has zero height and the body
// starts at 88.
void MailComposeSheet::viewWillLayoutSubviews() {
    const Rect bounds = view()->bounds();
    const double fieldWidth = bounds.size.width - 2 * kMargin - kLabelWidth;
    double y = bounds.origin.y;
    for (const auto& [label, field] :
         {std::pair{toLabel_, toField_}, std::pair{subjectLabel_, subjectField_}}) {
        label->setFrame({{kMargin, y}, {kLabelWidth, kRowHeight}});
        field->setFrame({{kMargin + kLabelWidth, y}, {fieldWidth, kRowHeight}});
        y += kRowHeight;
    }
    const double attachmentsHeight =
        shown_.attachments.empty() ? 0 : kRowHeight / 2 * static_cast<double>(shown_.attachments.size());
    attachmentsLabel_->setFrame({{kMargin, y}, {bounds.size.width - 2 * kMargin, attachmentsHeight}});
    y += attachmentsHeight;
    bodyView_->setFrame({{kMargin, y}, {bounds.size.width - 2 * kMargin, bounds.size.height - y}});
}

}  // namespace platform
