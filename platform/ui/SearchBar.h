/*
 * Declares the search bar: its text and placeholder, cancel button visibility, colors, keyboard
 * traits and two weak listeners. Every event goes to the display controller first and then to the
 * delegate, but only the delegate is asked whether editing may begin, end or change the text. Both
 * listeners are weak, so the bar never keeps them alive.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/View.h"

namespace platform {

class Button;

// A search field with an optional cancel button.
class SearchBar : public View {
public:
    // Used both as the fitted height and as the cancel button's height.
    static constexpr double height = 44;

    // Shared defaults for every bar; barTintColor() falls back to this one's barTintColor.
    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
    };
    static Appearance& appearance();

    explicit SearchBar(Rect frame = {});
    static std::shared_ptr<SearchBar> create(Rect frame = {});
    std::string typeName() const override { return "SearchBar"; }

    const std::string& text() const { return text_; }
    // Sets the text directly: no delegate veto and no textDidChange, unlike typeText and
    // replaceText.
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    void setShowsCancelButton(bool shows, bool animated = false);
    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    void setBackgroundImage(std::optional<Image> image) { backgroundImage_ = std::move(image); }
    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
    // A search display controller hears the bar's events before the delegate.
    void setDisplayController(std::weak_ptr<SearchBarDelegate> controller) {
        displayController_ = std::move(controller);
    }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // False when the delegate refuses the change.
    bool replaceText(TextRange range, const std::string& replacement);
    // Takes the whole new text and works out the changed range itself.
    bool typeText(const std::string& newText);
    // The keyboard's search key.
    void pressReturn();
    // Only announces the press; the text and editing state are left as they are.
    void cancelButtonPressed();
    std::shared_ptr<Button> cancelButton() const { return cancelButton_; }

    Size sizeThatFits(Size size) const override;
    bool handleTap(Point location) override;
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    template <typename Call>
    void notify(Call call) {
        if (auto controller = displayController_.lock()) {
            call(*controller);
        }
        if (auto observer = delegate()) {
            call(*observer);
        }
    }

    std::string text_;
    std::string placeholder_;
    bool showsCancelButton_ = false;
    std::optional<Color> barTintColor_;
    std::optional<Image> backgroundImage_;
    TextInputTraits traits_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::weak_ptr<SearchBarDelegate> displayController_;
    std::shared_ptr<Button> cancelButton_;
    // True from a successful becomeFirstResponder until resignFirstResponder is allowed.
    bool editing_ = false;
};

}  // namespace platform
