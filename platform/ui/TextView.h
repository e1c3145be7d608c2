/*
 * Declares the editable multi-line text view: a ScrollView that keeps its string in text_,
 * optionally backed by attributed text. A weak delegate is asked before editing begins, before it
 * ends and before the text changes. Editing state and the last cut notice are kept beside the
 * visual properties that the snapshot reports.
 */
#pragma once

#include <optional>

#include "platform/ui/AttributedString.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextViewDelegate.h"

namespace platform {

// A scrolling, multi-line text, editable or not. The user's edits go through the delegate.
class TextView : public ScrollView {
public:
    // Between the bounds and the text.
    static constexpr EdgeInsets textContainerInset{8, 0, 8, 0};

    explicit TextView(Rect frame = {});
    static std::shared_ptr<TextView> create(Rect frame = {});
    std::string typeName() const override { return "TextView"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void setAttributedText(std::optional<AttributedString> text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    // The placeholder's colour; the platform's light grey when unset.
    const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> color) { placeholderColor_ = color; }
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }

    // Null once the delegate has been destroyed, since the view holds it only weakly.
    std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    bool isEditing() const { return editing_; }
    // Only an editable view can take the responder slot.
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // False when the delegate refuses the change; the range is clamped to the text.
    bool replaceText(TextRange range, const std::string& replacement);
    bool typeText(const std::string& newText);
    // The return key inserts a line break.
    void pressReturn();

    bool handleTap(Point location) override;
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;
    void renderContent(Canvas& canvas) override;

private:
    std::string text_;
    // Set only by setAttributedText. setText and every edit clear it, so text_ then stands alone.
    std::optional<AttributedString> attributedText_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_{"HelveticaNeue", 12};
    Color textColor_ = Color::white(0);
    TextAlignment alignment_ = TextAlignment::Natural;
    // Gates becoming first responder and handling taps. Turning it off does not end a session
    // already under way.
    bool editable_ = true;
    TextInputTraits traits_;
    // Kept apart from the scroll view's delegate so text callbacks need no cast. setDelegate sets
    // both together.
    std::weak_ptr<TextViewDelegate> textDelegate_;
    // True from a successful becomeFirstResponder until resignFirstResponder ends the session.
    bool editing_ = false;
    // The last input was cut at the length limit.
    bool textWasCut_ = false;
};

}  // namespace platform
