/*
 * Checks a button that a view adds to itself inside its own constructor, before any shared_ptr
 * owns that view. Once the view is added to a shown screen, the button must join the window's
 * tree. Its superview and window must be set, and tapping its title must fire its action exactly
 * once.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// A panel that builds its button in its constructor, before any shared_ptr owns the panel.
class Panel : public View {
public:
    explicit Panel(Rect frame)
        : View(frame), button(Button::create(ButtonType::System, Rect::make(0, 0, 100, 44))) {
        button->setTitle("Inside", ControlStateNormal);
        addSubview(button);
    }
    std::shared_ptr<Button> button;
};

}  // namespace

TEST_F(FreshInstallation, SubviewsAddedInAConstructorJoinTheTreeWithTheirView) {
    auto screen = std::make_shared<ViewController>();
    auto window = Window::create();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    auto panel = std::make_shared<Panel>(Rect::make(0, 100, 200, 100));
    int taps = 0;
    panel->button->addAction(ControlEvent::TouchUpInside, [&taps] { ++taps; });
    screen->view()->addSubview(panel);
    RunLoop::main().runUntilIdle();
    // Comparing with panel checks that the parent link made during construction refers to the same
    // object the shared_ptr now owns.
    EXPECT_EQ(panel->button->superview(), panel);
    EXPECT_EQ(panel->button->window(), window);
    UITestDriver driver(window);
    // The tap is found by the title set in the constructor, and the count below proves the action
    // added afterwards is the one fired.
    ASSERT_TRUE(driver.tapText("Inside"));
    EXPECT_EQ(taps, 1);
}
