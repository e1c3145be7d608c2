#pragma once

#include <memory>

namespace platform {
class ViewController;
}

// The screens on show under a root controller, over it included.
class KVShownScreens {
public:
    // Each screen on show that shows no other screen of its own appears again, so that it reads its
    // data anew as it does when the person comes back to it.
    static void appearAgain(const std::shared_ptr<platform::ViewController>& root);
};
