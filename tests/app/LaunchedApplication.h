/*
 * Fixture that starts the Velde edition through the shared application object with a fresh
 * delegate, then drives its window. launch builds the delegate and launches; finishLaunch advances
 * the clock, drains the main run loop and only then creates the UI driver, so driver_ is null
 * until it runs. Helpers read the app group defaults and the analytics log, and TearDown resets
 * the shared application before the database teardown.
 */
#pragma once

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Kelvaro2AppDelegate.h"
#include "app/LaunchViewController.h"
#include "core/KVConstants.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/Application.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/CoreTestSupport.h"

// A Velde installation started through the application object as the host starts it.
class LaunchedApplication : public DatabaseTest {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        useEdition(KVConstants::kVeldeBundleID);
        platform::MailComposer::setCanSendMail(true);
    }
    void TearDown() override {
        platform::Application::shared().reset();
        DatabaseTest::TearDown();
    }

    // Launches and waits until the launch has finished, unless told not to.
    void launch(bool finish = true) {
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        auto& application = platform::Application::shared();
        application.reset();
        application.setDelegate(delegate_);
        application.launch();
        if (finish) {
            finishLaunch();
        }
    }
    void finishLaunch() {
        // Moving the clock one second and draining the run loop lets timed launch work run before
        // the finished flag is checked.
        platform::Clock::advance(1.0);
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(delegate_->didFinishLaunching);
        driver_ = std::make_unique<platform::UITestDriver>(window());
    }
    bool openURL(const std::string& url) {
        // The run loop is drained after the call so the URL's handling has finished before the
        // answer is returned.
        const bool answer = platform::Application::shared().openURL(url);
        platform::RunLoop::main().runUntilIdle();
        return answer;
    }
    static std::shared_ptr<platform::Window> window() { return platform::Application::shared().window(); }
    static platform::UserDefaults& group() {
        return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    }
    // Empty string when the group defaults hold no UUID.
    static std::string uuid() { return group().stringForKey("UUID").value_or(""); }
    // The usage-analytics events logged so far, oldest first.
    static std::vector<nlohmann::json> analyticsEvents() {
        std::vector<nlohmann::json> events;
        // The log holds one JSON object per line; a line that is not JSON makes parse throw, and
        // entries of other types are skipped.
        std::ifstream stream(platform::Analytics::logFilePath());
        for (std::string line; std::getline(stream, line);) {
            auto entry = nlohmann::json::parse(line);
            if (entry["type"] == "event") {
                events.push_back(std::move(entry));
            }
        }
        return events;
    }

    // The unit-conversion introduction that an upgrade shows over the tabs, passed as a person does.
    void passConversionIntroduction() {
        // Each step streams the driver's last failure reason into the assertion; a failed step
        // returns from the method at once.
        ASSERT_TRUE(driver_->tapText("Continue")) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->alertActionTitled("Confirm")) << driver_->lastResult().reason;
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(driver_->tapText("Done")) << driver_->lastResult().reason;
        platform::RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::unique_ptr<platform::UITestDriver> driver_;
};
