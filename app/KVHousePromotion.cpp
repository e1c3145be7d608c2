/*
 * Fetches the edition's promotion document, decides whether this use shows the campaign's banner,
 * and shows it over the tab controller. check first requires reachability, a configured server and
 * a known edition. It then fetches "info.html", turns its records into a Campaign and probes for a
 * banner. When countsThisUse and countShow agree, it loads the image and presents it. The campaign
 * name and show count persist in the standard defaults under "Campaign" and "AdTimesOpened".
 * Background checks are tracked in one process-wide list under a mutex. A finished thread is
 * joined when the next check starts, and the rest by waitUntilChecksFinished or at process exit.
 */
#include "app/KVHousePromotion.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>

#include "app/KVHeldScreens.h"
#include "app/KVPromotionHost.h"
#include "core/CampaignPopupViewController.h"
#include "core/HtmlParser.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "platform/components/PopupPresenter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/HTTPClient.h"
#include "platform/services/Reachability.h"
#include "platform/services/WebImageCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// In seconds; 3,000,000 s is just under 35 days.
constexpr double kBannerCacheAgeSeconds = 3000000;
// Use counts below 4 are treated as 1 in countsThisUse.
constexpr std::int64_t kFirstUsesCountedAsOne = 4;

// The check threads started and not yet joined, each with whether it has ended.
struct CheckThread {
    std::thread thread;
    // Shared with the thread's body, which sets it after check returns, so the flag stays valid
    // while the entry is moved between vectors.
    std::shared_ptr<std::atomic<bool>> ended;
};

void joinAll(std::vector<CheckThread>& threads) {
    for (auto& check : threads) {
        check.thread.join();
    }
}

// A process that ends without waiting for its checks joins them here.
struct CheckThreads {
    std::mutex mutex;
    std::vector<CheckThread> threads;
    // Static destruction joins whatever is left, since destroying a joinable std::thread would
    // call std::terminate.
    ~CheckThreads() { joinAll(threads); }
};

CheckThreads& checks() {
    static CheckThreads shared;
    return shared;
}

void logShowAds(const std::string& parameter, const std::string& value) {
    platform::Analytics::logEvent("ShowAds", {{parameter, value}});
}

std::string preferredLanguageOrEnglish() {
    const auto languages = platform::Locale::preferredLanguages();
    return languages.empty() ? "en" : languages.front();
}

}  // namespace

KVHousePromotion::KVHousePromotion(std::weak_ptr<KVPromotionHost> application)
    : application_(std::move(application)), server_(serverAddress()), edition_(editionKey()) {}

std::string KVHousePromotion::serverAddress() {
    std::string address = KVDefaults::standard().stringForKey(kServerAddressKey).value_or("");
    // Trailing slashes are dropped so promotionPath does not form "//promotion"; "srv/" becomes
    // "srv". The address is empty when the setting is missing.
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address;
}

std::string KVHousePromotion::editionKey() {
    auto& edition = KVConstants::sharedInstance();
    // The tests run in this order and the first true one picks the key.
    return edition.isKelvaroNinfaVelde()   ? "ninfa"
           : edition.isKelvaroVelde()      ? "velde"
           : edition.isKelvaroNinfaOstra() ? "ninfaostra"
           : edition.isKelvaroOstra()      ? "ostra"
           : edition.isKelvaroTorsa()      ? "torsa"
                                           : "";
}

std::string KVHousePromotion::promotionPath(const std::string& file) const {
    return server_ + "/promotion/" + edition_ + "/" + file;
}

