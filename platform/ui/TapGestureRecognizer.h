#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "tap"; }

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
};

}  // namespace platform
