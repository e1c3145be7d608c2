#pragma once

#include <functional>
#include <memory>

#include "platform/components/PopupAnimation.h"
#include "platform/ui/ViewController.h"

namespace platform {

// Shows a controller's view as a pop-up: centred over a dimmed background that covers the
// window, at the controller's preferred content size (else the size of its view). A tap on the
// background closes it unless that is switched off. Presented over full screen like any
// controller; the pop-up's controller is its child.
class PopupPresenter : public ViewController {
public:
    static constexpr double animationDuration = 0.35;

    PopupPresenter(std::shared_ptr<ViewController> popup, PopupAnimation animation);
    std::string className() const override { return "PopupPresenter"; }

    // Presents the pop-up over the controller; null when the controller cannot present now (it
    // is not in a window or presents something already). The dismissed callback runs on the
    // main loop once the pop-up has gone, whichever way it was closed.
    static std::shared_ptr<PopupPresenter> presentPopupViewController(
        const std::shared_ptr<ViewController>& presenting, std::shared_ptr<ViewController> popup,
        PopupAnimation animation, std::function<void()> dismissed = {});
    // Closes the pop-up that the controller (or its container) presents; false when none.
    static bool dismissPopupViewController(const ViewController& presenting, PopupAnimation animation);
    // The pop-up that the controller (or its container) presents, or null.
    static std::shared_ptr<PopupPresenter> popupOf(const ViewController& presenting);

    const std::shared_ptr<ViewController>& popupViewController() const { return popup_; }
    // On unless cleared.
    bool dismissesOnBackgroundTap() const { return dismissesOnBackgroundTap_; }
    void setDismissesOnBackgroundTap(bool dismisses) { dismissesOnBackgroundTap_ = dismisses; }
    // The animation of the presentation, then of the dismissal.
    PopupAnimation animation() const { return animation_; }

    void dismiss(PopupAnimation animation);
    Rect popupFrame() const;
    // A tap on the background at the location in its coordinates: outside the pop-up it closes
    // the pop-up with the presentation's animation, when allowed.
    void backgroundTapped(Point location);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<ViewController> popup_;
    PopupAnimation animation_;
    bool dismissesOnBackgroundTap_ = true;
    std::function<void()> dismissed_;
    Size size_;
};

}  // namespace platform
