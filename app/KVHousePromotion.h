#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HtmlElement;
class KVPromotionHost;

// The house promotion: fetches the edition's promotion document from the promotion server (a
// standard-defaults setting; empty: nothing is fetched), counts the campaign by the document's
// rules and shows its banner over the tab controller.
class KVHousePromotion {
public:
    static constexpr const char* kServerAddressKey = "PromotionServerAddress";

    // What the promotion document says.
    struct Campaign {
        bool showAds = false;
        std::int64_t showInterval = 0;
        std::int64_t maximumOpenTimes = 0;
        std::optional<std::string> urlToOpen;
        std::optional<std::string> name;
    };

    explicit KVHousePromotion(std::weak_ptr<KVPromotionHost> application);

    // The whole check on the calling thread; the banner is shown on the main thread.
    void check();
    // Runs a check on a thread of its own, joined by the next start of a check once it has ended, or
    // by waitUntilChecksFinished.
    static void startCheckThread(std::weak_ptr<KVPromotionHost> application);
    // Blocks until every check started by startCheckThread has ended, and joins their threads.
    static void waitUntilChecksFinished();

    static std::string serverAddress();
    // "velde", "ostra", "ninfa", "ninfaostra" or "torsa"; empty for an unknown edition.
    static std::string editionKey();
    // Reads the records; "OpenURLOnClick" is stored in the standard defaults as it is met.
    static Campaign campaignFromRecords(const std::vector<HtmlElement>& records);
    // Whether this use counts for the campaign, by the rate prompt's use count.
    static bool countsThisUse(const Campaign& campaign, std::int64_t useCount, bool sameCampaign);

private:
    std::string promotionPath(const std::string& file) const;
    // The language's banner when the server has it, else the English one; nullopt when the
    // program's stop abandoned the probe.
    std::optional<std::string> bannerAddress() const;
    // Counts the show; false when the campaign was shown often enough.
    static bool countShow(const Campaign& campaign);
    void showBannerWhenLoaded(const std::string& banner, const Campaign& campaign);
    static void showBanner(const std::weak_ptr<KVPromotionHost>& host, const std::string& banner,
                           const Campaign& campaign);

    std::weak_ptr<KVPromotionHost> application_;
    std::string server_;
    std::string edition_;
};
