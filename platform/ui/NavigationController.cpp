/*
 * Keeps a stack of child controllers and shows only the top one's view between a navigation bar
 * and a toolbar. Stack changes through push, pop and setViewControllers funnel into changeStack.
 * It swaps the stack and re-parents the children, runs the appearance callbacks and the delegate
 * around a change of top, then rebuilds the bar items and the toolbar and lays out the container
 * again. replaceStackSilently does the same without callbacks, delegate or change handler. The bar
 * and the toolbar are created lazily, and their refresh methods do nothing until they exist.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto controller = std::make_shared<NavigationController>();
    if (root) {
        // The root is set through replaceStackSilently, so no appearance calls, delegate calls or
        // stack-changed handler fire.
        controller->replaceStackSilently({std::move(root)});
    }
    return controller;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

Size NavigationController::preferredContentSize() const {
    const Size own = ViewController::preferredContentSize();
    const auto top = topViewController();
    // A size set on this controller wins only when both sides are positive; otherwise the top
    // controller's size is used, if there is one.
    return (own.width > 0 && own.height > 0) || !top ? own : top->preferredContentSize();
}

unsigned NavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    changeStack(std::move(controllers), animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // A null controller, or one already on the stack, is ignored, so a controller never appears
    // twice.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        return;
    }
    auto controllers = stack_;
    controllers.push_back(controller);
    changeStack(std::move(controllers), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped; with one or no controller this returns null and changes nothing.
    if (stack_.size() < 2) {
        return nullptr;
    }
    auto popped = stack_.back();
    changeStack(std::vector<std::shared_ptr<ViewController>>(stack_.begin(), stack_.end() - 1), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.size() < 2) {
        return {};
    }
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto found = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing is popped when the controller is not on the stack or is already on top; otherwise
    // everything above it is returned, lowest first.
    if (found == stack_.end() || found + 1 == stack_.end()) {
        return {};
    }
    std::vector<std::shared_ptr<ViewController>> popped(found + 1, stack_.end());
    changeStack(std::vector<std::shared_ptr<ViewController>>(stack_.begin(), found + 1), animated);
    return popped;
}

void NavigationController::adoptChildren(const std::vector<std::shared_ptr<ViewController>>& previous) {
    for (auto& controller : previous) {
        // Only controllers that left the stack and still have this as their parent lose their view
        // and parent link, so a controller that was moved elsewhere is not detached; each current
        // one is then added as a child.
        if (std::find(stack_.begin(), stack_.end(), controller) == stack_.end() &&
            controller->parentViewController().get() == this) {
            if (controller->isViewLoaded()) {
                controller->view()->removeFromSuperview();
            }
            controller->removeFromParentViewController();
        }
    }
    for (auto& controller : stack_) {
        addChildViewController(controller);
    }
}

void NavigationController::changeStack(std::vector<std::shared_ptr<ViewController>> controllers,
                                       bool animated) {
    assertMainThread();
    // Keeps this controller alive until changeStack returns, even if a callback releases it.
    auto keepAlive = shared_from_this();
    auto previous = stack_;
    auto oldTop = topViewController();
    stack_ = std::move(controllers);
    adoptChildren(previous);
    auto newTop = topViewController();
    if (newTop != oldTop) {
        bool visible = isVisible();
        if (visible && newTop) {
            // Touching view() loads the new top's view before its appearance transition begins.
            newTop->view();
        }
        if (visible && oldTop) {
            oldTop->beginAppearanceTransition(false, animated);
        }
        if (visible && newTop) {
            newTop->beginAppearanceTransition(true, animated);
        }
        auto observer = delegate();
        if (observer && newTop) {
            observer->willShowViewController(*this, *newTop, animated);
        }
        std::weak_ptr<ViewController> weakSelf = shared_from_this();
        // Both transitions end, and didShow runs, on a later turn of the main run loop. The posted
        // task holds the controllers strongly but this controller weakly, and didShow is skipped
        // if another change has replaced the top by then.
        RunLoop::main().post([weakSelf, previous, oldTop, newTop, visible, animated] {
            if (visible && oldTop) {
                oldTop->endAppearanceTransition();
            }
            if (visible && newTop) {
                newTop->endAppearanceTransition();
            }
            auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
            auto observer = self ? self->delegate() : nullptr;
            if (observer && newTop && self->topViewController() == newTop) {
                observer->didShowViewController(*self, *newTop, animated);
            }
        });
    }
    refreshBar();
    refreshToolbar();
    layoutChildren();
    if (stackChanged_) {
        // The handler is copied so the call survives even if the handler replaces stackChanged_
        // itself.
        auto handler = stackChanged_;
        handler();
    }
}

void NavigationController::replaceStackSilently(std::vector<std::shared_ptr<ViewController>> controllers) {
    auto previous = stack_;
    stack_ = std::move(controllers);
    adoptChildren(previous);
    refreshBar();
    refreshToolbar();
    layoutChildren();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // Created on first use; refreshBar catches the new bar up with a stack set before it existed,
    // and its back action pops one level, animated.
    if (!navigationBar_) {
        navigationBar_ = NavigationBar::create();
        navigationBar_->setBackAction([weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) {
                self->popViewController(true);
            }
        });
        refreshBar();
    }
    return navigationBar_;
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
    if (!toolbar_) {
        toolbar_ = Toolbar::create();
        refreshToolbar();
    }
    return toolbar_;
}

void NavigationController::refreshBar() {
    if (!navigationBar_) {
        return;
    }
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& controller : stack_) {
        items.push_back(controller->navigationItem());
    }
    navigationBar_->setItems(std::move(items));
}

void NavigationController::refreshToolbar() {
    if (!toolbar_) {
        return;
    }
    auto top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
}

void NavigationController::loadView() {
    // The container fills the device screen; adding the bar and toolbar here creates them if
    // needed, and layoutChildren inserts the top view beneath them.
    auto container = View::create(Device::current().screenBounds());
    container->setBackgroundColor(Color::white(1));
    setView(container);
    container->addSubview(navigationBar());
    container->addSubview(toolbar());
    layoutChildren();
}

void NavigationController::viewWillLayoutSubviews() {
    layoutChildren();
}

// Gives the part of the status bar the view lies under: a view at y 0 in its window gets all of
// Window::statusBarHeight, one placed that far down or lower gets 0, and with no window the full
// height is assumed.
double NavigationController::statusBarInset() const {
    auto window = windowOfView();
    if (!window) {
        return Window::statusBarHeight;
    }
    auto self = std::const_pointer_cast<NavigationController>(
        std::static_pointer_cast<const NavigationController>(shared_from_this()));
    Point origin = self->view()->convertPointToView(Point{0, 0}, window.get());
    return std::max(0.0, Window::statusBarHeight - origin.y);
}

// Worked case: bounds of 320 by 480 and an inset of 20 put the bar at y 20 and the content from y
// 64; with the toolbar hidden, the content runs to 480 and is 416 high. The bar keeps its frame
// while hidden, and a hidden bar lets the content start at y 0.
void NavigationController::layoutChildren() {
    if (!isViewLoaded()) {
        return;
    }
    auto container = view();
    Rect bounds = container->bounds();
    double inset = statusBarInset();
    auto bar = navigationBar();
    bar->setHidden(navigationBarHidden_);
    bar->setFrame(Rect::make(0, inset, bounds.width(), NavigationBar::height));
    double top = navigationBarHidden_ ? 0 : inset + NavigationBar::height;
    auto tools = toolbar();
    tools->setHidden(toolbarHidden_);
    tools->setFrame(Rect::make(0, bounds.height() - Toolbar::height, bounds.width(), Toolbar::height));
    double bottom = toolbarHidden_ ? bounds.height() : bounds.height() - Toolbar::height;
    auto shown = topViewController();
    for (auto& controller : stack_) {
        // Views of lower controllers are removed, but only when this container is their superview.
        if (controller != shown && controller->isViewLoaded() &&
            controller->view()->superview() == container) {
            controller->view()->removeFromSuperview();
        }
    }
    if (shown) {
        auto content = shown->view();
        content->setFrame(Rect::make(0, top, bounds.width(), std::max(0.0, bottom - top)));
        if (content->superview() != container) {
            // Index 0 keeps the content below the bar and the toolbar.
            container->insertSubview(content, 0);
        }
    }
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    // Appearance forwarding reaches only the top controller.
    auto top = topViewController();
    return top ? std::vector<std::shared_ptr<ViewController>>{top}
               : std::vector<std::shared_ptr<ViewController>>{};
}

}  // namespace platform
