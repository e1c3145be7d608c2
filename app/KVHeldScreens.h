#pragma once

#include <memory>

class CampaignPopupViewController;
class TQFitnessTestController;
class VXConvertWelcomeController;
class VXSetupWelcomeContoller;

// The screens the application holds while they are shown over its tab controller: the welcome
// flows, the fitness test and the promotion banner.
class KVHeldScreens {
public:
    virtual ~KVHeldScreens() = default;

    std::shared_ptr<VXSetupWelcomeContoller> setupWelcomeController;
    std::shared_ptr<VXConvertWelcomeController> convertWelcomeController;
    std::shared_ptr<TQFitnessTestController> fitnessTestController;
    std::shared_ptr<CampaignPopupViewController> adViewController;
};
