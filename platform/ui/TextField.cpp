/*
 * Implements a one-line text field: stored text and placeholder, an editing session tied to
 * first-responder status, user edits filtered by TypedText and vetted by the delegate, plus
 * snapshot and drawing. becomeFirstResponder starts a session, which may show an input view and
 * clear the text; resignFirstResponder ends it. replaceText and typeText change the text only as
 * the delegate allows, then send EditingChanged. Geometry flows from textRectForBounds through
 * editingRectForBounds to caretRect, which snapshot and renderContent both use.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TypedText.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Decides whether something governed by a view mode is visible in the given editing state; Always
// leaves the switch and reaches the final true.
bool shows(TextFieldViewMode mode, bool editing) {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing;
        case TextFieldViewMode::UnlessEditing:
            return !editing;
        case TextFieldViewMode::Always:
            break;
    }
    return true;
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {}

std::shared_ptr<TextField> TextField::create(Rect frame) {
    return std::make_shared<TextField>(frame);
}

void TextField::setText(std::string text) {
    // A stored value never brings in more than typing could.
    bool cut = false;
    // Admitting into empty text with an empty range treats the whole value as fresh typing; the
    // local cut flag is discarded, so setText never changes textWasCut_.
    text_ = TypedText::admitted("", {}, text, cut);
    // Plain text drops any styled runs, so snapshot stops reporting runs.
    attributedText_.reset();
}

void TextField::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // The plain text mirrors the attributed string, and passing nullopt empties it.
    text_ = attributedText_ ? attributedText_->string() : std::string();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
}

bool TextField::becomeFirstResponder() {
    // Already editing: success without asking the delegate or sending EditingDidBegin again.
    if (editing_) {
        return true;
    }
    // Holds a strong reference so delegate callbacks or actions that release the field cannot
    // destroy it mid-call; shared_from_this requires the field to be owned by a shared_ptr.
    auto keepAlive = shared_from_this();
    auto observer = delegate();
    // A disabled field or the delegate's refusal stops here, before first-responder status
    // changes.
    if (!isEnabled() || (observer && !observer->shouldBeginEditing(*this))) {
        return false;
    }
    if (!Control::becomeFirstResponder()) {
        return false;
    }
    // Set only after the responder chain accepts, so a failed attempt leaves the field idle.
    editing_ = true;
    if (auto owner = window(); owner && inputView_) {
        owner->showInputView(inputView_);
    }
    // Runs after editing_ is set and before didBeginEditing, so the delegate sees the emptied
    // text; setText does not consult shouldChangeCharacters.
    if (clearsOnBeginEditing_) {
        setText("");
    }
    if (observer) {
        observer->didBeginEditing(*this);
    }
    sendActions(ControlEvent::EditingDidBegin);
    // Layout is flagged because drawing now uses editingRectForBounds and shows a caret.
    setNeedsLayout();
    return true;
}

bool TextField::resignFirstResponder() {
    // Not editing: plain resign, with no delegate call or EditingDidEnd.
    if (!editing_) {
        return Control::resignFirstResponder();
    }
    auto keepAlive = shared_from_this();
    auto observer = delegate();
    // The delegate can keep the field editing by refusing to end.
    if (observer && !observer->shouldEndEditing(*this)) {
        return false;
    }
    // Control's answer is not checked: once the delegate agrees, the editing state ends here.
    Control::resignFirstResponder();
    editing_ = false;
    if (auto owner = window()) {
        owner->hideInputView(inputView_);
    }
    if (observer) {
        observer->didEndEditing(*this);
    }
    sendActions(ControlEvent::EditingDidEnd);
    setNeedsLayout();
    return true;
}

bool TextField::replaceText(TextRange range, const std::string& typed) {
    // A field with an input view refuses typed input outright, before any delegate call.
    if (!takesTypedText()) {
        return false;
    }
    auto keepAlive = shared_from_this();
    // TypedText decides what of the typed text is admitted against the current text and range, and
    // records a cut in textWasCut_. The delegate sees the admitted text, not the raw input.
    const std::string replacement = TypedText::admitted(text_, range, typed, textWasCut_);
    if (auto observer = delegate();
        observer && !observer->shouldChangeCharacters(*this, range, replacement)) {
        return false;
    }
    // Goes through setText, so the whole result is admitted again and any attributed text is
    // dropped.
    setText(TextRange::replacing(text_, range, replacement));
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::typeText(const std::string& newText) {
    std::string replacement;
    TextRange range = TextRange::changeBetween(text_, newText, replacement);
    // No difference between old and new text counts as success, with no delegate call and no
    // EditingChanged.
    if (range.length == 0 && replacement.empty()) {
        return true;
    }
    return replaceText(range, replacement);
}

void TextField::pressReturn() {
    auto keepAlive = shared_from_this();
    if (auto observer = delegate(); observer && !observer->shouldReturn(*this)) {
        return;
    }
    // Return ends editing only when someone listens for EditingDidEndOnExit; otherwise the field
    // stays first responder.
    if (hasActions(ControlEvent::EditingDidEndOnExit)) {
        sendActions(ControlEvent::EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::clearButtonPressed() {
    auto keepAlive = shared_from_this();
    if (auto observer = delegate(); observer && !observer->shouldClear(*this)) {
        return;
    }
    // Clearing skips shouldChangeCharacters; only shouldClear can stop it.
    setText("");
    sendActions(ControlEvent::EditingChanged);
}

Rect TextField::textRectForBounds(Rect bounds) const {
    // Bordered fields inset the text 7 points on each side, e.g. a 100-wide bezel field gets a
    // rect 86 wide starting 7 in.
    double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    return Rect::make(bounds.minX() + inset, bounds.minY(), bounds.width() - 2 * inset, bounds.height());
}

Rect TextField::editingRectForBounds(Rect bounds) const {
    return textRectForBounds(bounds);
}

Rect TextField::caretRect() const {
    Rect editing = editingRectForBounds(bounds());
    // Secure text is measured as one asterisk per byte of text_, matching what renderContent
    // draws.
    double width =
        TextMeasurer::sizeOfText(traits_.secureTextEntry ? std::string(text_.size(), '*') : text_, font_)
            .width;
    // Height is 1.2 times the point size, centred: 17 pt gives 20.4, starting 4.8 below the top of
    // a 30-high rect.
    double height = font_.pointSize * 1.2;
    // min keeps the 2-point caret inside the editing rect when the text is wider than it.
    return Rect::make(editing.minX() + std::min(width, editing.width()),
                      editing.minY() + (editing.height() - height) / 2, 2, height);
}

bool TextField::handleTap(Point) {
    if (!isEnabled()) {
        return false;
    }
    // TouchDown is sent before focusing, and the tap counts as handled even if becoming first
    // responder fails.
    sendActions(ControlEvent::TouchDown);
    becomeFirstResponder();
    return true;
}

void TextField::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    // Secure text is exported only as asterisks, and its styled runs are withheld below.
    node["text"] = traits_.secureTextEntry ? std::string(text_.size(), '*') : text_;
    node["placeholder"] = placeholder_;
    // The placeholder colour is taken from the first run's colour, when it has one.
    if (attributedPlaceholder_ && !attributedPlaceholder_->runs().empty() &&
        attributedPlaceholder_->runs().front().color) {
        node["placeholderColor"] = SnapshotFormat::color(*attributedPlaceholder_->runs().front().color);
    }
    if (attributedText_ && !traits_.secureTextEntry) {
        node["runs"] = attributedText_->snapshot();
    }
    node["font"] = SnapshotFormat::font(font_);
    node["textColor"] = SnapshotFormat::color(textColor_);
    node["editing"] = editing_;
    node["textRect"] =
        SnapshotFormat::rect(editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds()));
    if (editing_) {
        node["caret"] = SnapshotFormat::rect(caretRect());
    }
    node["keyboard"] = traits_.snapshot();
    // Exposes the TypedText limit, plus the notice while the last input was cut.
    node["maxLength"] = TypedText::maximumCharacters;
    if (textWasCut_) {
        node["notice"] = TypedText::limitNotice;
    }
    if (inputView_) {
        node["keyboard"]["inputView"] = true;
    }
    // The clear button shows only when its mode allows it in this editing state and there is text.
    node["clearButton"] = shows(clearButtonMode_, editing_) && !text_.empty();
    // Indexed by the enum's value, so these names must follow TextBorderStyle's order.
    static const char* const borderNames[] = {"none", "line", "bezel", "roundedRect"};
    node["borderStyle"] = borderNames[static_cast<int>(borderStyle_)];
    if (adjustsFontSize_) {
        node["adjustsFontSizeToFitWidth"] = true;
    }
    if (adjustsForContentSize_) {
        node["adjustsFontForContentSizeCategory"] = true;
    }
}

void TextField::renderContent(Canvas& canvas) {
    bool showsPlaceholder = text_.empty();
    // Empty text shows the placeholder in light grey; secure text shows asterisks.
    std::string shown = showsPlaceholder          ? placeholder_
                        : traits_.secureTextEntry ? std::string(text_.size(), '*')
                                                  : text_;
    if (shown.empty()) {
        return;
    }
    Rect area = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
    // One line's height, measured from "X", centres the text vertically in the area.
    double lineHeight = TextMeasurer::sizeOfText("X", font_).height;
    // Any alignment other than Center and Right anchors at the left edge.
    TextAnchor anchor = alignment_ == TextAlignment::Center  ? TextAnchor::Center
                        : alignment_ == TextAlignment::Right ? TextAnchor::Right
                                                             : TextAnchor::Left;
    double x = anchor == TextAnchor::Center  ? area.minX() + area.width() / 2
               : anchor == TextAnchor::Right ? area.maxX()
                                             : area.minX();
    Color color = showsPlaceholder ? Color::white(0.7) : textColor_;
    canvas.drawText(shown, Point{x, area.minY() + (area.height() - lineHeight) / 2}, font_, color, anchor);
}

}  // namespace platform