void KVHousePromotion::startCheckThread(std::weak_ptr<KVPromotionHost> application) {
    std::vector<CheckThread> ended;
    {
        std::lock_guard lock(checks().mutex);
        auto& threads = checks().threads;
        // Ended threads are moved out under the lock and joined after it is released. Their bodies
        // have already finished, so these joins do not wait on a running check.
        const auto running = std::partition(threads.begin(), threads.end(),
                                            [](const CheckThread& check) { return !check.ended->load(); });
        std::move(running, threads.end(), std::back_inserter(ended));
        threads.erase(running, threads.end());
        auto endedFlag = std::make_shared<std::atomic<bool>>(false);
        // Each thread builds its own KVHousePromotion, so the server and edition are read on that
        // thread. The flag is set only after check returns.
        threads.push_back({std::thread([application = std::move(application), endedFlag] {
                               KVHousePromotion(application).check();
                               *endedFlag = true;
                           }),
                           endedFlag});
    }
    joinAll(ended);
}

void KVHousePromotion::waitUntilChecksFinished() {
    std::vector<CheckThread> started;
    {
        std::lock_guard lock(checks().mutex);
        // The whole list is taken under the lock and joined outside it, so startCheckThread is
        // never held up by these joins.
        started.swap(checks().threads);
    }
    joinAll(started);
}

void KVHousePromotion::check() {
    if (!platform::Reachability::isReachable()) {
        logShowAds("Internet Connection", "No Internet Connection");
        return;
    }
    logShowAds("Internet Connection", "Internet Connection Available");
    // Without a promotion server or a known edition there is no document to fetch.
    if (server_.empty() || edition_.empty()) {
        return;
    }
    const std::string document = promotionPath("info.html");
    // This GET only gates the check; the parser then loads the document by its address itself.
    if (!platform::HTTPClient::get(document).succeeded()) {
        return;
    }
    HtmlParser parser;
    if (parser.loadHtmlByURL(document).elementArray().empty()) {
        return;
    }
    const Campaign campaign = campaignFromRecords(parser.elementArray());
    if (!campaign.showAds) {
        return;
    }
    platform::WebImageCache::sharedImageCache().setMaxCacheAge(kBannerCacheAgeSeconds);
    const auto banner = bannerAddress();
    // Stopped while it probed: this use is not counted.
    if (!banner) {
        return;
    }
    const auto stored = KVDefaults::standard().stringForKey("Campaign");
    // An unnamed campaign never counts as the stored one, and no campaign does while no name is
    // stored.
    const bool sameCampaign = campaign.name && stored && *campaign.name == *stored;
    // countShow writes the show count, so by short-circuiting it runs only when countsThisUse is
    // true.
    if (countsThisUse(campaign, KVDefaults::standard().integerForKey("ratingUseCount"), sameCampaign) &&
        countShow(campaign)) {
        showBannerWhenLoaded(*banner, campaign);
    }
}

KVHousePromotion::Campaign KVHousePromotion::campaignFromRecords(const std::vector<HtmlElement>& records) {
    Campaign campaign;
    for (const auto& record : records) {
        const std::string& value = record.value();
        if (record.tag() == "ShowAds") {
            // Only the exact text "YES" turns showAds on, and a repeated tag overwrites the
            // earlier value.
            campaign.showAds = value == "YES";
        } else if (record.tag() == "ShowInterval") {
            campaign.showInterval = platform::Value(value).integerValue();
        } else if (record.tag() == "MaximumOpenTimes") {
            campaign.maximumOpenTimes = platform::Value(value).integerValue();
        } else if (record.tag() == "OpenURLOnClick") {
            // Written to the defaults as soon as it is read rather than kept in the Campaign.
            KVDefaults::standard().setBool("OpenURLOnClick", value == "YES");
            KVDefaults::standard().synchronize();
        } else if (record.tag() == "URLtoOpen") {
            campaign.urlToOpen = value;
        } else if (record.tag() == "Campaign") {
            campaign.name = value;
        }
    }
    return campaign;
}

std::optional<std::string> KVHousePromotion::bannerAddress() const {
    const std::string languageBanner = promotionPath(preferredLanguageOrEnglish() + "_image.png");
    const auto probe = platform::HTTPClient::get(languageBanner);
    if (probe.abandoned) {
        return std::nullopt;
    }
    // The English banner is not probed. It is used whenever the language's probe failed or
    // returned an empty body.
    return probe.succeeded() && !probe.body.empty() ? languageBanner : promotionPath("en_image.png");
}

