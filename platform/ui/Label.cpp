/*
 * Implements a text label. Setters that change its text, font or line count mark it and its
 * superview for layout, and sizeThatFits measures the text under a line cap. renderContent draws
 * attributed runs on one line, or wraps plain text into lines, shrinking the font for a single
 * line when adjusting is on.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// Natural breaks out of the switch so every path ends in a return; the line-break names below
// follow the same pattern.
const char* alignmentName(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return "left";
        case TextAlignment::Center:
            return "center";
        case TextAlignment::Right:
            return "right";
        case TextAlignment::Justified:
            return "justified";
        case TextAlignment::Natural:
            break;
    }
    return "natural";
}

const char* lineBreakName(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::WordWrapping:
            return "wordWrap";
        case LineBreakMode::CharWrapping:
            return "charWrap";
        case LineBreakMode::Clipping:
            return "clip";
        case LineBreakMode::TruncatingHead:
            return "truncateHead";
        case LineBreakMode::TruncatingMiddle:
            return "truncateMiddle";
        case LineBreakMode::TruncatingTail:
            break;
    }
    return "truncateTail";
}

}  // namespace

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<Label> Label::create(Rect frame) {
    return std::make_shared<Label>(frame);
}

// Returns early only when the text is unchanged and no attributed text is set, since plain text
// replaces attributed text.
void Label::setText(std::string text) {
    if (text == text_ && !attributedText_) {
        return;
    }
    text_ = std::move(text);
    attributedText_.reset();
    contentSizeDidChange();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    // The plain text mirrors the attributed string and becomes empty when it is cleared, so
    // measuring and snapshots keep reading text_.
    text_ = attributedText_ ? attributedText_->string() : std::string();
    contentSizeDidChange();
}

void Label::setFont(Font font) {
    if (font == font_) {
        return;
    }
    font_ = std::move(font);
    contentSizeDidChange();
}

void Label::setNumberOfLines(int lines) {
    if (lines == numberOfLines_) {
        return;
    }
    numberOfLines_ = lines;
    contentSizeDidChange();
}

// The superview is marked too, because its layout may depend on this label's fitted size.
void Label::contentSizeDidChange() {
    setNeedsLayout();
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

Size Label::sizeThatFits(Size size) const {
    double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
    Size measured = TextMeasurer::sizeOfText(text_, font_, maxWidth);
    // A single line ends at the first line break, as the page draws it.
    if (numberOfLines_ > 0) {
        // The height of "X" serves as one line's height. With 3 lines of 20 points, a measured
        // height of 100 is capped at 60.
        double lineHeight = TextMeasurer::sizeOfText("X", font_).height;
        measured.height = std::min(measured.height, lineHeight * numberOfLines_);
    }
    return Size{std::ceil(measured.width), std::ceil(measured.height)};
}

Font Label::fontFittingOneLine() const {
    if (!adjustsFontSize_) {
        return font_;
    }
    // Only the text before the first line break is measured, matching a single drawn line.
    const double width = TextMeasurer::sizeOfText(text_.substr(0, text_.find_first_of("\r\n")), font_).width;
    if (width <= bounds().width()) {
        return font_;
    }
    // Sizes go in tenths of a point, as the page sets them.
    const double fitting = std::floor(font_.pointSize * bounds().width() / width * 10) / 10;
    Font fitted = font_;
    // 17 pt text measuring 300 wide in 200-point bounds gives floor(113.3) / 10 = 11.3 pt. With a
    // minimum scale of 0.5 the floor is 8.5, so 11.3 stands.
    fitted.pointSize = std::max(fitting, font_.pointSize * minimumScaleFactor_);
    return fitted;
}

// Optional keys appear only when set: content-size adjusting, fit-to-width with its scale factor,
// and a disabled state.
void Label::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["text"] = text_;
    if (attributedText_) {
        node["runs"] = attributedText_->snapshot();
    }
    node["font"] = SnapshotFormat::font(font_);
    node["textColor"] = SnapshotFormat::color(textColor_);
    node["textAlignment"] = alignmentName(alignment_);
    node["numberOfLines"] = numberOfLines_;
    node["lineBreakMode"] = lineBreakName(lineBreakMode_);
    if (adjustsForContentSize_) {
        node["adjustsFontForContentSizeCategory"] = true;
    }
    if (adjustsFontSize_) {
        node["adjustsFontSizeToFitWidth"] = true;
        node["minimumScaleFactor"] = minimumScaleFactor_;
    }
    if (!enabled_) {
        node["enabled"] = false;
    }
}

void Label::renderContent(Canvas& canvas) {
    if (text_.empty()) {
        return;
    }
    double lineHeight = TextMeasurer::sizeOfText("X", font_).height;
    // Attributed text is drawn as one vertically centred line of runs from the left edge, ignoring
    // alignment and line count.
    if (attributedText_) {
        double x = 0;
        double top = (bounds().height() - lineHeight) / 2;
        double baseline = top + TextMeasurer::ascent(font_);
        for (const auto& run : attributedText_->runs()) {
            if (run.attachment) {
                Rect box = run.attachmentBounds;
                // Attachment bounds are relative to the baseline: the box's bottom sits minY above
                // it, and the pen then advances by its width.
                canvas.drawImage(*run.attachment,
                                 Rect::make(x + box.minX(), baseline - box.minY() - box.height(), box.width(),
                                            box.height()));
                x += box.width();
                continue;
            }
            Font font = run.font.value_or(font_);
            // Subtracting the baseline offset from the top moves a positive-offset run up.
            canvas.drawText(run.text, Point{x, top - run.baselineOffset}, font,
                            run.color.value_or(textColor_));
            x += TextMeasurer::sizeOfText(run.text, font).width;
        }
        return;
    }
    // As the page draws it: a label of any number of lines shows as many as its height holds.
    const int maxLines =
        numberOfLines_ > 0
            ? numberOfLines_
            : std::max(1, static_cast<int>(std::floor((bounds().height() + 0.5) / lineHeight)));
    // Only a one-line label shrinks its font. With numberOfLines 0, a 45-point height and 20-point
    // lines, maxLines is floor(45.5 / 20) = 2, so the font stays.
    const Font font = maxLines == 1 ? fontFittingOneLine() : font_;
    const auto lines = TextMeasurer::linesOfText(text_, font, bounds().width(), maxLines);
    TextAnchor anchor = alignment_ == TextAlignment::Center  ? TextAnchor::Center
                        : alignment_ == TextAlignment::Right ? TextAnchor::Right
                                                             : TextAnchor::Left;
    double x = anchor == TextAnchor::Center  ? bounds().width() / 2
               : anchor == TextAnchor::Right ? bounds().width()
                                             : 0;
    // The block of lines is centred vertically, while the anchor and x set above align each line
    // horizontally.
    double top = (bounds().height() - lineHeight * double(lines.size())) / 2;
    for (const auto& line : lines) {
        canvas.drawText(line, Point{x, top}, font, textColor_, anchor);
        top += lineHeight;
    }
}

}  // namespace platform
