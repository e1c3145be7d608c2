#pragma once

#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarControllerDelegate.h"

// The tab controller: announces and remembers every selection and the user's tab order.
class TabBarViewController : public platform::TabBarController, public platform::TabBarControllerDelegate {
public:
    static std::shared_ptr<TabBarViewController> create();
    std::string className() const override { return "TabBarViewController"; }

    void viewDidAppear(bool animated) override;
    void didSelectViewController(platform::TabBarController& controller,
                                 platform::ViewController& selected) override;
    void willBeginCustomizingViewControllers(platform::TabBarController& controller,
                                             const Controllers& controllers) override;
    void didEndCustomizingViewControllers(platform::TabBarController& controller,
                                          const Controllers& controllers, bool changed) override;
    void saveTabOrder();

    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // The name under which a tab is saved: the top screen of a navigation stack, else the tab's screen.
    static std::string tabName(const platform::ViewController& tab);
    static const char* analyticsEventForTag(long tag);
};
