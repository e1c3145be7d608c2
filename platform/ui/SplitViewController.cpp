/*
 * Holds an ordered list of child controllers, the first the primary and the second the detail, and
 * lays their views into its container. childrenForAppearance picks the shown children from the
 * display mode; layoutChildren frames those and detaches the others. While visible,
 * setViewControllers begins disappearance and appearance transitions at once and ends them on a
 * later run-loop turn. Off the tablet idiom the controller is collapsed and shows one child, and
 * showDetailViewController pushes onto a navigation-controller primary.
 */
#include "platform/ui/SplitViewController.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<SplitViewController> SplitViewController::create() {
    return std::make_shared<SplitViewController>();
}

void SplitViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    // Keeps this controller alive through child callbacks until the method returns.
    auto keepAlive = shared_from_this();
    // Captured before the list changes, so the posted task can end these controllers' transitions.
    auto previousShown = childrenForAppearance();
    bool visible = isVisible();
    for (auto& controller : controllers) {
        if (visible && controller) {
            // Forces each incoming view to exist before the transitions and layout below, but only
            // while visible.
            controller->view();
        }
    }
    for (auto& previous : std::vector<std::shared_ptr<ViewController>>(controllers_)) {
        // Old controllers missing from the new list start disappearing if visible, lose their view
        // from its superview and leave the parent. Controllers in both lists stay.
        if (std::find(controllers.begin(), controllers.end(), previous) == controllers.end()) {
            if (visible) {
                previous->beginAppearanceTransition(false, false);
            }
            if (previous->isViewLoaded()) {
                previous->view()->removeFromSuperview();
            }
            previous->removeFromParentViewController();
        }
    }
    controllers_ = std::move(controllers);
    for (auto& controller : controllers_) {
        addChildViewController(controller);
    }
    auto shown = childrenForAppearance();
    if (visible) {
        for (auto& controller : shown) {
            controller->beginAppearanceTransition(true, false);
        }
        // Ending the transitions is deferred to the main run loop. The lambda holds shared_ptr
        // copies, so the controllers live until it runs.
        RunLoop::main().post([previousShown, shown] {
            for (auto& controller : previousShown) {
                controller->endAppearanceTransition();
            }
            for (auto& controller : shown) {
                controller->endAppearanceTransition();
            }
        });
    }
    layoutChildren();
}

bool SplitViewController::isCollapsed() const {
    // Collapsing depends only on the device idiom.
    return Device::current().idiom != InterfaceIdiom::Pad;
}

SplitViewControllerDisplayMode SplitViewController::displayMode() const {
    if (isCollapsed()) {
        return SplitViewControllerDisplayMode::PrimaryHidden;
    }
    // On a tablet, Automatic resolves to AllVisible and other preferences pass through unchanged.
    return preferredDisplayMode_ == SplitViewControllerDisplayMode::Automatic
               ? SplitViewControllerDisplayMode::AllVisible
               : preferredDisplayMode_;
}

void SplitViewController::showDetailViewController(const std::shared_ptr<ViewController>& controller) {
    // A delegate answering true has handled the detail entirely.
    if (auto observer = delegate_.lock(); observer && observer->showDetailViewController(*this, controller)) {
        return;
    }
    // A collapsed split with a navigation-controller primary pushes the detail instead of
    // replacing it.
    if (isCollapsed() && !controllers_.empty()) {
        if (auto stack = std::dynamic_pointer_cast<NavigationController>(controllers_.front())) {
            stack->pushViewController(controller, true);
            return;
        }
    }
    auto controllers = controllers_;
    // A shorter list is padded to two entries so the detail lands at index 1.
    if (controllers.size() < 2) {
        controllers.resize(2);
    }
    controllers[1] = controller;
    setViewControllers(controllers);
}

void SplitViewController::loadView() {
    // The container is sized to the screen bounds.
    auto container = View::create(Device::current().screenBounds());
    // Shows through the one-point gap between the columns: the divider, dark as on the phone.
    container->setBackgroundColor(Color::white(0));
    setView(container);
    layoutChildren();
}

void SplitViewController::viewWillLayoutSubviews() {
    layoutChildren();
}

void SplitViewController::layoutChildren() {
    // Nothing is laid out before the view loads; loadView calls this again once it has.
    if (!isViewLoaded()) {
        return;
    }
    auto container = view();
    Rect bounds = container->bounds();
    auto shown = childrenForAppearance();
    for (auto& controller : controllers_) {
        bool isShown = std::find(shown.begin(), shown.end(), controller) != shown.end();
        // Only views still in this container are detached; views moved elsewhere are left alone.
        if (!isShown && controller->isViewLoaded() && controller->view()->superview() == container) {
            controller->view()->removeFromSuperview();
        }
    }
    // A single shown child fills the whole bounds.
    bool sideBySide = shown.size() > 1;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        auto content = shown[index]->view();
        Rect frame = bounds;
        if (sideBySide) {
            // For example, bounds of 1024x768 give a primary at (0, 0, 320, 768) and a detail at
            // (321, 0, 703, 768). Narrow bounds clamp the detail width to 0.
            frame = index == 0
                        ? Rect::make(0, 0, primaryColumnWidth, bounds.height())
                        : Rect::make(primaryColumnWidth + 1, 0,
                                     std::max(0.0, bounds.width() - primaryColumnWidth - 1), bounds.height());
        }
        content->setFrame(frame);
        if (content->superview() != container) {
            container->addSubview(content);
        }
    }
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::childrenForAppearance() const {
    if (controllers_.empty()) {
        return {};
    }
    // PrimaryHidden shows the detail on a tablet that has one, else the primary. Because collapsed
    // always reports PrimaryHidden, phones show the primary. Other modes show every child.
    if (displayMode() == SplitViewControllerDisplayMode::PrimaryHidden) {
        return controllers_.size() > 1 && !isCollapsed()
                   ? std::vector<std::shared_ptr<ViewController>>{controllers_[1]}
                   : std::vector<std::shared_ptr<ViewController>>{controllers_[0]};
    }
    return controllers_;
}

}  // namespace platform
