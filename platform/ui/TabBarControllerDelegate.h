/*
 * Optional callbacks for a tab bar controller: every method has a default that does nothing, and
 * by default every selection is allowed.
 */
#pragma once

#include <memory>
#include <vector>

namespace platform {

class TabBarController;
class ViewController;

class TabBarControllerDelegate {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    virtual ~TabBarControllerDelegate() = default;
    // Returning false vetoes the tap, and the controller then redraws its bar.
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
    virtual void willBeginCustomizingViewControllers(TabBarController&, const Controllers&) {}
    // changed is true when the order differs from the one at the start of customizing.
    virtual void willEndCustomizingViewControllers(TabBarController&, const Controllers&, bool /*changed*/) {}
    virtual void didEndCustomizingViewControllers(TabBarController&, const Controllers&, bool /*changed*/) {}
};

}  // namespace platform
