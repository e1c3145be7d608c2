/*
 * Tests the house promotion check against a loopback HTTP server that serves the promotion
 * document and banner images, then inspects the shown popup, the stored defaults and the count of
 * shows. The server's handlers run on their own threads and share document_, banners_ and the hold
 * state with the test thread under mutex_. A handler can be parked on held_ until the test
 * releases it, which lets a test stop the application while a chosen fetch is under way. TearDown
 * releases any parked handler before the application is torn down.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "app/KVHousePromotion.h"
#include "app/LaunchedApplication.h"
#include "app/TabBarViewController.h"
#include "core/CampaignPopupViewController.h"
#include "platform/components/PopupPresenter.h"
#include "platform/graphics/Image.h"
#include "platform/services/HTTPClient.h"
#include "platform/services/MailComposer.h"
#include "platform/services/Reachability.h"
#include "platform/services/WebImageCache.h"
#include "tests/platform/services/LoopbackServer.h"

namespace {

// Wraps the given child elements in the AdSettings root, so each test writes only the settings it
// cares about.
std::string promotionDocument(const std::string& settings) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AdSettings>\n" + settings + "</AdSettings>\n";
}

// Builds a running campaign with the given name, by default with a maximum of 10 and a
// ShowInterval of -1. The URLtoOpen holds a space and an escaped ampersand, so tests can check
// both the decoded address and the percent-encoded one that is opened.
std::string campaign(const std::string& name, const std::string& maximumOpenTimes = "10",
                     const std::string& showInterval = "-1") {
    return promotionDocument("<ShowAds>YES</ShowAds><ShowInterval>" + showInterval +
                             "</ShowInterval><MaximumOpenTimes>" + maximumOpenTimes +
                             "</MaximumOpenTimes><OpenURLOnClick>YES</OpenURLOnClick>"
                             "<URLtoOpen>https://kelvaro.app/spring sale?a=1&amp;b=2</URLtoOpen><Campaign>" +
                             name + "</Campaign>");
}

// All fields from document_ down, except documentRequests_, are read and written only while
// holding mutex_, because the server's handler threads touch them too.
class HousePromotionTest : public LaunchedApplication {
protected:
    void SetUp() override {
        LaunchedApplication::SetUp();
        platform::Reachability::setReachable(true);
        // Empties the image cache's memory so that a banner image left from an earlier test cannot
        // stand in for a fresh download.
        platform::WebImageCache::sharedImageCache().clearMemory();
        // A 3 by 4 PNG serves as every banner image; tests check only that an image arrives, not
        // its pixels.
        const platform::Data png = platform::Image::filled(platform::Color{1, 0, 0, 1}, {3, 4}).pngData();
        loopback_.server().Get("/promotion/velde/info.html",
                               [this](const httplib::Request& request, httplib::Response& response) {
                                   // Counted before the lock is taken, so a request that is then
                                   // held still counts.
                                   ++documentRequests_;
                                   std::unique_lock lock(mutex_);
                                   holdWhenAsked(request.path, lock);
                                   response.set_content(document_, "text/html");
                               });
        loopback_.server().Get(R"(/promotion/velde/(\w+)_image\.png)",
                               [this, png](const httplib::Request& request, httplib::Response& response) {
                                   std::unique_lock lock(mutex_);
                                   holdWhenAsked(request.path, lock);
                                   // The captured group is the language: "en" always has a banner,
                                   // and any other language only after serveBanner; otherwise the
                                   // answer is 404, which lets a probe for the user's language
                                   // fall back to en.
                                   if (request.matches[1] == "en" || banners_.count(request.matches[1])) {
                                       response.set_content(std::string(png.begin(), png.end()), "image/png");
                                   } else {
                                       response.status = 404;
                                   }
                               });
        launch();
        // The server address is stored only after launch; later checks and activations read it
        // from the standard defaults.
        standard().setString(KVHousePromotion::kServerAddressKey, loopback_.url("/"));
    }

    void TearDown() override {
        // Releases parked handlers first, since one still waiting on held_ would keep a server
        // thread blocked through teardown.
        letHeldRequestsGo();
        LaunchedApplication::TearDown();
    }

    static platform::UserDefaults& standard() { return platform::UserDefaults::standardUserDefaults(); }

    // The file's requests from the numbered one on get no answer until letHeldRequestsGo.
    void holdRequests(const std::string& file, int fromRequest) {
        std::lock_guard lock(mutex_);
        heldPath_ = "/promotion/velde/" + file;
        // requestsOfHeldPath_ is incremented before it is compared, so the count is 1-based: with
        // fromRequest 2 the file's first request passes and the second and later ones are held.
        heldFrom_ = fromRequest;
        requestsOfHeldPath_ = 0;
        heldRequests_ = 0;
    }
    bool awaitHeldRequest() {
        std::unique_lock lock(mutex_);
        // Waits up to 30 seconds for a handler to report that it is parked and returns false on
        // timeout, so a test cannot stop the application before the fetch is actually blocked.
        return held_.wait_for(lock, std::chrono::seconds(30), [this] { return heldRequests_ > 0; });
    }
    void letHeldRequestsGo() {
        std::lock_guard lock(mutex_);
        // Clearing heldPath_ makes every parked handler's predicate true, so notify_all releases
        // all of them, and later requests for that file are no longer held.
        heldPath_.clear();
        held_.notify_all();
    }
    // Called with mutex_ locked. The wait releases the lock so the test thread can call
    // letHeldRequestsGo, and takes it back before the handler writes its response. With heldFrom_
    // 2, the first request of the path counts to 1 and returns, while the second counts to 2 and
    // waits.
    void holdWhenAsked(const std::string& path, std::unique_lock<std::mutex>& lock) {
        if (path != heldPath_ || ++requestsOfHeldPath_ < heldFrom_) {
            return;
        }
        ++heldRequests_;
        held_.notify_all();
        held_.wait(lock, [this, path] { return path != heldPath_; });
    }

    void serve(const std::string& document) {
        std::lock_guard lock(mutex_);
        // The handler reads document_ under the same lock, so a new document takes effect from the
        // next request on.
        document_ = document;
    }
    void serveBanner(const std::string& language) {
        std::lock_guard lock(mutex_);
        banners_[language] = true;
    }

    // One activation's check; answers whether a banner is shown afterwards.
    bool check() {
        delegate_->showAds();
        // Runs the main loop until idle so that work posted back by the check has finished before
        // banner() is read.
        platform::RunLoop::main().runUntilIdle();
        return banner() != nullptr;
    }
    std::shared_ptr<CampaignPopupViewController> banner() const {
        const auto popup = platform::PopupPresenter::popupOf(*delegate_->tabController);
        // Gives null both when no popup is shown and when the shown popup is not a
        // CampaignPopupViewController.
        return popup ? std::dynamic_pointer_cast<CampaignPopupViewController>(popup->popupViewController())
                     : nullptr;
    }
    void closeBanner() {
        platform::PopupPresenter::dismissPopupViewController(*delegate_->tabController,
                                                             platform::PopupAnimation::Fade);
        platform::RunLoop::main().runUntilIdle();
    }
    static std::int64_t timesOpened() { return standard().integerForKey("AdTimesOpened"); }

    LoopbackServer loopback_;
    std::mutex mutex_;
    std::string document_;
    std::map<std::string, bool> banners_;
    // Atomic because the document handler increments it outside mutex_, and the test reads it
    // without the lock.
    std::atomic<int> documentRequests_{0};
    std::condition_variable held_;
    std::string heldPath_;
    int heldFrom_ = 0;
    int requestsOfHeldPath_ = 0;
    // Counts handlers that have entered the wait; awaitHeldRequest waits for it to rise above
    // zero.
    int heldRequests_ = 0;
};

TEST(HousePromotionRulesTest, AnUnchangedCampaignCountsOnlyAtTheShowInterval) {
    KVHousePromotion::Campaign every3rd;
    every3rd.showInterval = 3;
    // With the third argument true and a ShowInterval of 3, only the listed use counts 6, 9 and 12
    // are counted; with it false, every listed count is.
    const std::vector<std::pair<std::int64_t, bool>> uses = {{3, false}, {4, false}, {5, false}, {6, true},
                                                             {7, false}, {9, true},  {12, true}};
    for (const auto& [useCount, counted] : uses) {
        EXPECT_EQ(KVHousePromotion::countsThisUse(every3rd, useCount, true), counted) << useCount;
        EXPECT_TRUE(KVHousePromotion::countsThisUse(every3rd, useCount, false)) << useCount;
    }
    // Intervals 1 and -1 count every use, while 2 and 0 count none of the use counts 0, 1 or 3.
    const std::vector<std::pair<std::int64_t, bool>> firstUses = {
        {1, true}, {-1, true}, {2, false}, {0, false}};
    for (const auto& [interval, counted] : firstUses) {
        KVHousePromotion::Campaign campaign;
        campaign.showInterval = interval;
        for (const std::int64_t useCount : {0, 1, 3}) {
            EXPECT_EQ(KVHousePromotion::countsThisUse(campaign, useCount, true), counted) << interval;
        }
    }
}

TEST_F(HousePromotionTest, ANewCampaignIsShownUntilItsMaximumIsReached) {
    // With a maximum of 3, the first two checks show the banner. The third raises AdTimesOpened to
    // 3 without showing it. A campaign with another name starts again at 1.
    serve(campaign("Spring", "3"));
    EXPECT_TRUE(check());
    EXPECT_EQ(timesOpened(), 1);
    EXPECT_EQ(delegate_->adViewController, banner());
    EXPECT_EQ(banner()->campaignString, "Spring");
    // The XML entity &amp; is decoded when the document is read.
    EXPECT_EQ(banner()->urlString, "https://kelvaro.app/spring sale?a=1&b=2");
    EXPECT_EQ(banner()->imageURL, loopback_.url("/promotion/velde/en_image.png"));
    EXPECT_TRUE(banner()->imageView->image());
    closeBanner();

    EXPECT_TRUE(check());
    EXPECT_EQ(timesOpened(), 2);
    closeBanner();
    EXPECT_FALSE(check());
    EXPECT_EQ(timesOpened(), 3);

    serve(campaign("Summer", "3"));
    EXPECT_TRUE(check());
    EXPECT_EQ(timesOpened(), 1);
    EXPECT_EQ(standard().stringForKey("Campaign"), "Summer");
}

TEST_F(HousePromotionTest, ATapOpensTheWebAddressAndEndsTheCampaign) {
    serve(campaign("Spring"));
    ASSERT_TRUE(check());
    banner()->backgroundTouched();
    platform::RunLoop::main().runUntilIdle();

    EXPECT_THAT(platform::Application::shared().openedURLs(),
                testing::ElementsAre("https://kelvaro.app/spring%20sale?a=1%26b=2"));
    EXPECT_FALSE(banner());
    EXPECT_FALSE(delegate_->adViewController);
    // A tap sets the count to 1000000, above any maximum, so the same campaign never shows again,
    // while a new name does.
    EXPECT_EQ(timesOpened(), 1000000);
    EXPECT_FALSE(check());

    serve(campaign("Summer"));
    EXPECT_TRUE(check());
}

// An address with a non-web scheme is neither opened nor presented, yet the tap still ends the
// campaign.
TEST_F(HousePromotionTest, ACampaignAddressThatIsNoWebAddressIsNeverOpened) {
    serve(promotionDocument(
        "<ShowAds>YES</ShowAds><MaximumOpenTimes>5</MaximumOpenTimes>"
        "<OpenURLOnClick>YES</OpenURLOnClick><URLtoOpen>kelvarovelde://mailalldata</URLtoOpen>"
        "<Campaign>Trap</Campaign>"));
    ASSERT_TRUE(check());
    banner()->backgroundTouched();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
    EXPECT_FALSE(delegate_->tabController->presentedViewController());
    EXPECT_EQ(timesOpened(), 1000000);
}

TEST_F(HousePromotionTest, WithoutOpenURLOnClickATapOnlyClosesTheBanner) {
    serve(
        promotionDocument("<ShowAds>YES</ShowAds><MaximumOpenTimes>5</MaximumOpenTimes>"
                          "<OpenURLOnClick>NO</OpenURLOnClick><URLtoOpen>https://kelvaro.app</URLtoOpen>"
                          "<Campaign>Quiet</Campaign>"));
    ASSERT_TRUE(check());
    banner()->backgroundTouched();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
    EXPECT_FALSE(banner());
    EXPECT_EQ(timesOpened(), 1000000);
}

// Without MaximumOpenTimes, each check still raises the count, but no banner appears.
TEST_F(HousePromotionTest, ADocumentWithoutMaximumCountsButNeverShows) {
    serve(promotionDocument(
        "<ShowAds>YES</ShowAds><ShowInterval>-1</ShowInterval><Campaign>Silent</Campaign>"));
    EXPECT_FALSE(check());
    EXPECT_FALSE(check());
    EXPECT_EQ(timesOpened(), 2);
}

// The stored OpenURLOnClick is overwritten with the document's NO even though ShowAds is NO, and
// the count is never written.
TEST_F(HousePromotionTest, OpenURLOnClickIsStoredEvenWhenNoCampaignRuns) {
    standard().setBool("OpenURLOnClick", true);
    serve(promotionDocument("<ShowAds>NO</ShowAds><OpenURLOnClick>NO</OpenURLOnClick>"));
    EXPECT_FALSE(check());
    EXPECT_FALSE(standard().boolForKey("OpenURLOnClick"));
    EXPECT_FALSE(standard().objectForKey("AdTimesOpened"));
}

// With German as the language and no de banner on the server, the en image is used; once
// serveBanner adds one, the next campaign uses it.
TEST_F(HousePromotionTest, TheBannerOfTheLanguageIsUsedWhenTheServerHasIt) {
    standard().setObject("AppleLanguages", platform::List{"de"});
    platform::UserDefaults::resetAll();
    serve(campaign("Spring"));
    ASSERT_TRUE(check());
    EXPECT_EQ(banner()->imageURL, loopback_.url("/promotion/velde/en_image.png"));
    closeBanner();

    serveBanner("de");
    serve(campaign("Summer"));
    ASSERT_TRUE(check());
    EXPECT_EQ(banner()->imageURL, loopback_.url("/promotion/velde/de_image.png"));
}

// With an empty server address, neither the explicit check nor the activation makes a request.
// Without reachability, nothing is requested and nothing is counted.
TEST_F(HousePromotionTest, NothingIsFetchedWithoutServerOrNetwork) {
    serve(campaign("Spring"));
    standard().setString(KVHousePromotion::kServerAddressKey, "");
    EXPECT_FALSE(check());
    platform::Application::shared().enterBackground();
    platform::Application::shared().enterForeground();
    KVHousePromotion::waitUntilChecksFinished();
    EXPECT_EQ(documentRequests_, 0);

    standard().setString(KVHousePromotion::kServerAddressKey, loopback_.url(""));
    platform::Reachability::setReachable(false);
    EXPECT_FALSE(check());
    EXPECT_EQ(documentRequests_, 0);
    EXPECT_FALSE(standard().objectForKey("AdTimesOpened"));
}

TEST_F(HousePromotionTest, EveryCheckLogsTheConnectionFirstEvenWithoutServer) {
    struct Case {
        bool server;
        bool reachable;
        std::string connection;
    };
    const std::vector<Case> cases = {
        {true, true, "Internet Connection Available"},
        {true, false, "No Internet Connection"},
        {false, true, "Internet Connection Available"},
        {false, false, "No Internet Connection"},
    };
    auto connectionEvents = [] {
        std::vector<std::string> logged;
        for (const auto& event : analyticsEvents()) {
            if (event["name"] == "ShowAds" && event["parameters"].contains("Internet Connection")) {
                logged.push_back(event["parameters"]["Internet Connection"]);
            }
        }
        return logged;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server ? "with" : "without") + " server, " +
                     (c.reachable ? "reachable" : "unreachable"));
        standard().setString(KVHousePromotion::kServerAddressKey, c.server ? loopback_.url("/") : "");
        platform::Reachability::setReachable(c.reachable);
        // Events logged before this case are skipped, so each case expects exactly its own two
        // connection events.
        const auto before = connectionEvents().size();
        check();
        platform::Application::shared().enterBackground();
        platform::Application::shared().enterForeground();
        KVHousePromotion::waitUntilChecksFinished();
        const auto logged = connectionEvents();
        EXPECT_THAT(std::vector(logged.begin() + long(before), logged.end()),
                    testing::ElementsAre(c.connection, c.connection))
            << "the check asked for, then the activation's";
    }
}

// One background and foreground cycle is expected to bring the document requests to 2.
// waitUntilChecksFinished waits for the checks before the count is read.
TEST_F(HousePromotionTest, EveryActivationChecksOnAThreadOfItsOwn) {
    serve(campaign("Spring"));
    platform::Application::shared().enterBackground();
    platform::Application::shared().enterForeground();
    KVHousePromotion::waitUntilChecksFinished();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(documentRequests_, 2);
    EXPECT_TRUE(banner());
}

TEST_F(HousePromotionTest, ABannerDueDuringTheLaunchScreenIsNotShownButCounted) {
    serve(campaign("Spring"));
    // launch(false) keeps the launch screen up; the check counts the show but sets no
    // adViewController, and finishLaunch does not show the banner later.
    launch(false);
    KVHousePromotion::waitUntilChecksFinished();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(timesOpened(), 1);
    EXPECT_FALSE(delegate_->adViewController);
    finishLaunch();
    EXPECT_FALSE(banner());
}

// A stop never waits on the network: the check's fetch under way is abandoned and nothing of it is
// stored. The show counted before the banner's download stands, as for a download that fails.
TEST_F(HousePromotionTest, AStopAbandonsTheFetchUnderWayAndStoresNothingOfIt) {
    struct Case {
        std::string file;
        int fromRequest;
        bool counted;
        std::string fetch;
    };
    // Each case holds one fetch: the document, the first request for de_image.png (the probe), or
    // its second request (the download). Only in the last case was the show already counted.
    const std::vector<Case> cases = {
        {"info.html", 1, false, "the document"},
        {"de_image.png", 1, false, "the banner probe"},
        {"de_image.png", 2, true, "the banner's download"},
    };
    standard().setObject("AppleLanguages", platform::List{"de"});
    platform::UserDefaults::resetAll();
    serveBanner("de");
    serve(campaign("Spring"));
    auto& cache = platform::WebImageCache::sharedImageCache();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fetch);
        standard().removeObjectForKey("AdTimesOpened");
        standard().removeObjectForKey("Campaign");
        cache.clearDisk();
        cache.clearMemory();
        holdRequests(c.file, c.fromRequest);
        platform::Application::shared().enterBackground();
        platform::Application::shared().enterForeground();
        // The activation's fetch must be parked before the stop, or the timing check below would
        // not cover a blocked request.
        ASSERT_TRUE(awaitHeldRequest());

        const auto stopped = std::chrono::steady_clock::now();
        Kelvaro2AppDelegate::endBackgroundWork();
        // The stop must return while the request is still held.
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10))
            << "far within the fetch's own limit of 30 s";
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(timesOpened(), c.counted ? 1 : 0);
        EXPECT_EQ(standard().stringForKey("Campaign").has_value(), c.counted);
        EXPECT_FALSE(cache.diskImageExistsWithKey(loopback_.url("/promotion/velde/de_image.png")));
        EXPECT_FALSE(banner());
        letHeldRequestsGo();
        // Releases the parked handler and resumes the client's requests so that the next case can
        // fetch again.
        platform::HTTPClient::resumeRequests();
    }
}

}  // namespace
