/*
 * Presents a child controller inside a fixed-size sheet on a dimmed full-window background.
 * loadView builds a FormSheetView background, then a clipped sheet view holding the child's view,
 * and copies the shared background look at that moment. placeFormSheet moves the sheet to
 * formSheetFrame, which keeps it above the keyboard. It runs on layout, from the centring setter,
 * and whenever the background is hit-tested or snapshotted. willDismissPosted_ lets each dismissal
 * post the will notification once, always before the did notification.
 */
#include "platform/components/FormSheetPresenter.h"

#include <algorithm>

#include "platform/components/FormSheetView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Device.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// These keyboard heights are used while a view of the window is first responder; topInset is the
// sheet's top when it is not centred.
constexpr double phoneKeyboardHeight = 216;
constexpr double tabletKeyboardHeight = 352;
constexpr double shadowOpacity = 0.5;
constexpr double topInset = 66;

double heightOr(const View& view, double fallback) {
    return view.frame().height() > 0 ? view.frame().height() : fallback;
}

// The height the keyboard (or the first responder's input view) covers at the bottom of the
// window while a view of the window is first responder.
double keyboardHeight(const Window& window) {
    auto responder = View::currentFirstResponder();
    if (!responder || responder->window().get() != &window) {
        return 0;
    }
    bool tablet = Device::current().idiom == InterfaceIdiom::Pad;
    double height = tablet ? tabletKeyboardHeight : phoneKeyboardHeight;
    // Only a TextField's input view replaces the default height, and an input view without a
    // positive height counts as 216 points, on tablets too.
    auto field = std::dynamic_pointer_cast<TextField>(responder);
    if (!field) {
        return height;
    }
    if (field->inputView()) {
        height = heightOr(*field->inputView(), phoneKeyboardHeight);
    }
    return height;
}

}  // namespace

FormSheetPresenter::BackgroundAppearance& FormSheetPresenter::backgroundAppearance() {
    // A single instance is shared by every sheet. loadView copies it, so a change reaches only
    // sheets loaded afterwards.
    static BackgroundAppearance shared;
    return shared;
}

FormSheetPresenter::FormSheetPresenter(Size size, std::shared_ptr<ViewController> controller)
    : content_(std::move(controller)), size_(size) {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

std::shared_ptr<FormSheetPresenter> FormSheetPresenter::create(Size size,
                                                               std::shared_ptr<ViewController> controller) {
    return std::make_shared<FormSheetPresenter>(size, std::move(controller));
}

std::shared_ptr<FormSheetPresenter> FormSheetPresenter::topmostFormSheet() {
    auto window = Window::keyWindow();
    if (!window) {
        return nullptr;
    }
    auto controllers = window->presentedControllers();
    // Scans from the end of the presented list, so the last-presented sheet is found first.
    for (auto controller = controllers.rbegin(); controller != controllers.rend(); ++controller) {
        if (auto sheet = std::dynamic_pointer_cast<FormSheetPresenter>(*controller)) {
            return sheet;
        }
    }
    return nullptr;
}

void FormSheetPresenter::setShadowRadius(double radius) {
    shadowRadius_ = radius;
    // Before the view is loaded sheet_ is null, so the value is only stored and loadView applies
    // it.
    applySheetLook();
}

void FormSheetPresenter::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    applySheetLook();
}

void FormSheetPresenter::setShouldCenterVertically(bool centers) {
    centersVertically_ = centers;
    placeFormSheet();
}

void FormSheetPresenter::presentFromViewController(const std::shared_ptr<ViewController>& presenting,
                                                   bool animated, std::function<void()> completion) {
    if (!presenting) {
        return;
    }
    animated_ = animated;
    // Cleared so that a presenter shown again posts its will-dismiss notification again.
    willDismissPosted_ = false;
    presenting->presentViewController(shared_from_this(), animated, std::move(completion));
}

void FormSheetPresenter::dismiss(bool animated, std::function<void()> completion) {
    auto presenting = presentingViewController();
    // A presenter that is not currently presented ignores the call and never runs the completion.
    if (!presenting) {
        return;
    }
    animated_ = animated;
    presenting->dismissViewController(animated, std::move(completion));
}

