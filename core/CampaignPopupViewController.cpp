/*
 * Builds the promotion banner: an image view filling a 300 by 400 view, with a clear button over
 * it that handles the tap. viewDidLoad starts the picture download and logs the showing. A tap
 * either opens the escaped campaign address or cancels, depending on the OpenURLOnClick default.
 * Either way it tells the delegate, logs two analytics events and writes kCampaignEnded under
 * AdTimesOpened.
 */
#include "core/CampaignPopupViewController.h"

#include <cctype>
#include <cstdio>

#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/WebImageCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace {

// The value written under AdTimesOpened after any tap on the banner.
constexpr std::int64_t kCampaignEnded = 1000000;

// Letters, digits and the listed characters pass unchanged; "&" is not listed, so it is escaped.
// "%" is listed, so existing escapes stay as they are.
bool mayStandInURL(unsigned char c) {
    static const std::string allowed = "-._~:/?#[]@!$'()*+,;=%";
    return std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string::npos;
}

std::string lowerCase(std::string text) {
    for (auto& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

std::string CampaignPopupViewController::escapedAddress(const std::string& address) {
    std::string escaped;
    for (unsigned char c : address) {
        if (mayStandInURL(c)) {
            escaped += static_cast<char>(c);
        } else {
            char code[4];
            // A space (0x20) becomes "%20"; the four-byte buffer holds the three characters and
            // the terminator.
            std::snprintf(code, sizeof code, "%%%02X", c);
            escaped += code;
        }
    }
    return escaped;
}

bool CampaignPopupViewController::isWebAddress(const std::string& address) {
    const std::string lower = lowerCase(address);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void CampaignPopupViewController::loadView() {
    auto banner = platform::View::create({{0, 0}, kBannerSize});
    imageView = platform::ImageView::create();
    imageView->setFrame(banner->bounds());
    imageView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                   platform::AutoresizingFlexibleHeight);
    imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    banner->addSubview(imageView);
    tapArea_ = platform::Button::create(platform::ButtonType::Custom, banner->bounds());
    tapArea_->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
    tapArea_->setAccessibilityIdentifier("campaignBanner");
    // The button's action holds only a weak pointer, so it does not keep the controller alive.
    // shared_from_this needs the controller to be owned by a shared_ptr before loadView runs.
    std::weak_ptr<CampaignPopupViewController> weak =
        std::static_pointer_cast<CampaignPopupViewController>(shared_from_this());
    tapArea_->addAction(platform::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) {
            self->backgroundTouched();
        }
    });
    banner->addSubview(tapArea_);
    setView(banner);
    setPreferredContentSize(kBannerSize);
}

void CampaignPopupViewController::viewDidLoad() {
    std::weak_ptr<platform::ImageView> weakImageView = imageView;
    platform::WebImageCache::sharedImageCache().downloadImageWithURL(
        imageURL, [weakImageView](std::optional<platform::Image> image, std::optional<std::string>) {
            if (auto view = weakImageView.lock(); view && image) {
                view->setImage(std::move(image));
            }
        });
    platform::Analytics::logEvent("ShowAds", {{"AdClicks", "Popup Shown"}});
}

void CampaignPopupViewController::backgroundTouched() {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey("OpenURLOnClick")) {
        const std::string address = escapedAddress(urlString);
        // An address that is not http or https is not opened, but the tap still counts and is
        // logged as a click.
        if (isWebAddress(address)) {
            platform::Application::shared().openExternalURL(address);
        }
        closeAndLog("Popup Clicked", "PopUp clicked with Campaign: ");
    } else {
        closeAndLog("Popup Canceled", "PopUp canceled with Campaign: ");
    }
    // Written after both the click and the cancel path, then synchronized so the value persists.
    defaults.setInteger("AdTimesOpened", kCampaignEnded);
    defaults.synchronize();
}

void CampaignPopupViewController::closeAndLog(const char* clicks, const char* campaignPrefix) {
    // Copied before the delegate's call, so the logged campaign is the one held at the tap.
    const std::string campaign = campaignString;
    if (auto listener = delegate.lock()) {
        listener->cancelButtonClicked(*this);
    }
    platform::Analytics::logEvent("ShowAds", {{"AdClicks", clicks}});
    // Two separate events: one with the click kind, one with the prefix joined to the campaign
    // name.
    platform::Analytics::logEvent("ShowAds", {{"Campaign", campaignPrefix + campaign}});
}
