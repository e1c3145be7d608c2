#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Reports Began when the press is recognised and Ended when the finger lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "longPress"; }

    double minimumPressDuration = 0.5;
};

}  // namespace platform
