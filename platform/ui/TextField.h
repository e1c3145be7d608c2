#pragma once

#include <optional>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInputTraits.h"

namespace platform {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text input. The user's edits go through the delegate; setText() does not.
class TextField : public Control {
public:
    explicit TextField(Rect frame = {});
    static std::shared_ptr<TextField> create(Rect frame = {});
    std::string typeName() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void setAttributedText(std::optional<AttributedString> text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    // Follows changes of the text-size setting (dynamic type).
    void setAdjustsFontForContentSizeCategory(bool adjusts) { adjustsForContentSize_ = adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }

    // Shown instead of the keyboard while editing (e.g. a picker), and above it. With no keyboard
    // to type on, the field takes no typed text: only the input view sets what it shows.
    const std::shared_ptr<View>& inputView() const { return inputView_; }
    bool takesTypedText() const { return !inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The user's input: replaces the range (asking the delegate) with what TypedText admits of
    // it; true when applied.
    bool replaceText(TextRange range, const std::string& replacement);
    // The user's input given as the whole new text: the difference is typed as one edit.
    bool typeText(const std::string& newText);
    // The return key: asks the delegate, then sends EditingDidEndOnExit (which ends editing
    // when someone listens to it).
    void pressReturn();
    // The clear button.
    void clearButtonPressed();

    // Where the text is drawn, and where while editing; subclasses move them.
    virtual Rect textRectForBounds(Rect bounds) const;
    virtual Rect editingRectForBounds(Rect bounds) const;
    // The caret at the end of the text while editing.
    virtual Rect caretRect() const;

    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;
    void renderContent(Canvas& canvas) override;

private:
    std::string text_;
    std::optional<AttributedString> attributedText_;
    std::string placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_;
    Color textColor_ = Color::white(0);
    TextAlignment alignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    bool adjustsFontSize_ = false;
    bool adjustsForContentSize_ = false;
    TextInputTraits traits_;
    std::shared_ptr<View> inputView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    // The last input was cut at the length limit.
    bool textWasCut_ = false;
};

}  // namespace platform
