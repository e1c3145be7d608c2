#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Color.h"

namespace platform {

class View;

// One page of an IntroView: its own content view, stretched over the page, on a background.
struct IntroPage {
    std::shared_ptr<View> customView;
    std::optional<Color> backgroundColor;
};

}  // namespace platform
