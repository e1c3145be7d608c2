/*
 * Creates the alert handle at once and builds the alert later on the main loop, so show can be
 * called from any thread and its handle can be dismissed before anything appears. present adds two
 * buttons that each pass their answer on and keeps only a weak reference to the controller;
 * dismiss, also on the main loop, marks the handle dismissed and takes the controller away while
 * it is still presented.
 */
#include "platform/services/PermissionAlert.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<PermissionAlert> PermissionAlert::show(std::string title, std::string message,
                                                       Answer answer) {
    auto alert = std::make_shared<PermissionAlert>();
    // The posted task holds a shared pointer to the alert, keeping it alive until it is presented
    // even when the caller has dropped the handle.
    RunLoop::main().post([alert, title = std::move(title), message = std::move(message),
                          answer = std::move(answer)]() mutable {
        alert->present(std::move(title), std::move(message), std::move(answer));
    });
    return alert;
}

void PermissionAlert::present(std::string title, std::string message, Answer answer) {
    const auto window = Application::shared().window();
    const auto presenter = window ? window->topViewController() : nullptr;
    // When dismiss's task has already run, dismissed_ keeps the alert from showing; with no window
    // or no top screen it quietly never shows.
    if (dismissed_ || !presenter) {
        return;
    }
    auto controller =
        AlertController::create(std::move(title), std::move(message), AlertControllerStyle::Alert);
    controller->addAction(AlertAction::create(LocalizedSystem("Don't Allow"), AlertActionStyle::Default,
                                              [answer](AlertAction&) { answer(false); }));
    controller->addAction(AlertAction::create(LocalizedSystem("Allow"), AlertActionStyle::Default,
                                              [answer](AlertAction&) { answer(true); }));
    alert_ = controller;
    presenter->presentViewController(controller, true);
}

void PermissionAlert::dismiss() {
    // shared_from_this needs the object to be owned by a shared_ptr, as show makes it.
    RunLoop::main().post([self = shared_from_this()] {
        self->dismissed_ = true;
        if (const auto controller = self->alert_.lock();
            controller && controller->presentingViewController()) {
            controller->dismissViewController(true);
        }
    });
}

}  // namespace platform