Rect FormSheetPresenter::formSheetFrame() const {
    auto background = sheet_ ? sheet_->superview() : nullptr;
    // Before loading there is no background, so the screen bounds are used and no keyboard is
    // subtracted.
    Rect area = background ? background->bounds() : Device::current().screenBounds();
    auto window = background ? background->window() : nullptr;
    double visibleHeight = area.height() - (window ? keyboardHeight(*window) : 0);
    // A sheet taller than the screen stands between the status bar and an equal margin below;
    // what it shows then scrolls.
    const double height = std::min(size_.height, std::max(0.0, area.height() - 2 * Window::statusBarHeight));
    // With a 768-tall area, a 352 keyboard and a 400-tall sheet, the visible height is 416. The
    // centred y is 8, and the uncentred y is min(66, 16) = 16, which keeps the sheet's bottom
    // above the keyboard; y never goes below 0.
    double y = centersVertically_ ? (visibleHeight - height) / 2 : std::min(topInset, visibleHeight - height);
    // A 540-wide sheet in a 1024-wide area starts at x = 242.
    return Rect::make((area.width() - size_.width) / 2, std::max(0.0, y), size_.width, height);
}

void FormSheetPresenter::placeFormSheet() {
    if (!sheet_) {
        return;
    }
    Rect frame = formSheetFrame();
    // Skipping an unchanged frame keeps the frequent calls from hit tests and snapshots from
    // laying out the content again.
    if (sheet_->frame() == frame) {
        return;
    }
    sheet_->setFrame(frame);
    content_->view()->setNeedsLayout();
}

void FormSheetPresenter::backgroundTapped(Point location) {
    if (dismissOnBackgroundTap_ && sheet_ && !sheet_->frame().contains(location)) {
        dismiss(true);
    }
}

void FormSheetPresenter::loadView() {
    auto self = std::static_pointer_cast<FormSheetPresenter>(shared_from_this());
    // The background receives the presenter as a weak pointer, while the presenter owns the
    // background through setView.
    auto background = std::make_shared<FormSheetView>(Device::current().screenBounds(), self);
    background_ = backgroundAppearance();
    background->setBackgroundColor(background_.color);
    setView(background);
    addChildViewController(content_);
    sheet_ = View::create(Rect{Point{}, size_});
    sheet_->setClipsToBounds(true);
    background->addSubview(sheet_);
    auto contentView = content_->view();
    // The content fills the sheet and resizes with it whenever placeFormSheet changes the sheet's
    // frame.
    contentView->setFrame(sheet_->bounds());
    contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    sheet_->addSubview(contentView);
    content_->didMoveToParentViewController(this);
    applySheetLook();
    placeFormSheet();
}

void FormSheetPresenter::applySheetLook() {
    if (!sheet_) {
        return;
    }
    sheet_->setCornerRadius(cornerRadius_);
    Shadow shadow;
    shadow.color = Color::white(0);
    shadow.offset = Size{0, 0};
    shadow.radius = shadowRadius_;
    // A zero radius also sets the opacity to zero, so no shadow shows.
    shadow.opacity = shadowRadius_ > 0 ? shadowOpacity : 0;
    sheet_->setShadow(shadow);
}

void FormSheetPresenter::viewWillLayoutSubviews() {
    placeFormSheet();
}

void FormSheetPresenter::viewWillDisappear(bool) {
    // Disappearing under a controller that this sheet presents is no dismissal.
    if (!presentedViewController()) {
        postWillDismiss();
    }
}

void FormSheetPresenter::viewDidDisappear(bool) {
    // If there is still a presenting controller, the sheet was only covered, not dismissed.
    if (presentingViewController()) {
        return;
    }
    // Posting will-dismiss here first keeps it before did-dismiss even when viewWillDisappear
    // skipped it. The flag is then reset for the next presentation.
    postWillDismiss();
    willDismissPosted_ = false;
    auto self = std::static_pointer_cast<FormSheetPresenter>(shared_from_this());
    NotificationCenter::defaultCenter().post(didDismissNotification, self);
}

void FormSheetPresenter::postWillDismiss() {
    if (willDismissPosted_) {
        return;
    }
    willDismissPosted_ = true;
    auto self = std::static_pointer_cast<FormSheetPresenter>(shared_from_this());
    NotificationCenter::defaultCenter().post(willDismissNotification, self);
}

unsigned FormSheetPresenter::supportedInterfaceOrientations() const {
    return content_ ? content_->supportedInterfaceOrientations()
                    : ViewController::supportedInterfaceOrientations();
}

}  // namespace platform
