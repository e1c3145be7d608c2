#pragma once

#include "platform/ui/View.h"

namespace platform {

// The application window: the root of the view tree.
class Window : public View {
public:
    explicit Window(Rect frame);
    static std::shared_ptr<Window> create();
    std::string typeName() const override { return "Window"; }

    // Coalesces layout requests of the tree into one pass on the next main-loop turn.
    void scheduleLayoutPass();

private:
    bool layoutPassScheduled_ = false;
};

}  // namespace platform
