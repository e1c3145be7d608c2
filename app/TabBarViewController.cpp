/*
 * Serves as the tab bar's controller and also as its own delegate, set each time its view appears.
 * Selecting a tab posts a notification, logs an analytics event for known tags and stores the
 * selected position under "kWhichTab". Customizing colours the sheet. When the arrangement
 * changed, the tabs' names are saved in their new order under "kTabBarOrder". Tablets are
 * landscape only; every other device is portrait.
 */
#include "app/TabBarViewController.h"

#include "core/KVStyle.h"
#include "core/SettingsChange.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBarCustomizeView.h"
#include "platform/ui/TabBarItem.h"

std::shared_ptr<TabBarViewController> TabBarViewController::create() {
    return std::make_shared<TabBarViewController>();
}

void TabBarViewController::viewDidAppear(bool animated) {
    platform::TabBarController::viewDidAppear(animated);
    // The delegate callbacks below only run once this has been set.
    setDelegate(sharedAs<platform::TabBarControllerDelegate>());
}

// Tag 4 and any unlisted tag get no event. The null return makes the caller skip logging.
const char* TabBarViewController::analyticsEventForTag(long tag) {
    switch (tag) {
        case 0:
            return "Selected Tab: Exercises";
        case 1:
            return "Selected Tab: Training";
        case 2:
            return "Selected Tab: Logs";
        case 3:
            return "Selected Tab: Settings";
        case 5:
            return "Selected Tab: Tracker";
        default:
            return nullptr;
    }
}

void TabBarViewController::didSelectViewController(platform::TabBarController& controller,
                                                   platform::ViewController& selected) {
    // The notification goes out on every selection, including tabs whose tags log no event.
    platform::NotificationCenter::defaultCenter().post("TabBarControllerDidSelectNotification");
    if (const char* event = analyticsEventForTag(selected.tabBarItem()->tag())) {
        platform::Analytics::logEvent(event);
    }
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // The stored value is the position in the current tab order, not the tab itself. Synchronize
    // writes it out at once.
    defaults.setInteger("kWhichTab", controller.selectedIndex());
    defaults.synchronize();
}

void TabBarViewController::willBeginCustomizingViewControllers(platform::TabBarController& controller,
                                                               const Controllers&) {
    // The customize view may be absent, in which case nothing is coloured.
    if (const auto sheet = controller.customizeView()) {
        sheet->setBackgroundColor(KVStyle::backgroundColor());
    }
}

void TabBarViewController::didEndCustomizingViewControllers(platform::TabBarController&, const Controllers&,
                                                            bool changed) {
    // An arrangement that did not change writes nothing.
    if (changed) {
        saveTabOrder();
    }
}

std::string TabBarViewController::tabName(const platform::ViewController& tab) {
    // A tab wrapped in a navigation stack is named by the class of the screen on top of that
    // stack. An empty stack, or a tab that is not a stack, uses its own class name.
    if (const auto* stack = dynamic_cast<const platform::NavigationController*>(&tab)) {
        if (const auto top = stack->topViewController()) {
            return top->className();
        }
    }
    return tab.className();
}

void TabBarViewController::saveTabOrder() {
    platform::List names;
    // Names follow the tabs' current display order.
    for (const auto& tab : viewControllers()) {
        names.push_back(platform::Value(tabName(*tab)));
    }
    // A failed write is told; the tabs stay as the person arranged them until the next start.
    (void)SettingsChange::save(platform::UserDefaults::standardUserDefaults(), "kTabBarOrder", names);
}

unsigned TabBarViewController::supportedInterfaceOrientations() const {
    return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                  : platform::InterfaceOrientationMaskPortrait;
}

platform::InterfaceOrientation TabBarViewController::preferredInterfaceOrientationForPresentation() const {
    // Tablets keep LandscapeRight when the status bar is in it. Any other status-bar orientation,
    // portrait included, gives LandscapeLeft.
    if (!platform::Device::current().isTablet()) {
        return platform::InterfaceOrientation::Portrait;
    }
    return platform::StatusBar::orientation() == platform::InterfaceOrientation::LandscapeRight
               ? platform::InterfaceOrientation::LandscapeRight
               : platform::InterfaceOrientation::LandscapeLeft;
}
