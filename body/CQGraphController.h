#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

class CQGraphView;
namespace platform {
class Button;
class Timer;
}  // namespace platform

// The screen base of the graphs: one graph at (0, 20), a close button on phones, landscape only,
// the white status bar while shown full screen. On tablets it is the content of a 700 x 320
// popover.
class CQGraphController : public platform::ViewController {
public:
    static constexpr double kPopoverWidth = 700;
    static constexpr double kPopoverHeight = 320;
    static constexpr double kLoadingDelay = 0.01;

    std::string className() const override { return "CQGraphController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Dismisses the screen and cancels the delayed calls aimed at it.
    void close();
    // Shows the screen from the presenter as every exercise screen does: on tablets in a popover
    // over the tab bar's view, which is returned for the presenter to keep; on phones full screen
    // with a cross-dissolve (nullptr).
    std::shared_ptr<platform::ViewController> presentOver(platform::ViewController& presenter);
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    std::shared_ptr<CQGraphView> graph;
    std::shared_ptr<platform::Button> closeButton;

protected:
    // Runs the work on the main loop after the loading delay, unless the screen was closed first.
    void afterLoadingDelay(std::function<void()> work);
    // The close button stays above the progress overlay, so a person can leave while it loads.
    void keepCloseButtonOnTop();
    // The graph's no-data state: the "NoLogData" title and no legends.
    void showNoData();
    // The graph's state when its read gave up: told as every screen tells it, the same text as
    // its title, and no legends.
    void showReadFailure();

private:
    void showWithoutData(const std::string& title);

    platform::StatusBarContent previousStatusBarStyle_ = platform::StatusBarContent::Default;
    std::vector<std::shared_ptr<platform::Timer>> delayedCalls_;
};
