#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class View;
using ViewId = std::uint64_t;

// Process-unique view ids (never reused) and the lookup from id to the live view.
class ViewRegistry {
public:
    static ViewId registerView(View* view);
    static void unregisterView(ViewId id);
    // The live view under that id, or null when it is gone.
    static std::shared_ptr<View> find(ViewId id);
};

}  // namespace platform
