/*
 * Hooks a navigation controller's delegate can override to hear before and after a screen is
 * shown; both default to doing nothing.
 */
#pragma once

namespace platform {

class NavigationController;
class ViewController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

}  // namespace platform
