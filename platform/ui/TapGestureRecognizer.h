#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    // A recognizer of two taps is told apart, so the page sends it a double tap.
    std::string kind() const override { return numberOfTapsRequired >= 2 ? "doubleTap" : "tap"; }

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
};

}  // namespace platform
