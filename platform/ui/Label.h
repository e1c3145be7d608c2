#pragma once

#include <optional>

#include "platform/graphics/Font.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode {
    WordWrapping,
    CharWrapping,
    Clipping,
    TruncatingHead,
    TruncatingTail,
    TruncatingMiddle
};

// Shows a text, plain or attributed (runs with inline pictures).
class Label : public View {
public:
    explicit Label(Rect frame = {});
    static std::shared_ptr<Label> create(Rect frame = {});
    std::string typeName() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0: as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    // Follows changes of the text-size setting (dynamic type).
    void setAdjustsFontForContentSizeCategory(bool adjusts) { adjustsForContentSize_ = adjusts; }
    // On one line a text wider than the label is drawn smaller, down to the minimum scale factor
    // of its font size, before the line break mode cuts it.
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    // The font the text is drawn in when it shows on one line.
    Font fontFittingOneLine() const;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    Size sizeThatFits(Size size) const override;
    void snapshot(nlohmann::json& node) override;
    void renderContent(Canvas& canvas) override;

private:
    // The size the label needs changed: it and the view that places it lay out again.
    void contentSizeDidChange();

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_ = Color::white(0);
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
    bool adjustsForContentSize_ = false;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool enabled_ = true;
};

}  // namespace platform
