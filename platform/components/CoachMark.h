#pragma once

#include <string>

#include "platform/graphics/Geometry.h"

namespace platform {

// The numbers are the ones screens give for each choice.
enum class CoachMarkShape { RoundedRect = 0, Oval = 1, Rectangle = 2 };
enum class CoachMarkPosition { Below = 0, Left = 1, Above = 2, Right = 3 };
enum class CoachMarkAlignment { Center = 0, Left = 1, Right = 2 };

// One mark of a coach-mark overlay: the rectangle left bright (in the overlay's coordinates),
// the caption beside it and how both are drawn.
struct CoachMark {
    Rect rect;
    std::string caption;
    CoachMarkShape shape = CoachMarkShape::RoundedRect;
    CoachMarkPosition position = CoachMarkPosition::Below;
    CoachMarkAlignment alignment = CoachMarkAlignment::Center;
    bool showArrow = false;
};

}  // namespace platform
