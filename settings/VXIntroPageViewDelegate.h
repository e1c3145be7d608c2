#pragma once

class VXIntroPageView;

// What the pages of the set-up wizard and of the conversion introduction tell their controller;
// each operation receives the page that sends it.
class VXIntroPageViewDelegate {
public:
    virtual ~VXIntroPageViewDelegate() = default;
    virtual void welcomeViewDidSelectNext(VXIntroPageView&) {}
    virtual void selectUnitViewDidSelectNext(VXIntroPageView&) {}
    virtual void healthTransferViewDidSelectYes(VXIntroPageView&) {}
    virtual void healthTransferViewDidSelectNo(VXIntroPageView&) {}
    virtual void countCaloriesViewDidSelectYes(VXIntroPageView&) {}
    virtual void countCaloriesViewDidSelectNo(VXIntroPageView&) {}
    virtual void countCaloriesViewDidDidSelectNext(VXIntroPageView&) {}
    virtual void notificationViewDidSelectYes(VXIntroPageView&) {}
    virtual void notificationViewDidSelectNo(VXIntroPageView&) {}
    virtual void notificationViewDidSelectNext(VXIntroPageView&) {}
    virtual void finishViewDidSelectFinish(VXIntroPageView&) {}
    virtual void convertUnitViewDidSelectNext(VXIntroPageView&) {}
};
