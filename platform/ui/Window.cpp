/*
 * Hosts the root controller's view, a stack of presentation layers with one per presented
 * controller, and an optional input view above them. Root swaps and the first showing drive
 * appearance transitions: begin calls run at once and end calls are posted to the next main-loop
 * turn. turnWindow switches the window between the screen's upright and sideways sizes, using the
 * application's allowed orientations, those of the topmost full-screen-style presented controller
 * or else the root, and the device sensor. The window also tracks the key window, coalesces layout
 * into one posted pass, and adds status bar, clock and first responder data to snapshots.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/PresentationLayerView.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> slot;
    return slot;
}

// How the status bar's clock reads in the interface locale: its language tag and whether the
// locale's short time has a 12-hour clock.
nlohmann::json clockOf(const Locale& locale) {
    // The last result is cached together with the locale identifier it was computed for, and is
    // recomputed only when the identifier changes.
    static std::string identifier;
    static nlohmann::json clock;
    if (clock.is_null() || identifier != locale.identifier) {
        const std::string pattern =
            DateFormatter::patternForStyles(DateFormatterStyle::None, DateFormatterStyle::Short, locale);
        std::string tag = locale.identifier;
        // An identifier such as en_US becomes the tag en-US.
        std::replace(tag.begin(), tag.end(), '_', '-');
        // The date pattern letters h and K are 12-hour hour fields, so their presence in the short
        // time pattern means a 12-hour clock.
        clock = {{"locale", tag}, {"hour12", pattern.find_first_of("hK") != std::string::npos}};
        identifier = locale.identifier;
    }
    return clock;
}

bool decidesOrientation(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::OverFullScreen;
}

bool allowsLandscape(unsigned orientations) {
    return (orientations & InterfaceOrientationMaskLandscape) != 0;
}

bool allowsPortrait(unsigned orientations) {
    return (orientations & (InterfaceOrientationMaskPortrait | InterfaceOrientationMaskPortraitUpsideDown)) !=
           0;
}

// How the device is held, when it is upright or on its side.
std::optional<bool> deviceHeldInLandscape() {
    switch (DeviceOrientationSensor::orientation()) {
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight:
            return true;
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
            return false;
        default:
            return std::nullopt;
    }
}

// The orientations the window may take under the deciding screen: those the application allows
// for the window, narrowed by the screen's own; a screen that shows in none of the application's
// (a graph that shows only in landscape, on a phone that runs upright) keeps its own.
unsigned allowedOrientations(Window& window, const ViewController* decider) {
    const unsigned application = Application::shared().supportedInterfaceOrientationsForWindow(window);
    const unsigned screen = decider ? decider->supportedInterfaceOrientations() : InterfaceOrientationMaskAll;
    // If the application allows only portrait and the screen only landscape, the intersection is
    // zero and the screen's landscape mask is returned.
    return (application & screen) != 0 ? application & screen : screen;
}

// Turns the window between the screen's upright and sideways size: to the way the device is held
// when asked to follow it and that is allowed, otherwise only out of a way no longer allowed. A
// window of another size than the screen's stays.
void turnWindow(Window& window, const ViewController* decider, bool followDevice) {
    const Size screen = Device::current().screenSize;
    // Upright is always the narrower side as width, whichever way the device reports its screen
    // size.
    const Size portrait{std::min(screen.width, screen.height), std::max(screen.width, screen.height)};
    const Size landscape{portrait.height, portrait.width};
    const Size current = window.bounds().size;
    // A window sized differently from the screen in both ways is never turned.
    if (current != portrait && current != landscape) {
        return;
    }
    const unsigned allowed = allowedOrientations(window, decider);
    // A square screen matches both sizes and counts as upright.
    const bool inLandscape = current == landscape && current != portrait;
    const bool stays = inLandscape ? allowsLandscape(allowed) : allowsPortrait(allowed);
    // When the current way is not allowed, the window flips to the other way.
    bool toLandscape = stays ? inLandscape : !inLandscape;
    const auto held = deviceHeldInLandscape();
    // The device's posture wins only when it is followed or the window must move anyway, and only
    // if that way is allowed. For example, an upright window whose decider allows only landscape,
    // on a device held upright, still goes to landscape. A device lying flat gives no posture and
    // is ignored.
    if ((followDevice || !stays) && held && (*held ? allowsLandscape(allowed) : allowsPortrait(allowed))) {
        toLandscape = *held;
    }
    if (toLandscape != inLandscape) {
        window.setFrame(Rect{window.frame().origin, toLandscape ? landscape : portrait});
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
    // Setting the same controller again changes nothing and runs no transitions.
    if (controller == root_) {
        return;
    }
    auto previous = root_;
    // The outgoing root starts disappearing only when the window is already shown.
    if (previous && visible_) {
        previous->beginAppearanceTransition(false, false);
    }
    if (previous && previous->isViewLoaded()) {
        previous->view()->removeFromSuperview();
    }
    root_ = controller;
    // The window turns for the new root before that root's view is sized, so the view gets the
    // final bounds.
    turnWindow(*this, orientationDecider().get(), false);
    if (root_) {
        // Asking for the view loads it when it has not been made yet.
        auto view = root_->view();
        view->setFrame(bounds());
        // Index 0 keeps the root view below every presentation layer and the input view.
        insertSubview(view, 0);
        if (visible_) {
            root_->beginAppearanceTransition(true, false);
        }
    }
    if (visible_) {
        // The captured shared pointers keep both controllers alive until their transitions end on
        // the next main-loop turn.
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
    // The key window is set on every call, while the appearance work below runs only on the first
    // showing.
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

std::optional<std::size_t> Window::indexOfLayerHolding(const View& view) const {
    for (std::size_t index = 0; index < layers_.size(); ++index) {
        if (view.isDescendantOf(*layers_[index]) || &view == layers_[index].get()) {
            return index;
        }
    }
    return std::nullopt;
}

bool Window::isCoveredByLayer(const View& view) const {
    // The input view and its subviews are never treated as covered.
    if (inputView_ && (&view == inputView_.get() || view.isDescendantOf(*inputView_))) {
        return false;
    }
    const auto index = indexOfLayerHolding(view);
    // With 3 layers, a view in layer 1 is covered (2 < 3) and one in layer 2 is not; a view in no
    // layer, such as one of the root, is covered as soon as any layer exists.
    return index ? *index + 1 < layers_.size() : !layers_.empty();
}

std::shared_ptr<View> Window::layerHolding(const View& view) const {
    const auto index = indexOfLayerHolding(view);
    return index ? layers_[*index] : nullptr;
}

void Window::addPresentationLayer(const std::shared_ptr<ViewController>& controller,
                                  ModalPresentationStyle style) {
    // A full-screen or over-full-screen presentation decides the orientation itself; any other
    // style leaves it to the current decider. The window turns before the layer is made, so the
    // layer takes the turned bounds.
    turnWindow(*this, decidesOrientation(style) ? controller.get() : orientationDecider().get(), false);
    auto layer = std::make_shared<PresentationLayerView>(bounds(), controller, style);
    layer->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    layers_.push_back(layer);
    addSubview(layer);
    layer->layoutIfNeeded();
}

void Window::removePresentationLayers(const std::shared_ptr<ViewController>& controller) {
    auto found = std::find_if(layers_.begin(), layers_.end(),
                              [&](const auto& layer) { return layer->controller() == controller; });
    // Each removed layer first drops the presented controller's view, then leaves the window.
    for (auto it = found; it != layers_.end(); ++it) {
        if (auto presented = (*it)->controller(); presented && presented->isViewLoaded()) {
            presented->view()->removeFromSuperview();
        }
        (*it)->removeFromSuperview();
    }
    // If the controller has no layer, found is the end and nothing is removed, but the orientation
    // is still re-evaluated.
    layers_.erase(found, layers_.end());
    turnWindow(*this, orientationDecider().get(), false);
}

void Window::attemptRotationToDeviceOrientation() {
    turnWindow(*this, orientationDecider().get(), true);
}

std::shared_ptr<ViewController> Window::orientationDecider() const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        auto controller = (*layer)->controller();
        if (controller && decidesOrientation((*layer)->style())) {
            return controller;
        }
    }
    return root_;
}

void Window::showInputView(std::shared_ptr<View> inputView) {
    if (inputView_) {
        inputView_->removeFromSuperview();
    }
    inputView_ = std::move(inputView);
    if (inputView_) {
        addSubview(inputView_);
    }
    setNeedsLayout();
}

void Window::hideInputView(const std::shared_ptr<View>& inputView) {
    if (inputView != inputView_) {
        return;
    }
    showInputView(nullptr);
}

void Window::scheduleLayoutPass() {
    if (layoutPassScheduled_) {
        return;
    }
    layoutPassScheduled_ = true;
    // The weak capture lets a released window skip the pass; the flag is cleared before layout, so
    // requests made during the pass schedule a new one.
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
    if (inputView_) {
        // The input view keeps its own height, or 216 points when it has none, and is pinned to
        // the bottom edge.
        double height = inputView_->frame().height() > 0 ? inputView_->frame().height() : 216;
        inputView_->setFrame(Rect::make(0, bounds().height() - height, bounds().width(), height));
        // Brought to the front because layers added after it would otherwise cover it.
        bringSubviewToFront(inputView_);
    }
}

bool Window::isStatusBarHidden() const {
    // A phone window wider than tall counts as landscape and hides the status bar; a tablet always
    // shows it.
    return !Device::current().isTablet() && bounds().width() > bounds().height();
}

void Window::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["statusBarHeight"] = isStatusBarHidden() ? 0 : statusBarHeight;
    node["statusBarStyle"] =
        Application::shared().statusBarStyle() == StatusBarContent::LightContent ? "lightContent" : "default";
    node["clock"] = clockOf(Locale::current());
    // The first responder is recorded only when it belongs to this window.
    if (auto responder = View::currentFirstResponder(); responder && responder->window().get() == this) {
        node["firstResponder"] = responder->id();
    }
}

}  // namespace platform
