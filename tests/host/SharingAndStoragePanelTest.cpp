/*
 * Checks the developer panel's sharing, keychain, cloud drive, store sheet and locale sections.
 * Some tests put data into platform services directly and read the panel's JSON state. Others
 * perform actions and then check both the state and the service itself. SetUp points the keychain
 * at a folder inside the test's data directory and makes the network reachable; TearDown clears
 * that folder setting and restores reachability so later tests see the defaults. Here perform
 * reads the state straight after the action, without running the main loop.
 */
#include "host/SharingAndStoragePanel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "host/DeveloperPanel.h"
#include "host/EventRejected.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/services/ActivityItem.h"
#include "platform/services/ActivityType.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Keychain.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Reachability.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/services/StoreProductViewController.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"

using nlohmann::json;

namespace {

class SharingAndStoragePanelTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // Set before any Keychain object is made in a test, so the items written land inside this
        // installation's data directory.
        platform::Keychain::setFolder(dataDirectory() / "Keychain");
        platform::CloudDrive::setContainerDirectory({});
        platform::Reachability::setReachable(true);
        platform::Application::shared().reset();
    }
    void TearDown() override {
        platform::Keychain::setFolder({});
        platform::Reachability::setReachable(true);
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }

    json perform(const std::string& body) {
        panel.perform(PanelAction::fromJson(json::parse(body)));
        return panel.state();
    }

    DeveloperPanel panel{platform::Application::shared()};
};

// Three kinds of item go straight into the keychain: a text, an array of texts and an archived
// date, and the panel decodes each by its kind. The due date lies 2592000 seconds (30 days) ahead
// and comes back as its seconds since 1970.
TEST_F(SharingAndStoragePanelTest, ShowsWhatWasSharedAndTheKeychainsItems) {
    platform::SharedItemsOutbox::write(platform::ActivityType::mail,
                                       {platform::ActivityItem::withText("Here are my logs"),
                                        platform::ActivityItem::withURL("https://kelvaro.app")});
    platform::Keychain keychain("Kelvaro");
    keychain.setString("3", "PWcount");
    keychain.setStringArray({"1", "2"}, "Workout-1");
    const platform::Date due = platform::Clock::now().addingSeconds(2592000);
    keychain.setData(platform::KeyedArchive::archivedDataWithRootValue(platform::Value(due)),
                     "nextDateForFitnessTest");

    const json state = panel.state();
    ASSERT_EQ(state["sharing"].size(), 1u);
    EXPECT_EQ(state["sharing"][0]["activityType"], platform::ActivityType::mail);
    EXPECT_EQ(state["sharing"][0]["items"][0]["text"], "Here are my logs");
    EXPECT_EQ(state["sharing"][0]["items"][1]["kind"], "url");
    const json items = state["keychain"]["services"][0]["items"];
    EXPECT_EQ(state["keychain"]["services"][0]["service"], "Kelvaro");
    EXPECT_EQ(items["PWcount"], (json{{"kind", "text"}, {"text", "3"}}));
    EXPECT_EQ(items["Workout-1"]["texts"], json::array({"1", "2"}));
    EXPECT_EQ(items["nextDateForFitnessTest"]["kind"], "date");
    EXPECT_EQ(items["nextDateForFitnessTest"]["date"], due.secondsSince1970);
}

// A file is placed in the container while signed in. After signing out, the container URL is
// nullopt, yet the download status of that same item name can still be set and is listed.
TEST_F(SharingAndStoragePanelTest, SwitchesTheCloudDriveAndTheStoreSheet) {
    const auto container = *platform::CloudDrive::defaultDrive().URLForUbiquityContainerIdentifier();
    std::ofstream(container / "database.sql") << "backup";

    json state = perform(R"({"cloud":{"signedIn":false,"reachable":false}})");
    EXPECT_EQ(state["cloud"]["signedIn"], false);
    EXPECT_EQ(state["cloud"]["reachable"], false);
    EXPECT_EQ(platform::CloudDrive::defaultDrive().URLForUbiquityContainerIdentifier(), std::nullopt);

    state = perform(R"({"cloud":{"downloadStatus":{"item":"database.sql","downloaded":false}}})");
    EXPECT_EQ(state["cloud"]["items"], json::array({{{"item", "database.sql"}, {"downloaded", false}}}));

    state = perform(R"({"storeSheet":{"loadsFail":true}})");
    EXPECT_EQ(state["storeSheet"]["loadsFail"], true);
    EXPECT_TRUE(platform::StoreProductViewController::loadsFail());
}

// Each body must throw from fromJson. The causes are an empty section, a value of the wrong type,
// an unknown key, an item path that climbs out with "../" or is absolute, an extra key beside a
// known one, and an unknown section beside a known one.
TEST_F(SharingAndStoragePanelTest, RefusesChangesItDoesNotKnow) {
    for (const std::string body :
         {R"({"cloud":{}})", R"({"cloud":{"available":"yes"}})", R"({"cloud":{"weather":true}})",
          R"({"cloud":{"downloadStatus":{"item":"../outside","downloaded":false}}})",
          R"({"cloud":{"downloadStatus":{"item":"/etc/passwd","downloaded":false}}})",
          R"({"storeSheet":{"loadsFail":true,"x":1}})", R"({"cloud":{"available":true},"mail":{}})"}) {
        EXPECT_THROW(PanelAction::fromJson(json::parse(body)), EventRejected) << body;
    }
}

// With de_DE as the current locale, the first weekday is 2 (Monday, counting Sunday as 1). The
// sample number comes out as 1234,56: a comma before the decimals and no grouping separator.
TEST_F(SharingAndStoragePanelTest, TellsHowTheCurrentLocaleWritesDatesAndNumbers) {
    platform::Locale::setCurrent(platform::Locale::withIdentifier("de_DE"));
    const json locale = panel.state()["locale"];
    EXPECT_EQ(locale["identifier"], "de_DE");
    EXPECT_EQ(locale["firstWeekday"], 2);
    EXPECT_EQ(locale["number"], "1234,56");
}

}  // namespace
