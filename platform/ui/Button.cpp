/*
 * Keeps a title, attributed title, title colour, picture and background picture for each control
 * state bitmask, and resolves the one to show from the current state through one shared fallback
 * lookup. Setting a title or picture creates the label or image view on first use. Every content
 * change goes through refreshContent, which copies the resolved values into those subviews and
 * asks for layout. Layout places picture and title side by side under the content alignment, or
 * stacked; snapshot and drawing read the same resolved values.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/graphics/Canvas.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// Checks the exact state's entry first, then each single flag set in the state in the order
// disabled, selected, highlighted, then the normal entry. An entry holding no value counts as
// absent, except the normal one, which is returned as it is. For disabled and selected together
// (6) with no exact entry, the disabled entry wins over the selected one.
template <typename T>
std::optional<T> lookup(const std::map<unsigned, std::optional<T>>& values, unsigned state) {
    auto exact = values.find(state);
    if (exact != values.end() && exact->second) {
        return exact->second;
    }
    for (unsigned single : {unsigned(ControlStateDisabled), unsigned(ControlStateSelected),
                            unsigned(ControlStateHighlighted)}) {
        if (state & single) {
            auto partial = values.find(single);
            if (partial != values.end() && partial->second) {
                return partial->second;
            }
        }
    }
    auto normal = values.find(ControlStateNormal);
    return normal != values.end() ? normal->second : std::nullopt;
}

// ContactAdd leaves the switch and takes the name after it.
const char* buttonTypeName(ButtonType type) {
    switch (type) {
        case ButtonType::Custom:
            return "custom";
        case ButtonType::System:
            return "system";
        case ButtonType::DetailDisclosure:
            return "detailDisclosure";
        case ButtonType::InfoLight:
            return "infoLight";
        case ButtonType::InfoDark:
            return "infoDark";
        case ButtonType::ContactAdd:
            break;
    }
    return "contactAdd";
}

// The platform's picture of the button types that show one.
std::optional<Image> glyphOf(ButtonType type) {
    switch (type) {
        case ButtonType::Custom:
        case ButtonType::System:
            break;
        case ButtonType::DetailDisclosure:
        case ButtonType::InfoLight:
        case ButtonType::InfoDark:
            return Image::named("ButtonType-info");
        case ButtonType::ContactAdd:
            return Image::named("ButtonType-contactAdd");
    }
    return std::nullopt;
}

// What a disabled button draws in its tint is drawn in this grey.
Color disabledTint() {
    return Color::white(0.5, 0.5);
}

}  // namespace

Button::Button(ButtonType type, Rect frame) : Control(frame), type_(type) {}

// The info, detail disclosure and contact add types start with the platform's picture of their
// kind, drawn in the tint.
std::shared_ptr<Button> Button::create(ButtonType type, Rect frame) {
    auto button = std::make_shared<Button>(type, frame);
    if (auto glyph = glyphOf(type)) {
        // setImage creates the image view, so the rendering mode can be set on the next line.
        button->setImage(glyph, ControlStateNormal);
        button->imageView()->setRenderingMode(ImageRenderingMode::AlwaysTemplate);
    }
    return button;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    titles_[state] = std::move(title);
    // Makes sure the label exists, so a title set before anyone asks for titleLabel is still
    // shown.
    titleLabel();
    refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    // An attributed title, found with the same fallback, wins over a plain one: an attributed
    // normal title hides a plain title set for the highlighted state.
    if (auto attributed = attributedTitleForState(state)) {
        return attributed->string();
    }
    return lookup(titles_, state);
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    titleColors_[state] = color;
    refreshContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
    return lookup(titleColors_, state);
}

void Button::setImage(std::optional<Image> image, unsigned state) {
    images_[state] = std::move(image);
    imageView();
    refreshContent();
}

std::optional<Image> Button::imageForState(unsigned state) const {
    return lookup(images_, state);
}

void Button::setBackgroundImage(std::optional<Image> image, unsigned state) {
    backgroundImages_[state] = std::move(image);
}

std::optional<Image> Button::backgroundImageForState(unsigned state) const {
    return lookup(backgroundImages_, state);
}

// Picks the state's own colour, else white for custom buttons, else the tint when enabled and the
// disabled grey when not.
Color Button::currentTitleColor() const {
    if (auto color = titleColorForState(state())) {
        return *color;
    }
    if (type_ == ButtonType::Custom) {
        return Color::white(1);
    }
    return isEnabled() ? tintColor() : disabledTint();
}

std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = Label::create();
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setFont(Font{"HelveticaNeue", type_ == ButtonType::Custom ? 15.0 : 18.0});
        addSubview(titleLabel_);
        refreshContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        // Index 0 puts the image view ahead of the label and any other subview.
        insertSubview(imageView_, 0);
        refreshContent();
    }
    return imageView_;
}

void Button::stateDidChange() {
    refreshContent();
}

void Button::refreshContent() {
    if (titleLabel_) {
        if (auto attributed = attributedTitleForState(state())) {
            titleLabel_->setAttributedText(attributed);
        } else {
            // A state with no title shows empty text rather than keeping the previous state's
            // text.
            titleLabel_->setText(currentTitle().value_or(""));
        }
        titleLabel_->setTextColor(currentTitleColor());
    }
    if (imageView_) {
        imageView_->setImage(currentImage());
    }
    // Title and picture sizes may have changed, so frames are worked out again.
    setNeedsLayout();
}

void Button::setImageAboveTitle(bool above) {
    imageAboveTitle_ = above;
    setNeedsLayout();
}

// The picture and the title stand side by side where the content alignment puts them; their edge
// insets move them from there, and the title's also take from the room it has.
void Button::layoutSubviews() {
    const Rect content = contentInsets_.inset(bounds());
    const Size imageSize = imageView_ && imageView_->image() ? imageView_->image()->size() : Size{};
    if (imageAboveTitle_) {
        layoutImageAboveTitle(content, imageSize,
                              titleLabel_ ? titleLabel_->sizeThatFits(content.size) : Size{});
        return;
    }
    // The title gets the content width left after the picture and both title insets, never below
    // zero. Example: content 180 wide, picture 20, title insets 4 and 6 leave 150.
    const double titleRoom =
        std::max(0.0, content.width() - imageSize.width - titleInsets_.left - titleInsets_.right);
    Size titleSize = titleLabel_ ? titleLabel_->sizeThatFits(Size{titleRoom, content.height()}) : Size{};
    // The label's answer is capped so the title never overruns its room.
    titleSize.width = std::min(titleSize.width, titleRoom);
    // Picture and title are placed as one block; continuing the example with a 60-wide title and
    // centre alignment, the 80-wide block starts at content.minX + 50.
    const double left = alignedLeft(content, imageSize.width + titleSize.width);
    const auto centred = [&content](double x, Size size) {
        return Rect::make(x, content.minY() + (content.height() - size.height) / 2, size.width, size.height);
    };
    if (imageView_) {
        imageView_->setFrame(movedBy(imageInsets_, centred(left, imageSize)));
    }
    if (titleLabel_) {
        // The title starts right after the picture's width, before insets move either one; with no
        // picture it starts at the block's left.
        titleLabel_->setFrame(movedBy(titleInsets_, centred(left + imageSize.width, titleSize)));
    }
}

bool Button::alignsLeft() const {
    return contentHorizontalAlignment() == ContentHorizontalAlignment::Left ||
           contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
}

// The x where a block of the given width starts: the left edge, the right edge minus the width, or
// centred.
double Button::alignedLeft(Rect content, double width) const {
    if (alignsLeft()) {
        return content.minX();
    }
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right) {
        return content.maxX() - width;
    }
    return content.minX() + (content.width() - width) / 2;
}

Rect Button::movedBy(const EdgeInsets& insets, Rect frame) const {
    // Centred content moves by half the difference of left and right insets, so left 4 and right 6
    // give -1. Left-aligned or fill content moves by the left inset and right-aligned by minus the
    // right one; vertically it always moves by half of top minus bottom. The size is kept.
    double dx = (insets.left - insets.right) / 2;
    if (alignsLeft()) {
        dx = insets.left;
    } else if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right) {
        dx = -insets.right;
    }
    return Rect{Point{frame.minX() + dx, frame.minY() + (insets.top - insets.bottom) / 2}, frame.size};
}

// Stacks picture over title as one block centred vertically, each centred horizontally. Here the
// insets shrink each frame instead of moving it, unlike the side-by-side layout.
void Button::layoutImageAboveTitle(Rect content, Size imageSize, Size titleSize) {
    titleSize.width = std::min(titleSize.width, content.width());
    const double top = content.minY() + (content.height() - imageSize.height - titleSize.height) / 2;
    if (imageView_) {
        imageView_->setFrame(
            imageInsets_.inset(Rect::make(content.minX() + (content.width() - imageSize.width) / 2, top,
                                          imageSize.width, imageSize.height)));
    }
    if (titleLabel_) {
        titleLabel_->setFrame(
            titleInsets_.inset(Rect::make(content.minX() + (content.width() - titleSize.width) / 2,
                                          top + imageSize.height, titleSize.width, titleSize.height)));
    }
}

// Width adds picture and title side by side and height takes the taller, plus the content insets;
// title and picture edge insets are not counted. The title counts only once the label exists.
Size Button::sizeThatFits(Size size) const {
    std::optional<Image> image = currentImage();
    Size imageSize = image ? image->size() : Size{};
    Size titleSize = titleLabel_ ? titleLabel_->sizeThatFits(size) : Size{};
    return Size{imageSize.width + titleSize.width + contentInsets_.left + contentInsets_.right,
                std::max(imageSize.height, titleSize.height) + contentInsets_.top + contentInsets_.bottom};
}

// Title keys appear only when the current state resolves to a title, and font and frame need the
// label too. The template tint follows the title colour rule: the view's tint when enabled, the
// disabled grey when not.
void Button::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    node["buttonType"] = buttonTypeName(type_);
    if (auto title = currentTitle()) {
        node["title"] = *title;
        node["titleColor"] = SnapshotFormat::color(currentTitleColor());
        if (titleLabel_) {
            node["font"] = SnapshotFormat::font(titleLabel_->font());
            node["titleFrame"] = SnapshotFormat::rect(titleLabel_->frame());
        }
    }
    if (auto attributed = attributedTitleForState(state())) {
        node["runs"] = attributed->snapshot();
    }
    if (auto image = currentImage()) {
        node["image"] = SnapshotFormat::image(*image);
        if (imageView_) {
            node["imageFrame"] = SnapshotFormat::rect(imageView_->frame());
            if (imageView_->renderingMode() == ImageRenderingMode::AlwaysTemplate) {
                node["templateTint"] =
                    SnapshotFormat::color(isEnabled() ? imageView_->tintColor() : disabledTint());
            }
        }
    }
    if (auto background = currentBackgroundImage()) {
        node["backgroundImage"] = SnapshotFormat::image(*background);
    }
}

// The button's own label and image view are left out because snapshot already records their
// content and frames.
void Button::snapshotChildren(nlohmann::json& children) {
    for (auto& child : subviews()) {
        if (child != titleLabel_ && child != imageView_) {
            children.push_back(child->snapshotTree());
        }
    }
}

// Only the background picture is drawn here, stretched over the bounds; title and picture live in
// subviews.
void Button::renderContent(Canvas& canvas) {
    if (auto background = currentBackgroundImage()) {
        canvas.drawImage(*background, bounds());
    }
}

}  // namespace platform
