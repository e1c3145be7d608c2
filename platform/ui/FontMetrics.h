#pragma once

#include "platform/graphics/Font.h"

namespace platform {

// Dynamic type: fonts and sizes scaled by the user's text-size setting. The default setting
// scales by 1, so scaled values equal the given ones unless a test or the host changes it.
class FontMetrics {
public:
    static FontMetrics defaultMetrics() { return FontMetrics{}; }

    Font scaledFont(Font font) const {
        font.pointSize *= contentSizeMultiplier();
        return font;
    }
    double scaledValue(double value) const { return value * contentSizeMultiplier(); }

    static double contentSizeMultiplier() { return multiplier(); }

private:
    static double& multiplier() {
        static double factor = 1;
        return factor;
    }
};

}  // namespace platform
