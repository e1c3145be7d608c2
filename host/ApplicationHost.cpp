#include "host/ApplicationHost.h"

#include "host/EventRejected.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/Window.h"

void ApplicationHost::setURLHandler(URLHandler handler) {
    if (!launchURL_ || !handler) {
        return;
    }
    platform::RunLoop::main().post([handler = std::move(handler), url = *launchURL_] { handler(url); });
}

nlohmann::json ApplicationHost::tree() {
    if (!window_) {
        return emptyWindowTree();
    }
    window_->layoutIfNeeded();
    return window_->snapshotTree();
}

nlohmann::json ApplicationHost::apply(const nlohmann::json&) {
    if (!window_) {
        throw EventRejected("no window is shown yet");
    }
    throw EventRejected("the window takes no events yet");
}

void ApplicationHost::changeLifecycle(LifecycleEvent event) {
    if (!lifecycleHandler_) {
        throw EventRejected("the application takes no lifecycle changes yet");
    }
    lifecycleHandler_(event);
}

void ApplicationHost::performQuickAction(const QuickAction& action) {
    if (!quickActionHandler_) {
        throw EventRejected("the application takes no quick actions yet");
    }
    quickActionHandler_(action);
}

nlohmann::json ApplicationHost::emptyWindowTree() {
    return {{"id", 0},
            {"type", "Window"},
            {"frame", platform::SnapshotFormat::rect(platform::Device::current().screenBounds())},
            {"children", nlohmann::json::array()}};
}
