/*
 * Declares the button: its kinds, per-state values kept in maps keyed by control state bitmask,
 * the lazily made label and image view, and the insets and flag that layout reads.
 */
#pragma once

#include <map>
#include <optional>

#include "platform/graphics/Image.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/EdgeInsets.h"

namespace platform {

class Label;
class ImageView;

// Custom buttons default to white titles and a smaller font; the info, detail disclosure and
// contact add kinds start with a template picture.
enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A button with a title, title colour, picture and background picture per control state; a
// state without its own value shows the normal state's.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, Rect frame = {});
    std::string typeName() const override { return "Button"; }

    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    std::optional<AttributedString> attributedTitleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setImage(std::optional<Image> image, unsigned state);
    std::optional<Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::optional<Image> image, unsigned state);
    std::optional<Image> backgroundImageForState(unsigned state) const;

    // Each current value is the per-state lookup applied to the control's present state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const;
    std::optional<Image> currentImage() const { return imageForState(state()); }
    std::optional<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label and image view the button shows its title and picture in.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    void setContentEdgeInsets(EdgeInsets insets) {
        contentInsets_ = insets;
        setNeedsLayout();
    }
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets) {
        titleInsets_ = insets;
        setNeedsLayout();
    }

    // The picture centred above the title instead of left of it (tab bar buttons).
    void setImageAboveTitle(bool above);
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void snapshot(nlohmann::json& node) override;
    void renderContent(Canvas& canvas) override;

protected:
    void stateDidChange() override;
    void snapshotChildren(nlohmann::json& children) override;

private:
    void refreshContent();

    ButtonType type_;
    // Keyed by state bitmask; an entry holding no value is passed over by the lookup unless it is
    // the normal entry.
    std::map<unsigned, std::optional<std::string>> titles_;
    std::map<unsigned, std::optional<AttributedString>> attributedTitles_;
    std::map<unsigned, std::optional<Color>> titleColors_;
    std::map<unsigned, std::optional<Image>> images_;
    std::map<unsigned, std::optional<Image>> backgroundImages_;
    // Null until titleLabel or setTitle first makes it; layout, sizing and refresh skip it while
    // null.
    std::shared_ptr<Label> titleLabel_;
    // Null until imageView or setImage first makes it.
    std::shared_ptr<ImageView> imageView_;
    // Shrinks the bounds to the area where picture and title are placed, and adds to the fitting
    // size.
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    bool imageAboveTitle_ = false;
    void layoutImageAboveTitle(Rect content, Size imageSize, Size titleSize);
    bool alignsLeft() const;
    double alignedLeft(Rect content, double width) const;
    Rect movedBy(const EdgeInsets& insets, Rect frame) const;
    // Moves the picture when side by side, or shrinks its frame when stacked, as the title insets
    // do for the title.
    EdgeInsets imageInsets_;
};

}  // namespace platform
