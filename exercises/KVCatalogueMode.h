#pragma once

namespace platform {
class ViewController;
}

// The mode of the screens that the Exercises and the Workouts tab share: the tag of the
// tab-bar item of the tab a screen lives in.
class KVCatalogueMode {
public:
    static constexpr long kCatalogue = 0;
    static constexpr long kWorkoutPicking = 1;
    static constexpr long kNoTab = -1;

    static bool isTablet();
    // The tag of the enclosing navigation controller's tab-bar item.
    static long navigationTag(const platform::ViewController& controller);
    // The tag of the enclosing split view controller's tab-bar item.
    static long splitViewTag(const platform::ViewController& controller);
    // On a tablet the split view's tag, on a phone the navigation controller's.
    static long tag(const platform::ViewController& controller);
};
