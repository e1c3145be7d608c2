/*
 * Drives the developer panel's health, notification and device sections with JSON actions and
 * reads back the panel's JSON state. Each action is parsed by PanelAction::fromJson and performed,
 * and then the main run loop is run until idle before the state is read. The health test makes a
 * real authorization request to the health store and lets the panel answer it. The last test calls
 * fromJson alone and expects an EventRejected carrying the exact reason for each malformed body,
 * so none of those bodies reaches the panel.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "host/DeveloperPanel.h"
#include "host/EventRejected.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"

using nlohmann::json;

namespace {

class ServicePanelsTest : public FreshInstallation {
protected:
    // The shared application is reset and the notification center activated after the fresh
    // installation is set up, so each test starts from the same application state.
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        platform::UserNotificationCenter::currentNotificationCenter().activate();
    }

    // The shared application is reset before the installation's own teardown, so nothing this test
    // left in it reaches the next one.
    void TearDown() override {
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }

    // runUntilIdle drains whatever the action posted to the main loop. The returned state and the
    // health test's callback flag then reflect the action's full effect.
    json perform(const std::string& body) {
        panel.perform(PanelAction::fromJson(json::parse(body)));
        platform::RunLoop::main().runUntilIdle();
        return panel.state();
    }

    // Initialised when the fixture is constructed, which happens before SetUp runs. SetUp's reset
    // therefore applies to the same shared application the panel already holds.
    DeveloperPanel panel{platform::Application::shared()};
};

// The one health type the first test uses, passed as both sets of the authorization request.
const platform::HealthObjectType bodyFat = platform::HealthObjectType::quantityTypeForIdentifier(
    platform::HealthQuantityTypeIdentifier::BodyFatPercentage);

}  // namespace

// The request stays listed until the panel answers it. The answer fires the callback and turns the
// type's status to authorized. A value of 21.5 with unit "%" is stored as the fraction 0.215. A
// 62-minute workout shows as 3720 seconds (62 × 60).
TEST_F(ServicePanelsTest, TheHealthSectionAnswersRequestsAndAddsSamplesAndWorkoutsAsAnotherApplication) {
    std::optional<bool> answered;
    platform::HealthStore().requestAuthorization({bodyFat}, {bodyFat},
                                                 [&](bool success, auto) { answered = success; });
    // Before any answer the request is listed with its share types, and the body fat entry, index
    // 1 as the later check shows, is still notDetermined.
    json health = panel.state()["health"];
    ASSERT_EQ(health["requests"].size(), 1u);
    EXPECT_EQ(health["requests"][0]["share"], json::array({"Body Fat Percentage"}));
    EXPECT_EQ(health["authorization"][1]["status"], "notDetermined");

    health = perform(R"({"health":{"answer":true}})")["health"];
    EXPECT_EQ(answered, true);
    EXPECT_TRUE(health["requests"].empty());
    EXPECT_EQ(
        health["authorization"][1],
        json({{"type", "BodyFatPercentage"}, {"name", "Body Fat Percentage"}, {"status", "authorized"}}));

    health = perform(
        R"({"health":{"addSample":{"type":"BodyFatPercentage","value":21.5,"unit":"%","date":1000}}})")
        ["health"];
    ASSERT_EQ(health["samples"].size(), 1u);
    EXPECT_EQ(health["samples"][0]["value"], 21.5);
    EXPECT_EQ(health["samples"][0]["start"], 1000);
    // The sample is attributed to the panel's own identifier, not to the application under test.
    EXPECT_EQ(health["samples"][0]["source"], "org.kelvaro.developer-panel");
    const auto stored = std::dynamic_pointer_cast<platform::HealthQuantitySample>(
        platform::HealthStore::allObjects(bodyFat).at(0));
    EXPECT_DOUBLE_EQ(stored->quantity().doubleValueForUnit(platform::HealthUnit::percent()), 0.215);

    health = perform(
        R"({"health":{"addWorkout":{"activity":"Running","minutes":62,"distanceKm":5,"energyKcal":300,"indoor":true}}})")
        ["health"];
    ASSERT_EQ(health["workouts"].size(), 1u);
    EXPECT_EQ(health["workouts"][0]["activity"], "Running");
    EXPECT_EQ(health["workouts"][0]["duration"], 3720);
    EXPECT_EQ(health["workouts"][0]["distanceKm"], 5);
    EXPECT_EQ(health["workouts"][0]["indoor"], true);

    EXPECT_EQ(
        perform(
            R"({"health":{"authorization":{"Workout":"denied"}}})")["health"]["authorization"][3]["status"],
        "denied");
    EXPECT_EQ(perform(R"({"health":{"available":false}})")["health"]["available"], false);
}

// Notifications are authorized and the application sent to the background first. The test
// notification's fireDate is then now + 2. After the virtual clock moves 2 seconds and the loop
// drains, it has left pending for delivered, and the device shows a banner with the default sound.
TEST_F(ServicePanelsTest, ATestNotificationSentToTheBackgroundShowsAsABanner) {
    json state = perform(R"({"notifications":{"authorization":"authorized"}})");
    EXPECT_EQ(state["notifications"]["authorization"], "authorized");
    state = perform(R"({"device":{"application":"background"}})");
    EXPECT_EQ(state["device"]["applicationState"], "background");

    state = perform(R"({"notifications":{"test":{"seconds":2}}})");
    ASSERT_EQ(state["notifications"]["pending"].size(), 1u);
    EXPECT_EQ(state["notifications"]["pending"][0]["fireDate"], platform::Clock::now().secondsSince1970 + 2);

    platform::Clock::advance(2);
    platform::RunLoop::main().runUntilIdle();
    state = panel.state();
    EXPECT_TRUE(state["notifications"]["pending"].empty());
    ASSERT_EQ(state["notifications"]["delivered"].size(), 1u);
    EXPECT_EQ(state["notifications"]["delivered"][0]["body"], "Test notification");
    EXPECT_EQ(state["device"]["outputs"][0]["kind"], "banner");
    EXPECT_EQ(state["device"]["outputs"][0]["details"]["sound"], "default");
}

// Each case pairs a body with the exact reason it must be refused for. Two examples: a seconds
// value of 0 lies below the range 1 to 3600, and "%" is refused for BodyMass because it does not
// measure Weight.
TEST_F(ServicePanelsTest, RefusesMalformedServiceChangesWithTheReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"health":{}})",
         R"("health" must name one of "available", "authorization", "answer", "addSample" or "addWorkout")"},
        {R"({"health":{"answer":"yes"}})", R"("answer" must be true or false)"},
        {R"({"health":{"authorization":{"Steps":"authorized"}}})", R"(the health store has no type "Steps")"},
        {R"({"health":{"authorization":{"BodyMass":"maybe"}}})",
         R"("BodyMass" must be "notDetermined", "denied" or "authorized")"},
        {R"({"health":{"addSample":{"type":"BodyMass","value":80,"unit":"%"}}})",
         R"("unit" does not measure Weight)"},
        {R"({"health":{"addSample":{"type":"BodyMass","value":-1,"unit":"kg"}}})",
         R"("value" must be a number from 0 to 1000000)"},
        {R"({"health":{"addWorkout":{"activity":"Yoga","minutes":5,"distanceKm":0,"energyKcal":0,"indoor":false}}})",
         R"("activity" names no workout activity)"},
        {R"({"notifications":{"test":{"seconds":0}}})", R"("seconds" must be a number from 1 to 3600)"},
        {R"({"notifications":{"authorization":"yes"}})",
         R"("authorization" must be "notDetermined", "denied" or "authorized")"},
        {R"({"device":{"application":"asleep"}})", R"("application" must be "background" or "active")"},
        {R"({"device":{"expireBackgroundTasks":false}})", R"("expireBackgroundTasks" must be true)"},
    };
    for (const auto& [body, reason] : cases) {
        try {
            // A body that parses without throwing is reported as accepted. No panel state is
            // touched in this test.
            PanelAction::fromJson(json::parse(body));
            ADD_FAILURE() << body << " was accepted";
        } catch (const EventRejected& rejected) {
            EXPECT_EQ(rejected.what(), reason) << body;
        }
    }
}
