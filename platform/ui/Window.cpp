#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"

namespace platform {

Window::Window(Rect frame) : View(frame) {}

std::shared_ptr<Window> Window::create() { return std::make_shared<Window>(Device::current().screenBounds()); }

void Window::scheduleLayoutPass() {
    if (layoutPassScheduled_) {
        return;
    }
    layoutPassScheduled_ = true;
    RunLoop::main().post([weak = std::weak_ptr<View>(shared_from_this())] {
        if (auto self = std::static_pointer_cast<Window>(weak.lock())) {
            self->layoutPassScheduled_ = false;
            self->layoutIfNeeded();
        }
    });
}

}  // namespace platform
