#pragma once

class CampaignPopupViewController;

// Closes the house promotion's pop-up when the banner asks for it.
class CampaignPopupViewControllerDelegate {
public:
    virtual ~CampaignPopupViewControllerDelegate() = default;
    virtual void cancelButtonClicked(CampaignPopupViewController&) {}
};
