#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Reports Began, Changed and Ended; translation() is the movement since Began.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string kind() const override { return "pan"; }

    Point translation() const { return translation_; }
    void setTranslation(Point translation) { translation_ = translation; }

private:
    Point translation_;
};

}  // namespace platform
