#pragma once

#include <memory>

#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

// A key window whose empty root screen presents the sheet under test, and a driver that taps it.
class SheetFixture : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        window_ = platform::Window::create();
        window_->setRootViewController(std::make_shared<platform::ViewController>());
        window_->makeKeyAndVisible();
        driver_ = std::make_unique<platform::UITestDriver>(window_);
    }

    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::UITestDriver> driver_;
};
