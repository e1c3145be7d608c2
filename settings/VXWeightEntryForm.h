#pragma once

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

// Asks for a first body weight so that calories can be counted: the body entry form for the
// TRACKER column "weight", with its calorie check on, in a centred sheet over a dark background.
class VXWeightEntryForm {
public:
    // onClose runs on the main thread after the form was saved or cancelled.
    static void present(const std::shared_ptr<platform::ViewController>& presenting,
                        std::function<void()> onClose);
};
