#pragma once

#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace platform {

// The look of one button of a styled alert.
struct StyledAlertButtonStyle {
    // None: the alert's colour.
    std::optional<Color> backgroundColor;
    Color titleColor = Color::white(1);
    Font font{"HelveticaNeue-Bold", 14};
};

}  // namespace platform
