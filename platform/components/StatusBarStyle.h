#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace platform {

// How a brief status-bar message comes and goes: Move slides it in from the top and out again,
// Bounce does the same with a bounce at the end, Fade fades it.
enum class StatusBarAnimation { None, Move, Bounce, Fade };

// The look of a brief status-bar message.
struct StatusBarStyle {
    Color barColor = Color::white(1);
    Color textColor = Color::gray();
    Font font{"HelveticaNeue", 12};
    StatusBarAnimation animation = StatusBarAnimation::None;
};

}  // namespace platform
