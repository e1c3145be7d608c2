/*
 * Declares a swipe recognizer set by a direction mask and a touch count, which by default expects
 * one finger swiping right.
 */
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Each direction is a distinct bit, so several can be combined with bitwise OR.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "swipe"; }

    unsigned direction = SwipeDirectionRight;
    int numberOfTouchesRequired = 1;
};

}  // namespace platform
