#pragma once

#include <memory>

#include "settings/VXWelcomeController.h"

class VXHealthTransfer;

// The first-start set-up wizard: welcome, units, the health exchange (phones), burned calories,
// notifications and a closing page. Every answer takes effect when it is given.
class VXSetupWelcomeContoller : public VXWelcomeController {
public:
    using VXWelcomeController::VXWelcomeController;

    void show() override;

    void welcomeViewDidSelectNext(VXIntroPageView&) override;
    void selectUnitViewDidSelectNext(VXIntroPageView&) override;
    void healthTransferViewDidSelectYes(VXIntroPageView&) override;
    void healthTransferViewDidSelectNo(VXIntroPageView&) override;
    void countCaloriesViewDidSelectYes(VXIntroPageView& page) override;
    void countCaloriesViewDidSelectNo(VXIntroPageView&) override;
    void countCaloriesViewDidDidSelectNext(VXIntroPageView&) override;
    void notificationViewDidSelectYes(VXIntroPageView& page) override;
    void notificationViewDidSelectNo(VXIntroPageView&) override;
    void notificationViewDidSelectNext(VXIntroPageView&) override;

    // Counts burned calories where a weight is known and moves on, else asks for the weight;
    // false when the answer could not be stored.
    bool checkLastWeight();
    void healthTransfer();

    std::shared_ptr<VXHealthTransfer> transfer;

private:
    bool answerCalories(bool counted);
};
