/*
 * Sets up the base for every component test. SetUp builds on a fresh installation, puts a counting
 * button on a plain screen, makes that screen the root of a key window and attaches a UI test
 * driver to the window. It then drains the main run loop so the first layout has run; the helpers
 * send time and taps through that driver.
 */
#pragma once

#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

// A phone window whose root screen has one button that counts its taps.
class ComponentFixture : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        screen = std::make_shared<platform::ViewController>();
        beneath =
            platform::Button::create(platform::ButtonType::System, platform::Rect::make(20, 100, 120, 44));
        beneath->setTitle("Beneath", platform::ControlStateNormal);
        beneath->addAction(platform::ControlEvent::TouchUpInside, [this] { ++tapsBeneath; });
        screen->view()->addSubview(beneath);
        window = platform::Window::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::UITestDriver>(window);
        // Runs the queued work so the window is laid out and shown before any test reads frames or
        // taps.
        platform::RunLoop::main().runUntilIdle();
    }

    // Moves the test clock and then runs the work that has come due, so timers and time-based
    // gestures see the time pass.
    void advance(double seconds) {
        platform::Clock::advance(seconds);
        platform::RunLoop::main().runUntilIdle();
    }

    // Returns whether the driver accepted a tap on the button; the tests expect false while an
    // overlay or sheet covers it.
    bool tapBeneath() { return driver->tap(beneath->id()); }

    // A tap at a point of the view, in its coordinates.
    bool tapAt(const platform::View& view, double x, double y) {
        platform::Event event = platform::Event::of("tap", view.id());
        event.x = x;
        event.y = y;
        return driver->apply(event).accepted;
    }

    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<platform::Button> beneath;
    int tapsBeneath = 0;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::UITestDriver> driver;
};