bool KVHousePromotion::countsThisUse(const Campaign& campaign, std::int64_t useCount, bool sameCampaign) {
    // Some worked cases. A use count of 2 is taken as 1, so with interval 3 the remainder is 1 and
    // only a new campaign counts. A use count of 9 with interval 3 gives 0 and counts. Interval -1
    // counts every use. Interval 0 leaves the remainder at the use count, which is at least 1, so
    // only a new campaign counts.
    const std::int64_t uses = useCount >= kFirstUsesCountedAsOne ? useCount : 1;
    std::int64_t remainder = uses;
    if (campaign.showInterval == -1) {
        remainder = 0;
    } else if (campaign.showInterval != 0) {
        remainder = uses % campaign.showInterval;
    }
    return remainder == 0 || !sameCampaign;
}

bool KVHousePromotion::countShow(const Campaign& campaign) {
    auto& defaults = KVDefaults::standard();
    const auto stored = defaults.stringForKey("Campaign");
    // When the name matches the stored one, the count rises by one. A new or unnamed campaign
    // empties the image cache, restarts the count at 1, and stores or clears the name.
    if (campaign.name && stored && *campaign.name == *stored) {
        defaults.setInteger("AdTimesOpened", defaults.integerForKey("AdTimesOpened") + 1);
    } else {
        auto& cache = platform::WebImageCache::sharedImageCache();
        cache.clearDisk();
        cache.clearMemory();
        defaults.setInteger("AdTimesOpened", 1);
        if (campaign.name) {
            defaults.setString("Campaign", *campaign.name);
        } else {
            defaults.removeObjectForKey("Campaign");
        }
    }
    defaults.synchronize();
    // The comparison happens after counting. With maximumOpenTimes 3, the first two shows pass and
    // the third, at count 3, does not. The default of 0 never passes.
    return defaults.integerForKey("AdTimesOpened") < campaign.maximumOpenTimes;
}

void KVHousePromotion::showBannerWhenLoaded(const std::string& banner, const Campaign& campaign) {
    auto& cache = platform::WebImageCache::sharedImageCache();
    // A cached banner is shown through the main queue. Otherwise it is shown from the download's
    // completion, and only when an image arrived. The captures copy the weak host, the address and
    // the campaign, so they outlive this object.
    if (cache.diskImageExistsWithKey(banner)) {
        platform::DispatchQueue::main(
            [application = application_, banner, campaign] { showBanner(application, banner, campaign); });
        return;
    }
    cache.downloadImageWithURL(banner, [application = application_, banner, campaign](
                                           std::optional<platform::Image> image, std::optional<std::string>) {
        if (image) {
            showBanner(application, banner, campaign);
            logShowAds("Image Download", "Image Download Completed");
        } else {
            logShowAds("Image Download", "Image Download Error");
        }
    });
}

void KVHousePromotion::showBanner(const std::weak_ptr<KVPromotionHost>& host, const std::string& banner,
                                  const Campaign& campaign) {
    const auto application = host.lock();
    const auto tabs = application ? application->tabBarController() : nullptr;
    const auto window = platform::Application::shared().window();
    // Nothing is shown when the host is gone, has no tab controller, or the window's root is some
    // other screen.
    if (!tabs || window->rootViewController() != tabs) {
        return;
    }
    auto popup = std::make_shared<CampaignPopupViewController>();
    popup->delegate = application;
    popup->imageURL = banner;
    popup->urlString = campaign.urlToOpen.value_or("");
    popup->campaignString = campaign.name.value_or("");
    // Held in heldScreens so the popup stays alive while it is shown; the host is its delegate.
    application->heldScreens().adViewController = popup;
    platform::PopupPresenter::presentPopupViewController(tabs, popup, platform::PopupAnimation::SlideBottom);
}
