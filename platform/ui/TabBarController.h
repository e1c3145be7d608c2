#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {

class MoreListController;
class NavigationController;
class TabBar;
class TabBarCustomizeView;
class TabBarItem;

// Tabs over a 49-point tab bar. With more tabs than fit (five on phones, eight on tablets) the
// last place is the More list, a navigation stack whose root lists the other tabs.
class TabBarController : public ViewController, public TabBarDelegate {
public:
    // The selected index while the More list itself is shown.
    static constexpr long notFound = std::numeric_limits<long>::max();

    TabBarController() = default;
    static std::shared_ptr<TabBarController> create();
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    long selectedIndex() const;
    void setSelectedIndex(long index);
    // The selected tab's controller, or the More navigation while it is selected.
    std::shared_ptr<ViewController> selectedViewController() const { return selected_; }
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    std::shared_ptr<NavigationController> moreNavigationController();
    const std::vector<std::shared_ptr<ViewController>>& customizableViewControllers() const {
        return customizable_;
    }
    void setCustomizableViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    std::shared_ptr<TabBar> tabBar();
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    // How many places the tab bar has on this device.
    static std::size_t maximumTabs();

    // Tab arrangement: the sheet opens over the tabs, tabs move, Done closes it.
    void beginCustomizingTabBar();
    std::shared_ptr<TabBarCustomizeView> customizeView() const { return customizeView_; }
    bool moveCustomizedTab(std::size_t from, std::size_t to);
    void endCustomizingTabBar();

    // The More list's row of an overflowing tab was chosen.
    void showOverflowTab(std::size_t index, bool animated);
    // Builds the tab bar's items again (an item or the tab list changed).
    void refreshTabBar();

    void didSelectItem(TabBar& tabBar, TabBarItem& item) override;
    void loadView() override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    bool hasMore() const { return controllers_.size() > maximumTabs(); }
    std::size_t shownTabs() const { return hasMore() ? maximumTabs() - 1 : controllers_.size(); }
    void select(const std::shared_ptr<ViewController>& controller);
    void returnBorrowed();
    void moreStackChanged();
    void layoutChildren();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<ViewController> selected_;
    std::vector<std::shared_ptr<ViewController>> customizable_;
    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<TabBarItem> moreItem_;
    std::shared_ptr<NavigationController> moreNavigation_;
    std::shared_ptr<MoreListController> moreList_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<TabBarCustomizeView> customizeView_;
    std::vector<std::shared_ptr<ViewController>> orderBeforeCustomizing_;
    long borrowedIndex_ = -1;
    std::vector<std::shared_ptr<ViewController>> borrowedStack_;
    std::shared_ptr<View> transitionView_;
};

}  // namespace platform
