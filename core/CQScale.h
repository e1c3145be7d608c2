#pragma once

// The screen scale factor for layout sizes (form sheets, bars, cells).
class CQScale {
public:
    // 1.17 on 375-point screens, 1.29 on 414-point screens (single precision), else 1.
    static double factor();
};
