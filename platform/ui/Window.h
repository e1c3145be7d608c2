#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ui/ModalPresentationStyle.h"
#include "platform/ui/View.h"

namespace platform {

class PresentationLayerView;
class ViewController;

// The application window: the root controller's view, then one layer per presented
// controller, bottom to top.
class Window : public View {
public:
    static constexpr double statusBarHeight = 20;

    explicit Window(Rect frame);
    // A window of the current device's screen size.
    static std::shared_ptr<Window> create();
    std::string typeName() const override { return "Window"; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    void makeKeyAndVisible();
    static std::shared_ptr<Window> keyWindow();

    // The controllers presented over the root, bottom to top.
    std::vector<std::shared_ptr<ViewController>> presentedControllers() const;
    // The topmost presented controller, else the root.
    std::shared_ptr<ViewController> topViewController() const;
    // True when a presentation layer lies over the layer that holds the view.
    bool isCoveredByLayer(const View& view) const;
    // The presentation layer that holds the view; null for a view of the root or the input view.
    std::shared_ptr<View> layerHolding(const View& view) const;

    void addPresentationLayer(const std::shared_ptr<ViewController>& controller,
                              ModalPresentationStyle style);
    // Removes the layer of the controller and all above it.
    void removePresentationLayers(const std::shared_ptr<ViewController>& controller);
    // Turns the window to the way the device is held when the application and the screen that
    // decides allow it. The window keeps its way otherwise, unless that is no longer allowed.
    void attemptRotationToDeviceOrientation();
    // The screen whose orientations count: the topmost one presented over the whole window,
    // else the root.
    std::shared_ptr<ViewController> orientationDecider() const;

    // The first responder's input view (shown instead of the keyboard), at the bottom of the
    // window over all layers.
    void showInputView(std::shared_ptr<View> inputView);
    // Hides it when it is the shown one.
    void hideInputView(const std::shared_ptr<View>& inputView);

    // A phone hides the status bar while its screen stands in landscape.
    bool isStatusBarHidden() const;

    // Coalesces layout requests of the tree into one pass on the next main-loop turn.
    void scheduleLayoutPass();
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    std::optional<std::size_t> indexOfLayerHolding(const View& view) const;

    std::shared_ptr<ViewController> root_;
    std::vector<std::shared_ptr<PresentationLayerView>> layers_;
    std::shared_ptr<View> inputView_;
    bool visible_ = false;
    bool layoutPassScheduled_ = false;
};

}  // namespace platform
