#pragma once

#include <memory>

#include "core/CampaignPopupViewControllerDelegate.h"

class KVHeldScreens;
namespace platform {
class ViewController;
}

// What the house promotion needs of the application: the tab controller its banner covers, a
// place to hold the banner while it is shown, and the banner's delegate, which closes it.
class KVPromotionHost : public CampaignPopupViewControllerDelegate {
public:
    virtual std::shared_ptr<platform::ViewController> tabBarController() = 0;
    virtual KVHeldScreens& heldScreens() = 0;
};
