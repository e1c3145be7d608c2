#pragma once

namespace platform {

// How a pop-up comes and goes: fading, or sliding in from an edge and out to it.
enum class PopupAnimation { Fade, SlideBottom, SlideTop, SlideLeft, SlideRight };

}  // namespace platform
