#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/StyledAlertButtonStyle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class ImageView;
class Label;

// An alert drawn by us: a box with a round badge of the alert's colour holding a picture, a
// title, a subtitle and full-width buttons with their own colours and fonts. Presented like an
// alert, over full screen, so nothing beneath can be touched while it is shown.
class StyledAlert : public ViewController {
public:
    StyledAlert();
    static std::shared_ptr<StyledAlert> create();
    std::string className() const override { return "StyledAlert"; }

    // A button that closes the alert and then, on the main loop, runs the action.
    std::shared_ptr<Button> addButton(const std::string& title, std::function<void()> action = {},
                                      StyledAlertButtonStyle style = {});
    std::vector<std::shared_ptr<Button>> buttons() const;

    // Shows the alert over the controller, or over what it presents: the picture in a badge of
    // the colour, the title, the subtitle, the buttons and, when its title is given, a close
    // button. A duration above 0 closes the alert after that many seconds.
    void showCustom(const std::shared_ptr<ViewController>& over, std::optional<Image> image, Color color,
                    std::string title, std::string subtitle, std::optional<std::string> closeButtonTitle,
                    double duration);
    void hideView();

    const Color& color() const { return color_; }
    const std::string& subtitle() const { return subtitle_; }

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    struct Entry {
        std::shared_ptr<Button> button;
        std::function<void()> action;
        std::optional<Color> backgroundColor;
    };

    void buttonTapped(std::size_t index);
    void hideThen(std::function<void()> then);
    void applyColor();
    void layoutBox();

    std::vector<Entry> entries_;
    Color color_ = Color::rgb(0.13, 0.59, 0.95);
    std::optional<Image> image_;
    std::string subtitle_;
    bool acted_ = false;
    std::shared_ptr<Timer> hideTimer_;
    std::shared_ptr<View> box_;
    std::shared_ptr<View> badge_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> subtitleLabel_;
};

}  // namespace platform
