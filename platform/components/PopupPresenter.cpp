/*
 * Hosts another controller's view as a centred pop-up over a dimmed PopupView that fills the
 * screen. presentPopupViewController wraps the pop-up in a presenter and presents it, returning
 * null when the presentation did not take place. loadView adds the pop-up as a child controller
 * and fixes its size once; every layout re-centres it. dismiss records the animation, then has the
 * presenting controller dismiss; viewDidDisappear runs the dismissed callback at most once after
 * the presenter has left.
 */
#include "platform/components/PopupPresenter.h"

#include "platform/components/PopupView.h"
#include "platform/graphics/Device.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

Color dimColor() {
    return Color::white(0, 0.5);
}

// A size is empty when either side is zero or less, e.g. {300, 0}.
bool isEmpty(Size size) {
    return size.width <= 0 || size.height <= 0;
}

}  // namespace

PopupPresenter::PopupPresenter(std::shared_ptr<ViewController> popup, PopupAnimation animation)
    : popup_(std::move(popup)), animation_(animation) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<PopupPresenter> PopupPresenter::presentPopupViewController(
    const std::shared_ptr<ViewController>& presenting, std::shared_ptr<ViewController> popup,
    PopupAnimation animation, std::function<void()> dismissed) {
    // A null controller on either side returns null without presenting anything.
    if (!presenting || !popup) {
        return nullptr;
    }
    auto presenter = std::make_shared<PopupPresenter>(std::move(popup), animation);
    presenter->dismissed_ = std::move(dismissed);
    presenting->presentViewController(presenter, true);
    // presentingViewController is set only when the presentation took place, so null here reports
    // the refusal.
    return presenter->presentingViewController() ? presenter : nullptr;
}

bool PopupPresenter::dismissPopupViewController(const ViewController& presenting, PopupAnimation animation) {
    auto popup = popupOf(presenting);
    if (!popup) {
        return false;
    }
    popup->dismiss(animation);
    return true;
}

std::shared_ptr<PopupPresenter> PopupPresenter::popupOf(const ViewController& presenting) {
    // Yields null when the controller presents nothing or presents a controller that is not a
    // PopupPresenter.
    return std::dynamic_pointer_cast<PopupPresenter>(presenting.presentedViewController());
}

void PopupPresenter::dismiss(PopupAnimation animation) {
    auto presenting = presentingViewController();
    if (!presenting) {
        return;
    }
    // Storing the animation makes the dismissal use it, and later reads such as the snapshot
    // report it.
    animation_ = animation;
    presenting->dismissViewController(true);
}

Rect PopupPresenter::popupFrame() const {
    // Once the pop-up's view is loaded, its superview is the background; otherwise the screen
    // bounds are used.
    auto background = popup_->isViewLoaded() ? popup_->view()->superview() : nullptr;
    Rect area = background ? background->bounds() : Device::current().screenBounds();
    // The pop-up is centred in the area: a 300x200 pop-up in a 375x667 area gets the origin (37.5,
    // 233.5).
    return Rect::make((area.width() - size_.width) / 2, (area.height() - size_.height) / 2, size_.width,
                      size_.height);
}

void PopupPresenter::backgroundTapped(Point location) {
    // A tap inside the pop-up's frame, or any tap while the setting is off, does nothing.
    if (dismissesOnBackgroundTap_ && !popupFrame().contains(location)) {
        dismiss(animation_);
    }
}

void PopupPresenter::loadView() {
    auto self = std::static_pointer_cast<PopupPresenter>(shared_from_this());
    // The background holds the presenter weakly and forwards its taps to backgroundTapped.
    auto background = std::make_shared<PopupView>(Device::current().screenBounds(), self);
    background->setBackgroundColor(dimColor());
    setView(background);
    // Containment order: add the child, load its view, add that view, then call
    // didMoveToParentViewController.
    addChildViewController(popup_);
    auto popupView = popup_->view();
    // An empty preferred size, such as {0, 0}, falls back to the size the pop-up's view already
    // has.
    size_ =
        isEmpty(popup_->preferredContentSize()) ? popupView->frame().size : popup_->preferredContentSize();
    background->addSubview(popupView);
    popup_->didMoveToParentViewController(this);
    popupView->setFrame(popupFrame());
}

void PopupPresenter::viewWillLayoutSubviews() {
    // Re-centring on every layout keeps the pop-up in the middle when the background's bounds
    // change.
    popup_->view()->setFrame(popupFrame());
}

void PopupPresenter::viewDidDisappear(bool) {
    // The callback runs only once the presenter is no longer presented, not when it merely
    // disappears behind another presentation.
    if (presentingViewController() || !dismissed_) {
        return;
    }
    // The callback is moved out and cleared before the call, so it cannot run a second time.
    auto dismissed = std::move(dismissed_);
    dismissed_ = nullptr;
    dismissed();
}

}  // namespace platform
