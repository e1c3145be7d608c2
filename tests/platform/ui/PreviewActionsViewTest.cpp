/*
 * Tests the action list shown under a preview. PreviewSource registers its own view for
 * previewing. On a long press it hands out a new ActionPreview that shares the source's log. Each
 * action records its title and whether the preview still had a presenting controller when it ran.
 * Tapping an action must first dismiss the preview. Committing instead must log "commit" and leave
 * no actions view among the preview's subviews.
 */
#include "platform/ui/PreviewActionsView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

// A preview that offers two actions and records which ran and whether it was still shown then.
class ActionPreview : public ViewController {
public:
    // log_ refers to PreviewSource::log, so the preview may only use it while its source is alive.
    explicit ActionPreview(std::vector<std::string>& log) : log_(log) {}
    std::vector<std::shared_ptr<PreviewAction>> previewActionItems() override {
        // The presenting controller is read when the action runs, not when the list is built.
        auto record = [this](PreviewAction& action, ViewController& preview) {
            log_.push_back(action.title() + (preview.presentingViewController() ? " while shown" : " after"));
        };
        return {PreviewAction::create("Open", PreviewActionStyle::Default, record),
                PreviewAction::create("Delete", PreviewActionStyle::Destructive, record)};
    }

private:
    std::vector<std::string>& log_;
};

class PreviewSource : public ViewController, public PreviewingDelegate {
public:
    std::vector<std::string> log;
    std::shared_ptr<ViewController> previewingContextViewControllerForLocation(PreviewingContext&,
                                                                               Point) override {
        // A new preview is created for each long press, and all of them write into the same log.
        return std::make_shared<ActionPreview>(log);
    }
    void previewingContextCommitViewController(PreviewingContext&,
                                               const std::shared_ptr<ViewController>&) override {
        log.push_back("commit");
    }
};

class PreviewActionsViewTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        source = std::make_shared<PreviewSource>();
        window = Window::create();
        window->setRootViewController(source);
        window->makeKeyAndVisible();
        // The source is both the delegate and the owner of the registered view. That view is why
        // the long press is sent to its id.
        source->registerForPreviewing(source, source->view());
        driver = std::make_unique<UITestDriver>(window);
        // Lets window appearance and registration settle before the first event.
        RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<PreviewSource> source;
    std::shared_ptr<Window> window;
    std::unique_ptr<UITestDriver> driver;
};

}  // namespace

TEST_F(PreviewActionsViewTest, ActionRunsOnceThePreviewHasClosed) {
    ASSERT_TRUE(driver->apply(Event::of("longPress", source->view()->id())).accepted);
    ASSERT_EQ(driver->findType("PreviewActions").size(), 1u);
    ASSERT_TRUE(driver->tapText("Delete"));
    // " after" shows the preview was already dismissed when Delete ran.
    EXPECT_THAT(source->log, ElementsAre("Delete after"));
    EXPECT_TRUE(window->presentedControllers().empty());
    // Once the preview is gone, a commit has nothing to act on and is refused.
    EXPECT_FALSE(driver->apply(Event::of("commitPreview")).accepted) << "the preview is gone";
}

TEST_F(PreviewActionsViewTest, CommittedPreviewLeavesItsActionsBehind) {
    ASSERT_TRUE(driver->apply(Event::of("longPress", source->view()->id())).accepted);
    // at(0) throws if the long press presented nothing.
    auto preview = window->presentedControllers().at(0);
    ASSERT_TRUE(driver->apply(Event::of("commitPreview")).accepted);
    EXPECT_THAT(source->log, ElementsAre("commit"));
    // Only direct subviews of the preview's view are checked.
    for (const auto& child : preview->view()->subviews()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<PreviewActionsView>(child));
    }
}
