/*
 * Drives the single process-wide application object through its life and forwards each step to the
 * delegate when there is one. State moves between Inactive, Active and Background. becomeActive()
 * is the only place that sets Active and reports didBecomeActive. The life-cycle entry points
 * assert that they run on the main thread.
 */
#include "platform/ui/Application.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

namespace platform {

Application& Application::shared() {
    static Application application;
    return application;
}

std::shared_ptr<Window> Application::window() {
    if (!window_) {
        window_ = Window::create();
    }
    return window_;
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window& window) {
    return delegate_ ? delegate_->supportedInterfaceOrientationsForWindow(*this, &window)
                     : InterfaceOrientationMaskAll;
}

bool Application::launch(const LaunchOptions& options) {
    assertMainThread();
    state_ = ApplicationState::Inactive;
    // Called for its side effect: the window is created before the delegate hears that launching
    // finished.
    window();
    bool answer = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    // The launch quick action runs only when the delegate answered true, and its completion result
    // is ignored.
    if (answer && options.shortcutItem && delegate_) {
        delegate_->performActionForShortcutItem(*this, *options.shortcutItem, [](bool) {});
    }
    becomeActive();
    return answer;
}

void Application::becomeActive() {
    state_ = ApplicationState::Active;
    if (delegate_) {
        delegate_->didBecomeActive(*this);
    }
}

void Application::enterBackground() {
    assertMainThread();
    // A second call in the background does nothing. Coming from Inactive, the delegate hears no
    // willResignActive, only didEnterBackground.
    if (state_ == ApplicationState::Background) {
        return;
    }
    if (state_ == ApplicationState::Active && delegate_) {
        delegate_->willResignActive(*this);
    }
    state_ = ApplicationState::Background;
    if (delegate_) {
        delegate_->didEnterBackground(*this);
    }
}

void Application::enterForeground() {
    assertMainThread();
    // From Inactive the application becomes active without willEnterForeground, which is sent only
    // when coming out of the background.
    if (state_ == ApplicationState::Active) {
        return;
    }
    if (state_ == ApplicationState::Background && delegate_) {
        delegate_->willEnterForeground(*this);
    }
    becomeActive();
}

// The delegate and the window are let go once the delegate was told, so that they end with their
// last owner in the program and not with this process-wide object, after the services they use.
void Application::terminate() {
    assertMainThread();
    if (delegate_) {
        delegate_->willTerminate(*this);
    }
    delegate_.reset();
    window_.reset();
}

bool Application::openURL(const std::string& url, const Dictionary& options) {
    assertMainThread();
    return delegate_ && delegate_->openURL(*this, url, options);
}

void Application::performShortcutItem(const ApplicationShortcutItem& item,
                                      std::function<void(bool)> completion) {
    assertMainThread();
    bool wasBackground = state_ == ApplicationState::Background;
    if (wasBackground && delegate_) {
        delegate_->willEnterForeground(*this);
    }
    // An empty completion is replaced by one that does nothing, so the delegate can always call
    // what it gets.
    auto done = completion ? std::move(completion) : [](bool) {};
    if (delegate_) {
        delegate_->performActionForShortcutItem(*this, item, done);
    } else {
        done(false);
    }
    // Whatever the delegate did, the quick action leaves the application active.
    if (state_ != ApplicationState::Active) {
        becomeActive();
    }
}

bool Application::openExternalURL(const std::string& url) {
    // Nothing is opened; the URL is only recorded, and the call always reports success.
    openedURLs_.push_back(url);
    return true;
}

void Application::reset() {
    delegate_.reset();
    window_.reset();
    state_ = ApplicationState::Inactive;
    idleTimerDisabled_ = false;
    statusBarStyle_ = StatusBarContent::Default;
    openedURLs_.clear();
}

}  // namespace platform
