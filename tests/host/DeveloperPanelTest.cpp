/*
 * Tests DeveloperPanel against the shared platform services it reports on. Each test drives the
 * panel through perform, which parses a JSON body into a PanelAction, applies it and answers the
 * panel's whole state. The test then checks that state and also the service the change reaches
 * directly: the watch peer and session, the mail composer, store review or the application. The
 * shared application is reset around every test, and the clock and device are set through their
 * static calls, so each expectation reads the state of the test's own steps.
 */
#include "host/DeveloperPanel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/graphics/Device.h"
#include "platform/services/MailComposer.h"
#include "platform/services/StoreReview.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"

using nlohmann::json;

namespace {

class DeveloperPanelTest : public FreshInstallation {
protected:
    // The base installation is set up first, and the shared application is reset after it, so a
    // test starts without what an earlier test left on the application.
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
    }

    // The application is reset before the installation is torn down, the reverse of SetUp's order.
    void TearDown() override {
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }

    // Answers the state after the action, so one call both makes a change and shows its effect; a
    // body that is not valid JSON throws from json::parse.
    json perform(const std::string& body) {
        panel.perform(PanelAction::fromJson(json::parse(body)));
        return panel.state();
    }

    platform::WatchPeer& peer() { return platform::WatchSession::defaultSession().peer(); }

    // Member initializers run when the fixture is constructed, before SetUp, so the panel is bound
    // to the shared application that SetUp then resets.
    DeveloperPanel panel{platform::Application::shared()};
};

}  // namespace

// The watch starts supported, not activated, paired, installed and reachable; turning off
// reachable and installed reaches the peer, while paired is left alone until it is switched by
// itself.
TEST_F(DeveloperPanelTest, TheWatchSwitchesReachThePeerAndTheSession) {
    const json before = panel.state()["watch"];
    EXPECT_EQ(before["supported"], true);
    EXPECT_EQ(before["activationState"], "notActivated");
    EXPECT_EQ(before["paired"], true);
    EXPECT_EQ(before["installed"], true);
    EXPECT_EQ(before["reachable"], true);

    const json after = perform(R"({"watch":{"reachable":false,"installed":false}})")["watch"];
    EXPECT_EQ(after["paired"], true);
    EXPECT_EQ(after["installed"], false);
    EXPECT_EQ(after["reachable"], false);
    EXPECT_FALSE(peer().state().reachable);
    EXPECT_FALSE(peer().state().watchAppInstalled);
    EXPECT_TRUE(platform::WatchSession::defaultSession().isPaired());

    perform(R"({"watch":{"paired":false}})");
    EXPECT_FALSE(platform::WatchSession::defaultSession().isPaired());
}

// Worked example: with start at t, the workout starts at t; after 65 s the break starts with 90 s,
// so the state shows now t+65, the workout from t and the break from t+65. Stopping one timer
// leaves the other running, and a stopped timer shows null dates and 0 seconds.
TEST_F(DeveloperPanelTest, TheWatchTimersRunFromTheirStartOnTheProgramsClock) {
    const double start = platform::Clock::now().secondsSince1970;
    perform(R"({"watchTimer":"startWorkout"})");
    platform::Clock::advance(65);
    json state = perform(R"({"watchTimer":"startBreak","seconds":90})");
    EXPECT_EQ(state["now"], start + 65);
    EXPECT_EQ(state["watch"]["workoutTimer"],
              (json{{"running", true}, {"startDate", start}, {"savedDate", start}}));
    EXPECT_EQ(state["watch"]["breakTimer"],
              (json{{"running", true}, {"startDate", start + 65}, {"seconds", 90}}));

    state = perform(R"({"watchTimer":"stopWorkout"})");
    EXPECT_EQ(state["watch"]["workoutTimer"],
              (json{{"running", false}, {"startDate", nullptr}, {"savedDate", nullptr}}));
    EXPECT_EQ(state["watch"]["breakTimer"]["running"], true);
    state = perform(R"({"watchTimer":"stopBreak"})");
    EXPECT_EQ(state["watch"]["breakTimer"],
              (json{{"running", false}, {"startDate", nullptr}, {"seconds", 0}}));
}

// With the current device set to a tablet, the panel reports the watch as unsupported.
TEST_F(DeveloperPanelTest, ATabletHasNoWatch) {
    platform::Device::setCurrent(platform::Device::tablet());
    EXPECT_EQ(panel.state()["watch"]["supported"], false);
}

// The clock advances one second between sends, and the outbox lists the messages in the order they
// were sent. A second read equal to the first shows that reading the state does not change the
// outbox.
TEST_F(DeveloperPanelTest, ShowsTheMailAccountAndTheMessagesSentInOrder) {
    EXPECT_EQ(perform(R"({"mail":{"canSendMail":false}})")["mail"]["canSendMail"], false);
    EXPECT_FALSE(platform::MailComposer::canSendMail());
    EXPECT_EQ(perform(R"({"mail":{"canSendMail":true}})")["mail"]["canSendMail"], true);
    EXPECT_EQ(panel.state()["mail"]["outbox"], json::array());

    for (const std::string subject : {"First", "Second"}) {
        auto composer = platform::MailComposer::create();
        composer->setSubject(subject);
        composer->setToRecipients({"support@kelvaro.example"});
        composer->addAttachmentData(platform::Data{1, 2, 3}, "application/x-sqlite3", "database.sql");
        composer->send();
        platform::Clock::advance(1);
    }
    const json outbox = panel.state()["mail"]["outbox"];
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0]["subject"], "First");
    EXPECT_EQ(outbox[1]["subject"], "Second");
    EXPECT_EQ(outbox[1]["to"], json::array({"support@kelvaro.example"}));
    EXPECT_EQ(outbox[1]["attachments"], json::array({"database.sql"}));
    EXPECT_TRUE(outbox[1]["file"].get<std::string>().ends_with(".eml"));
    EXPECT_EQ(panel.state()["mail"]["outbox"], outbox);
}

// The clock is not advanced, so both store entries carry the same date; a review request has an
// empty address.
TEST_F(DeveloperPanelTest, ShowsTheStoreRequestsAndTheAddressesOpened) {
    const double now = platform::Clock::now().secondsSince1970;
    platform::StoreReview::requestReview();
    platform::StoreReview::openStorePage("https://store.example/app/id1");
    platform::Application::shared().openExternalURL("https://kelvaro.example/promotion");
    const json state = panel.state();
    const json review = {{"kind", "reviewRequested"}, {"address", ""}, {"date", now}};
    const json storePage = {
        {"kind", "storePageOpened"}, {"address", "https://store.example/app/id1"}, {"date", now}};
    EXPECT_EQ(state["store"], json::array({review, storePage}));
    EXPECT_EQ(state["openedURLs"], json::array({"https://kelvaro.example/promotion"}));
}
