/*
 * Implements a multi-line text view whose edits all pass through one path. typeText diffs the new
 * text against the current one, and replaceText filters the replacement with TypedText::admitted
 * and lets the delegate veto it. It then stores the result through setText. Editing starts and
 * ends through the first-responder calls, which ask the delegate first and report afterwards, with
 * editing_ tracking the state. Layout sizes the scroll content to the measured text, and rendering
 * draws it line by line.
 */
#include "platform/ui/TextView.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TypedText.h"

namespace platform {

TextView::TextView(Rect frame) : ScrollView(frame) {}

std::shared_ptr<TextView> TextView::create(Rect frame) {
    return std::make_shared<TextView>(frame);
}

// Passing an empty text and range makes the whole value the replacement, so NUL bytes are dropped
// and the value is cut at maximumCharacters. The cut flag is local, so textWasCut_ keeps what the
// last typed input set. Plain text also drops any attributed text.
void TextView::setText(std::string text) {
    // A stored value never brings in more than typing could.
    bool cut = false;
    text_ = TypedText::admitted("", {}, text, cut);
    attributedText_.reset();
    setNeedsLayout();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsLayout();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    textDelegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

bool TextView::becomeFirstResponder() {
    if (editing_) {
        return true;
    }
    // Holds a strong reference so the view outlives delegate callbacks that may drop it.
    // shared_from_this requires the view to be owned by a shared_ptr, as create() arranges.
    auto keepAlive = shared_from_this();
    auto observer = textDelegate();
    // The delegate may veto before the base class takes the responder slot, and editing_ is set
    // only once the slot is taken.
    if (!editable_ || (observer && !observer->shouldBeginEditing(*this))) {
        return false;
    }
    if (!ScrollView::becomeFirstResponder()) {
        return false;
    }
    editing_ = true;
    if (observer) {
        observer->didBeginEditing(*this);
    }
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) {
        // Without an editing session the delegate is not consulted.
        return ScrollView::resignFirstResponder();
    }
    auto keepAlive = shared_from_this();
    auto observer = textDelegate();
    if (observer && !observer->shouldEndEditing(*this)) {
        return false;
    }
    // The base result is not checked; once the delegate agrees, editing ends.
    ScrollView::resignFirstResponder();
    editing_ = false;
    if (observer) {
        observer->didEndEditing(*this);
    }
    return true;
}

bool TextView::replaceText(TextRange range, const std::string& typed) {
    auto keepAlive = shared_from_this();
    // The delegate sees the already filtered replacement. textWasCut_ records whether this input
    // was cut, even if the delegate then refuses it.
    const std::string replacement = TypedText::admitted(text_, range, typed, textWasCut_);
    auto observer = textDelegate();
    if (observer && !observer->shouldChangeText(*this, range, replacement)) {
        return false;
    }
    // setText runs the whole result through admission again and clears any attributed text.
    setText(TextRange::replacing(text_, range, replacement));
    if (observer) {
        observer->didChange(*this);
    }
    return true;
}

bool TextView::typeText(const std::string& newText) {
    std::string replacement;
    TextRange range = TextRange::changeBetween(text_, newText, replacement);
    // An unchanged text returns true without asking the delegate. For "hello" becoming "help" the
    // range is {3, 2} and the replacement "p".
    if (range.length == 0 && replacement.empty()) {
        return true;
    }
    return replaceText(range, replacement);
}

void TextView::pressReturn() {
    // Always appends at the end of the text. The delegate may still refuse, and the result is
    // dropped.
    replaceText(TextRange{text_.size(), 0}, "\n");
}

bool TextView::handleTap(Point) {
    if (!editable_) {
        return false;
    }
    // The tap counts as handled even when the delegate refuses to begin editing.
    becomeFirstResponder();
    return true;
}

void TextView::layoutSubviews() {
    double width = bounds().width() - textContainerInset.left - textContainerInset.right;
    // The horizontal insets are zero, so the text wraps at the full width. At least 1 is passed so
    // the measurer never gets a zero or negative width. A measured height of 19.2 becomes 20 + 8 +
    // 8 = 36.
    Size measured = TextMeasurer::sizeOfText(text_, font_, std::max(width, 1.0));
    setContentSize(Size{bounds().width(),
                        std::ceil(measured.height) + textContainerInset.top + textContainerInset.bottom});
}

void TextView::snapshot(nlohmann::json& node) {
    ScrollView::snapshot(node);
    node["text"] = text_;
    node["placeholder"] = placeholder_;
    if (placeholderColor_) {
        node["placeholderColor"] = SnapshotFormat::color(*placeholderColor_);
    }
    if (attributedText_) {
        node["runs"] = attributedText_->snapshot();
    }
    node["font"] = SnapshotFormat::font(font_);
    node["textColor"] = SnapshotFormat::color(textColor_);
    node["editable"] = editable_;
    node["editing"] = editing_;
    node["keyboard"] = traits_.snapshot();
    node["maxLength"] = TypedText::maximumCharacters;
    if (textWasCut_) {
        node["notice"] = TypedText::limitNotice;
    }
}

void TextView::renderContent(Canvas& canvas) {
    // Every line advances by the height of one measured line.
    double lineHeight = TextMeasurer::sizeOfText("X", font_).height;
    double top = textContainerInset.top;
    std::size_t start = 0;
    // The <= lets a text ending in a newline draw a final empty line, and lets an empty text draw
    // one empty line.
    while (start <= text_.size()) {
        std::size_t end = text_.find('\n', start);
        std::string line = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Lines are drawn as they are, without wrapping, 5 points in from the left inset.
        canvas.drawText(line, Point{textContainerInset.left + 5, top}, font_, textColor_);
        top += lineHeight;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

}  // namespace platform
