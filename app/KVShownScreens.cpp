/*
 * Collects the innermost visible screens under the root and under each controller presented above
 * it in turn, then replays their appearance calls without animation.
 */
#include "app/KVShownScreens.h"

#include <vector>

#include "platform/ui/ViewController.h"

namespace {

using Screens = std::vector<std::shared_ptr<platform::ViewController>>;

// Depth first, so a hidden screen hides its whole subtree. A visible screen is kept only when none
// of its children added anything, so a container yields its showing child, not itself.
void collectInnermost(const std::shared_ptr<platform::ViewController>& screen, Screens& innermost) {
    if (!screen->isVisible()) {
        return;
    }
    const auto before = innermost.size();
    for (const auto& child : screen->childViewControllers()) {
        collectInnermost(child, innermost);
    }
    if (innermost.size() == before) {
        innermost.push_back(screen);
    }
}

}  // namespace

void KVShownScreens::appearAgain(const std::shared_ptr<platform::ViewController>& root) {
    Screens innermost;
    for (auto screen = root; screen; screen = screen->presentedViewController()) {
        collectInnermost(screen, innermost);
    }
    for (const auto& screen : innermost) {
        screen->viewWillAppear(false);
        screen->viewDidAppear(false);
    }
}
