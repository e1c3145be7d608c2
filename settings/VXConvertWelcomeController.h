#pragma once

#include <memory>

#include "settings/VXWelcomeController.h"

namespace platform {
class ProgressOverlay;
}

// The introduction to the one-time conversion of values stored in display units: the units of
// the existing data, a confirmation, the conversion behind a progress overlay, a closing page. The
// closing page comes only with the data marked converted (SETTINGS flag "converted").
class VXConvertWelcomeController : public VXWelcomeController {
public:
    using VXWelcomeController::VXWelcomeController;

    void show() override;
    void convertUnitViewDidSelectNext(VXIntroPageView& page) override;
    void convertAction();

    std::shared_ptr<platform::ProgressOverlay> hud;
    // Set by the callers that start the introduction by themselves: data already marked
    // converted is then left as it is. Asked for by the person, the pass always runs.
    bool skipsConvertedData = false;

private:
    void runPass();
};
