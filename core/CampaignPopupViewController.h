#pragma once

#include <memory>
#include <string>

#include "core/CampaignPopupViewControllerDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

// The banner of the house promotion: the campaign's picture filling the pop-up, and a tap
// anywhere on it that opens the campaign address (when the document allows it) and ends the
// campaign for this installation.
class CampaignPopupViewController : public platform::ViewController {
public:
    static constexpr platform::Size kBannerSize{300, 400};

    std::string className() const override { return "CampaignPopupViewController"; }

    std::shared_ptr<platform::ImageView> imageView;
    std::string campaignString;
    std::string urlString;
    std::string imageURL;
    std::weak_ptr<CampaignPopupViewControllerDelegate> delegate;

    void loadView() override;
    void viewDidLoad() override;
    void backgroundTouched();

    // The address with every character that may not stand in a URL, and every "&", escaped.
    static std::string escapedAddress(const std::string& address);
    // Only web addresses are opened: a downloaded document must not reach the program's own
    // URL commands.
    static bool isWebAddress(const std::string& address);

private:
    void closeAndLog(const char* clicks, const char* campaignPrefix);

    std::shared_ptr<platform::Button> tapArea_;
};
