#pragma once

#include "platform/ui/Button.h"

// The bordered orange button style that shows white on orange while pressed (an extension of the
// platform's button).
class IOS7BorderedRevertColorButton {
public:
    static void apply(platform::Button& button);
};
