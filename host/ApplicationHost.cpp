/*
 * Passes outside requests to the running application. Events go through an EventDispatcher built
 * for the current window, URLs to an installed handler, lifecycle changes and quick actions to the
 * Application, and picked files to the image picker. Every refusal is raised as EventRejected, and
 * malformed JSON is turned into one as well.
 */
#include "host/ApplicationHost.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "host/EventRejected.h"
#include "host/JsonValues.h"
#include "platform/components/ImagePickerController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/RunningAnimations.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/Window.h"

ApplicationHost::ApplicationHost(platform::Application& application)
    : application_(application), panel_(application) {}

void ApplicationHost::setWindow(std::shared_ptr<platform::Window> window) {
    window_ = std::move(window);
    // A new dispatcher is built for each window. None exists while no window is set, and apply and
    // pickFile check for that.
    dispatcher_.reset();
    if (window_) {
        dispatcher_.emplace(window_);
    }
}

void ApplicationHost::setURLHandler(URLHandler handler) {
    urlHandler_ = std::move(handler);
    // A launch URL that arrived before any handler is delivered each time a handler is installed.
    // It is posted to the main run loop with its own copies of the handler and the URL, not called
    // inline.
    if (launchURL_ && urlHandler_) {
        platform::RunLoop::main().post([handler = urlHandler_, url = *launchURL_] { handler(url); });
    }
}

void ApplicationHost::openURL(const std::string& url) {
    if (!urlHandler_) {
        throw EventRejected("the application takes no URLs");
    }
    urlHandler_(url);
}

nlohmann::json ApplicationHost::tree() {
    // Without a window the tree is a bare window of screen size with id 0 and no children.
    return dispatcher_ ? dispatcher_->snapshot() : emptyWindowTree();
}

nlohmann::json ApplicationHost::apply(const nlohmann::json& json) {
    if (!dispatcher_) {
        throw EventRejected("no window is shown yet");
    }
    platform::Event event;
    try {
        event = platform::Event::fromJson(json);
    } catch (const std::invalid_argument& malformed) {
        throw EventRejected(malformed.what());
    }
    // A refused event's reason becomes the exception text; an accepted one returns the tree the
    // dispatcher produced.
    platform::EventResult result = dispatcher_->apply(event);
    if (!result.accepted) {
        throw EventRejected(result.reason);
    }
    return std::move(result.tree);
}

void ApplicationHost::changeLifecycle(LifecycleEvent event) {
    // Any event other than Background brings the application to the foreground.
    if (event == LifecycleEvent::Background) {
        application_.enterBackground();
    } else {
        application_.enterForeground();
    }
}

void ApplicationHost::performQuickAction(const QuickAction& action) {
    platform::ApplicationShortcutItem item;
    item.type = action.type;
    item.localizedTitle = action.title;
    try {
        item.userInfo = JsonValues::dictionary(action.userInfo);
    } catch (const std::invalid_argument& malformed) {
        throw EventRejected(malformed.what());
    }
    application_.performShortcutItem(item);
}

nlohmann::json ApplicationHost::pickFile(const std::filesystem::path& file) {
    bool picked = false;
    if (dispatcher_) {
        // The Answering guard stays in scope while the pick runs through the main run loop with
        // the dispatcher's idle iteration count.
        const platform::RunningAnimations::Answering answering;
        platform::RunLoop::main().performAndAwaitItsWork(
            [&] { picked = platform::ImagePickerController::pickedFile(file); },
            platform::EventDispatcher::idleIterations);
    }
    // Both a missing window and a picker that did not take the file end up here.
    if (!picked) {
        throw EventRejected("no image picker is shown");
    }
    // The tree returned is taken after the pick has run.
    return tree();
}

nlohmann::json ApplicationHost::emptyWindowTree() {
    return {{"id", 0},
            {"type", "Window"},
            {"frame", platform::SnapshotFormat::rect(platform::Device::current().screenBounds())},
            {"children", nlohmann::json::array()}};
}
