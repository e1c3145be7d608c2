#include "platform/ui/Window.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/PresentationLayerView.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}

bool showsOnlyInLandscape(const ViewController& controller) {
    const unsigned supported = controller.supportedInterfaceOrientations();
    return (supported & InterfaceOrientationMaskLandscape) != 0 &&
           (supported & (InterfaceOrientationMaskPortrait | InterfaceOrientationMaskPortraitUpsideDown)) == 0;
}

// A phone turns its screen to landscape while the topmost presented screen shows only in
// landscape, and back to portrait when it goes. A window of another size than the screen's stays.
void turnForTopScreen(Window& window, const ViewController* top) {
    const auto& device = Device::current();
    if (device.isTablet()) {
        return;
    }
    const Size portrait = device.screenSize;
    const Size landscape{portrait.height, portrait.width};
    const Size current = window.bounds().size;
    const Size wanted = top && showsOnlyInLandscape(*top) ? landscape : portrait;
    if ((current == portrait || current == landscape) && current != wanted) {
        window.setFrame(Rect{window.frame().origin, wanted});
    }
}

}  // namespace

Window::Window(Rect frame) : View(frame) {
    setBackgroundColor(Color::white(0));
}

std::shared_ptr<Window> Window::create() {
    return std::make_shared<Window>(Device::current().screenBounds());
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == root_) {
        return;
    }
    auto previous = root_;
    if (previous && visible_) {
        previous->beginAppearanceTransition(false, false);
    }
    if (previous && previous->isViewLoaded()) {
        previous->view()->removeFromSuperview();
    }
    root_ = controller;
    if (root_) {
        auto view = root_->view();
        view->setFrame(bounds());
        insertSubview(view, 0);
        if (visible_) {
            root_->beginAppearanceTransition(true, false);
        }
    }
    if (visible_) {
        RunLoop::main().post([previous, current = root_] {
            if (previous) {
                previous->endAppearanceTransition();
            }
            if (current) {
                current->endAppearanceTransition();
            }
        });
    }
    setNeedsLayout();
}

void Window::makeKeyAndVisible() {
    keyWindowSlot() = std::static_pointer_cast<Window>(shared_from_this());
    setHidden(false);
    if (visible_) {
        return;
    }
    visible_ = true;
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        RunLoop::main().post([current = root_] { current->endAppearanceTransition(); });
    }
    setNeedsLayout();
}

bool Window::isKeyWindow() const {
    return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowSlot().lock();
}

std::vector<std::shared_ptr<ViewController>> Window::presentedControllers() const {
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (auto& layer : layers_) {
        if (auto controller = layer->controller()) {
            controllers.push_back(controller);
        }
    }
    return controllers;
}

std::shared_ptr<ViewController> Window::topViewController() const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (auto controller = (*layer)->controller()) {
            return controller;
        }
    }
    return root_;
}

bool Window::isCoveredByLayer(const View& view) const {
    for (const auto& input : {inputView_, accessoryView_}) {
        if (input && (&view == input.get() || view.isDescendantOf(*input))) {
            return false;
        }
    }
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        if (view.isDescendantOf(*layers_[index]) || &view == layers_[index].get()) {
            return index + 1 < layers_.size();
        }
    }
    return !layers_.empty();
}

void Window::addPresentationLayer(const std::shared_ptr<ViewController>& controller,
                                  ModalPresentationStyle style) {
    turnForTopScreen(*this, controller.get());
    auto layer = std::make_shared<PresentationLayerView>(bounds(), controller, style);
    layer->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    layers_.push_back(layer);
    addSubview(layer);
    layer->layoutIfNeeded();
}

void Window::removePresentationLayers(const std::shared_ptr<ViewController>& controller) {
    auto found = std::find_if(layers_.begin(), layers_.end(),
                              [&](const auto& layer) { return layer->controller() == controller; });
    for (auto it = found; it != layers_.end(); ++it) {
        if (auto presented = (*it)->controller(); presented && presented->isViewLoaded()) {
            presented->view()->removeFromSuperview();
        }
        (*it)->removeFromSuperview();
    }
    layers_.erase(found, layers_.end());
    turnForTopScreen(*this, layers_.empty() ? nullptr : layers_.back()->controller().get());
}

void Window::showInputViews(std::shared_ptr<View> inputView, std::shared_ptr<View> accessoryView) {
    for (const auto& shown : {inputView_, accessoryView_}) {
        if (shown) {
            shown->removeFromSuperview();
        }
    }
    inputView_ = std::move(inputView);
    accessoryView_ = std::move(accessoryView);
    for (const auto& shown : {inputView_, accessoryView_}) {
        if (shown) {
            addSubview(shown);
        }
    }
    setNeedsLayout();
}

void Window::hideInputViews(const std::shared_ptr<View>& inputView) {
    if (inputView != inputView_) {
        return;
    }
    showInputViews(nullptr, nullptr);
}

void Window::scheduleLayoutPass() {
    if (layoutPassScheduled_) {
        return;
    }
    layoutPassScheduled_ = true;
    RunLoop::main().post([weak = std::weak_ptr<View>(shared_from_this())] {
        if (auto self = std::static_pointer_cast<Window>(weak.lock())) {
            self->layoutPassScheduled_ = false;
            self->layoutIfNeeded();
        }
    });
}

void Window::layoutSubviews() {
    if (root_ && root_->isViewLoaded()) {
        root_->view()->setFrame(bounds());
    }
    for (auto& layer : layers_) {
        layer->setFrame(bounds());
        layer->setNeedsLayout();
    }
    double bottom = bounds().height();
    for (const auto& shown : {inputView_, accessoryView_}) {
        if (!shown) {
            continue;
        }
        double height =
            shown->frame().height() > 0 ? shown->frame().height() : (shown == inputView_ ? 216 : 44);
        bottom -= height;
        shown->setFrame(Rect::make(0, bottom, bounds().width(), height));
        bringSubviewToFront(shown);
    }
}

bool Window::isStatusBarHidden() const {
    return !Device::current().isTablet() && bounds().width() > bounds().height();
}

void Window::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["statusBarHeight"] = isStatusBarHidden() ? 0 : statusBarHeight;
    node["statusBarStyle"] =
        Application::shared().statusBarStyle() == StatusBarContent::LightContent ? "lightContent" : "default";
    if (auto responder = View::currentFirstResponder(); responder && responder->window().get() == this) {
        node["firstResponder"] = responder->id();
    }
}

}  // namespace platform
