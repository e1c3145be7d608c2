/*
 * Shows a graph view in landscape: on phones as a cross-dissolve modal with a close button, and on
 * tablets as a framed popover without one. viewDidLoad builds the graph and the close button.
 * presentOver picks the presentation and returns the controller only in the popover case. Work
 * scheduled by afterLoadingDelay is kept, so that close can cancel any pending timer before
 * dismissing. The status bar style is saved on appear and restored on disappear, and showNoData
 * and showReadFailure replace the title and drop the legends.
 */
#include "body/CQGraphController.h"

#include <cmath>

#include "body/CQGraphView.h"
#include "core/KVConstants.h"
#include "core/ReadFailure.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TabBarController.h"

void CQGraphController::viewDidLoad() {
    const auto& device = platform::Device::current();
    const double applicationFrameHeight = device.screenSize.height - 20;
    const platform::Rect frame =
        device.isTablet() ? platform::Rect::make(0, 20, kPopoverWidth, kPopoverHeight)
                          : platform::Rect::make(0, 20, std::trunc(applicationFrameHeight + 20), 300);
    // When isKelvaroTorsa holds, the graph view is created with the localized "Time" text as well.
    graph = KVConstants::sharedInstance().isKelvaroTorsa()
                ? CQGraphView::create(frame, platform::LocalizedUI("Time", "Time"))
                : CQGraphView::create(frame);
    graph->setBackgroundColor(platform::Color::clear());
    view()->addSubview(graph);
    closeButton =
        platform::Button::create(platform::ButtonType::Custom, platform::Rect::make(10, 20, 65, 45));
    const auto image = platform::Image::named("closex");
    closeButton->setImage(image, platform::ControlStateNormal);
    closeButton->setImage(image, platform::ControlStateHighlighted);
    closeButton->setAccessibilityIdentifier("closeGraph");
    std::weak_ptr<CQGraphController> weak = sharedAs<CQGraphController>();
    closeButton->addAction(platform::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) {
            self->close();
        }
    });
    // The button goes into the view only on phones; keepCloseButtonOnTop checks for that.
    if (!device.isTablet()) {
        view()->addSubview(closeButton);
    }
}

void CQGraphController::viewWillAppear(bool) {
    auto& application = platform::Application::shared();
    previousStatusBarStyle_ = application.statusBarStyle();
    // A popover leaves the presenting screen's bar under the status bar, so its style stays.
    if (modalPresentationStyle() != platform::ModalPresentationStyle::Popover) {
        application.setStatusBarStyle(platform::StatusBarContent::LightContent);
    }
}

void CQGraphController::viewWillDisappear(bool) {
    platform::Application::shared().setStatusBarStyle(previousStatusBarStyle_);
}

void CQGraphController::close() {
    // Timers are not removed once they fire. Here every one is invalidated, so no delayed work
    // runs after dismissal.
    for (const auto& call : delayedCalls_) {
        call->invalidate();
    }
    delayedCalls_.clear();
    dismissViewController(true);
}

std::shared_ptr<platform::ViewController> CQGraphController::presentOver(
    platform::ViewController& presenter) {
    auto self = sharedAs<CQGraphController>();
    // Returns null on phones, where the graph is a plain modal.
    if (!platform::Device::current().isTablet()) {
        setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
        presenter.presentViewController(self, true);
        return nullptr;
    }
    const double width = presenter.view()->frame().width();
    auto tabs = presenter.tabBarController();
    setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    setPreferredContentSize({kPopoverWidth, kPopoverHeight});
    auto popover = popoverPresentationController();
    popover->setSourceView(tabs ? tabs->view() : presenter.view());
    popover->setSourceRect(
        platform::Rect::make(width / 2, (width - kPopoverWidth) / 2, kPopoverHeight, kPopoverWidth));
    // No arrow, so the popover stands on its own over the source rectangle.
    popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
    popover->setBackgroundStyle(platform::PopoverBackgroundStyle::Framed);
    presenter.presentViewController(self, true);
    return self;
}

void CQGraphController::afterLoadingDelay(std::function<void()> work) {
    // The timer fires once; the token is kept only for close.
    delayedCalls_.push_back(platform::RunLoop::main().scheduleTimer(kLoadingDelay, false, std::move(work)));
}

void CQGraphController::keepCloseButtonOnTop() {
    if (closeButton->superview()) {
        view()->bringSubviewToFront(closeButton);
    }
}

void CQGraphController::showNoData() {
    showWithoutData(platform::LocalizedUI("NoLogData", "There are no logs for this exercise"));
}

void CQGraphController::showReadFailure() {
    ReadFailure::tell();
    showWithoutData(platform::LocalizedUI(ReadFailure::kMessageKey, ReadFailure::kDefaultText));
}

void CQGraphController::showWithoutData(const std::string& title) {
    graph->title->setText(title);
    for (const auto& label : {graph->legend, graph->legend2}) {
        if (label) {
            label->removeFromSuperview();
        }
    }
}

unsigned CQGraphController::supportedInterfaceOrientations() const {
    return platform::InterfaceOrientationMaskLandscape;
}

// Landscape device and interface orientations are mirrored, so a device held LandscapeRight maps
// to LandscapeLeft; every other device orientation gets LandscapeRight.
platform::InterfaceOrientation CQGraphController::preferredInterfaceOrientationForPresentation() const {
    return platform::DeviceOrientationSensor::orientation() == platform::DeviceOrientation::LandscapeRight
               ? platform::InterfaceOrientation::LandscapeLeft
               : platform::InterfaceOrientation::LandscapeRight;
}
