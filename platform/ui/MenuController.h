#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class Button;
class View;

// The shared edit menu: a strip of items shown above a rectangle of a view. Which items show is
// asked of the responder when the menu opens; a tap on one performs it and closes the menu.
class MenuController {
public:
    struct MenuItem {
        std::string title;
        std::string action;
    };
    using CanPerform = std::function<bool(const std::string& action)>;
    using Perform = std::function<void(const std::string& action)>;

    static MenuController& sharedMenuController();

    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    void setTargetRect(Rect rect, const std::shared_ptr<View>& view);
    // Shows the items the responder can perform; nothing when it can perform none.
    void showMenu(const CanPerform& canPerform, Perform perform);
    void hideMenu();
    bool isMenuVisible() const;
    // The titles on screen, in order.
    std::vector<std::string> visibleTitles() const;
    // The button of a shown item, or null.
    std::shared_ptr<Button> buttonForAction(const std::string& action) const;

private:
    std::vector<MenuItem> items_;
    Rect targetRect_;
    std::weak_ptr<View> targetView_;
    std::shared_ptr<View> menuView_;
    std::vector<std::pair<std::string, std::shared_ptr<Button>>> buttons_;
    Perform perform_;
};

}  // namespace platform
