#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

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
    setOpaque(false);
}

std::shared_ptr<Label> Label::create(Rect frame) { return std::make_shared<Label>(frame); }

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsLayout();
}

Size Label::sizeThatFits(Size size) const {
    double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
    Size measured = TextMeasurer::sizeOfText(text_, font_, maxWidth);
    if (numberOfLines_ > 1) {
        double lineHeight = TextMeasurer::sizeOfText("X", font_).height;
        measured.height = std::min(measured.height, lineHeight * numberOfLines_);
    }
    return Size{std::ceil(measured.width), std::ceil(measured.height)};
}

void Label::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["text"] = text_;
    if (attributedText_) {
        node["runs"] = attributedText_->snapshot();
    }
    node["font"] = SnapshotFormat::font(font_);
    node["textColor"] = SnapshotFormat::color(highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_);
    node["textAlignment"] = alignmentName(alignment_);
    node["numberOfLines"] = numberOfLines_;
    node["lineBreakMode"] = lineBreakName(lineBreakMode_);
    if (adjustsFontSize_) {
        node["minimumScaleFactor"] = minimumScaleFactor_;
    }
    if (!enabled_) {
        node["enabled"] = false;
    }
}

}  // namespace platform
