#pragma once

#include <functional>

// The first-start set-up wizard and the unit-conversion introduction share this shape: shown
// over the tab controller, they call their completion when the person finishes them.
class VXWelcomeController {
public:
    virtual ~VXWelcomeController() = default;

    std::function<void()> completion;

    void show() { shown_ = true; }
    bool isShown() const { return shown_; }
    // Called when the person finishes the screens.
    void finish() {
        if (completion)
            completion();
    }

private:
    bool shown_ = false;
};
