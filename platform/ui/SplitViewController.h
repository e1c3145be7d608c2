#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class SplitViewController;

enum class SplitViewControllerDisplayMode { Automatic, PrimaryHidden, AllVisible, PrimaryOverlay };

class SplitViewControllerDelegate {
public:
    virtual ~SplitViewControllerDelegate() = default;
    // True when the delegate showed the detail itself.
    virtual bool showDetailViewController(SplitViewController&, const std::shared_ptr<ViewController>&) {
        return false;
    }
};

// A primary (list) and a secondary (detail) controller: side by side on tablets, only the
// primary on phones (collapsed), where showing a detail pushes it onto the primary's stack.
class SplitViewController : public ViewController {
public:
    static constexpr double primaryColumnWidth = 320;

    SplitViewController() = default;
    static std::shared_ptr<SplitViewController> create();
    std::string className() const override { return "SplitViewController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    bool isCollapsed() const;
    SplitViewControllerDisplayMode displayMode() const;
    void showDetailViewController(const std::shared_ptr<ViewController>& controller);
    void setDelegate(std::weak_ptr<SplitViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadView() override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void layoutChildren();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    SplitViewControllerDisplayMode preferredDisplayMode_ = SplitViewControllerDisplayMode::Automatic;
    std::weak_ptr<SplitViewControllerDelegate> delegate_;
};

}  // namespace platform
