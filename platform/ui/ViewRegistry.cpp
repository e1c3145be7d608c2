/*
 * Gives each view a process-wide id and maps ids back to views; find returns an owning pointer
 * only while the view is still alive and registered.
 */
#include "platform/ui/ViewRegistry.h"

#include <unordered_map>

#include "platform/ui/View.h"

namespace platform {

namespace {

struct Registry {
    ViewId nextId = 1;
    std::unordered_map<ViewId, View*> views;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

ViewId ViewRegistry::registerView(View* view) {
    Registry& reg = registry();
    // Ids start at 1 and only count up, so an unregistered id is never handed out again.
    ViewId id = reg.nextId++;
    reg.views.emplace(id, view);
    return id;
}

void ViewRegistry::unregisterView(ViewId id) {
    registry().views.erase(id);
}

std::shared_ptr<View> ViewRegistry::find(ViewId id) {
    Registry& reg = registry();
    auto found = reg.views.find(id);
    if (found == reg.views.end()) {
        return nullptr;
    }
    return found->second->weak_from_this().lock();
}

}  // namespace platform
