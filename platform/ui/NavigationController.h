#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationBar;
class Toolbar;

// A stack of screens under a navigation bar (below the 20-point status bar when at the top of
// the screen), with an optional toolbar showing the top screen's toolbar items.
class NavigationController : public ViewController {
public:
    NavigationController() = default;
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr);
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    std::shared_ptr<Toolbar> toolbar();
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }

    // Unless set on the stack itself, the top screen's.
    Size preferredContentSize() const override;

    // Shows the top screen's toolbar items again.
    void refreshToolbar();

    void loadView() override;
    void viewWillLayoutSubviews() override;
    // The top screen's, so a screen shown in a stack keeps the orientations it asks for.
    unsigned supportedInterfaceOrientations() const override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    friend class TabBarController;
    // Replaces the stack without appearance calls (the More list borrows stacks).
    void replaceStackSilently(std::vector<std::shared_ptr<ViewController>> controllers);
    void setStackChangeHandler(std::function<void()> handler) { stackChanged_ = std::move(handler); }
    void changeStack(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    void adoptChildren(const std::vector<std::shared_ptr<ViewController>>& previous);
    void refreshBar();
    void layoutChildren();
    double statusBarInset() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> navigationBar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool navigationBarHidden_ = false;
    bool toolbarHidden_ = true;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::function<void()> stackChanged_;
};

}  // namespace platform
