/*
 * Shows child controllers as tabs above a 49-point bar; when there are more than maximumTabs(),
 * the last place becomes a More item backed by a lazily built navigation stack. Choosing an
 * overflow tab lends that controller, or the contents of its navigation stack, to the More stack.
 * returnBorrowed gives them back when the More stack pops to its root, and before any change to
 * the tab list or any new loan. select swaps the content inside transitionView_ and ends
 * appearance transitions on a later run loop pass. A customize sheet reorders the customizable
 * tabs and reports to the delegate.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MoreListController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarCustomizeView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform {

std::shared_ptr<TabBarController> TabBarController::create() {
    return std::make_shared<TabBarController>();
}

std::size_t TabBarController::maximumTabs() {
    // A phone with 9 tabs shows four of them plus More.
    return Device::current().idiom == InterfaceIdiom::Pad ? 8 : 5;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    assertMainThread();
    // Any lent controllers go back first, so the More stack and the owning tab agree before the
    // list changes.
    returnBorrowed();
    // Controllers missing from the new list lose their view and their parent link; controllers
    // that stay remain attached.
    for (auto& previous : std::vector<std::shared_ptr<ViewController>>(controllers_)) {
        if (std::find(controllers.begin(), controllers.end(), previous) == controllers.end()) {
            if (previous->isViewLoaded()) {
                previous->view()->removeFromSuperview();
            }
            previous->removeFromParentViewController();
        }
    }
    controllers_ = std::move(controllers);
    for (auto& controller : controllers_) {
        addChildViewController(controller);
    }
    // The customizable set is reset to every tab, which discards any earlier
    // setCustomizableViewControllers.
    customizable_ = controllers_;
    if (moreList_) {
        moreList_->refresh();
    }
    refreshTabBar();
    // The selection survives if it is the More stack and overflow still exists, or if it is still
    // in the list. Otherwise the first tab is selected, or nothing when the list is empty.
    bool keepSelection = selected_ && (selected_ == moreNavigation_
                                           ? hasMore()
                                           : std::find(controllers_.begin(), controllers_.end(), selected_) !=
                                                 controllers_.end());
    if (!keepSelection) {
        select(controllers_.empty() ? nullptr : controllers_.front());
    }
}

long TabBarController::selectedIndex() const {
    if (!selected_) {
        return notFound;
    }
    if (selected_ == moreNavigation_) {
        // While More is shown, the index is that of the lent tab, or notFound when nothing is
        // lent.
        return borrowedIndex_ >= 0 ? borrowedIndex_ : notFound;
    }
    auto found = std::find(controllers_.begin(), controllers_.end(), selected_);
    return found == controllers_.end() ? notFound : long(found - controllers_.begin());
}

void TabBarController::setSelectedIndex(long index) {
    // notFound selects the More list, popped to its root, but only when there is overflow; without
    // overflow it counts as out of range and is ignored.
    if (index == notFound && hasMore()) {
        moreNavigationController()->popToRootViewController(false);
        select(moreNavigation_);
        return;
    }
    if (index < 0 || index >= long(controllers_.size())) {
        return;
    }
    // Indices that fit on the bar are selected directly. A higher one goes through More: on a
    // phone with 9 tabs, index 6 lends tab 6 to the More stack.
    if (std::size_t(index) < shownTabs()) {
        select(controllers_[std::size_t(index)]);
        return;
    }
    select(moreNavigationController());
    showOverflowTab(std::size_t(index), false);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto found = std::find(controllers_.begin(), controllers_.end(), controller);
    if (found != controllers_.end()) {
        setSelectedIndex(long(found - controllers_.begin()));
    } else if (controller && controller == moreNavigation_) {
        setSelectedIndex(notFound);
    }
}

std::shared_ptr<NavigationController> TabBarController::moreNavigationController() {
    if (!moreNavigation_) {
        // The stack is built once, on first request. Its handler holds this controller weakly, to
        // avoid a cycle through moreNavigation_.
        moreList_ = std::make_shared<MoreListController>(
            std::static_pointer_cast<TabBarController>(shared_from_this()));
        moreNavigation_ = NavigationController::create(moreList_);
        moreNavigation_->setStackChangeHandler([weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<TabBarController>(weak.lock())) {
                self->moreStackChanged();
            }
        });
        moreItem_ = TabBarItem::withSystemItem(TabBarSystemItem::More, 0);
        moreNavigation_->setTabBarItem(moreItem_);
        addChildViewController(moreNavigation_);
    }
    return moreNavigation_;
}

void TabBarController::setCustomizableViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers) {
    customizable_ = std::move(controllers);
    if (moreList_) {
        moreList_->refresh();
    }
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
    if (!tabBar_) {
        // Created lazily; calling shared_from_this here requires that this controller is already
        // owned by a shared_ptr.
        tabBar_ = TabBar::create();
        tabBar_->setDelegate(std::static_pointer_cast<TabBarDelegate>(
            std::static_pointer_cast<TabBarController>(shared_from_this())));
        refreshTabBar();
    }
    return tabBar_;
}

void TabBarController::refreshTabBar() {
    // Nothing to update before the bar exists; tabBar() runs this method once, when it creates the
    // bar.
    if (!tabBar_) {
        return;
    }
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (std::size_t index = 0; index < shownTabs(); ++index) {
        items.push_back(controllers_[index]->tabBarItem());
    }
    if (hasMore()) {
        moreNavigationController();
        items.push_back(moreItem_);
    }
    tabBar_->setItems(items);
    if (selected_ == moreNavigation_ && moreNavigation_) {
        tabBar_->setSelectedItem(moreItem_);
    } else if (selected_) {
        auto found = std::find(controllers_.begin(), controllers_.end(), selected_);
        bool shown = found != controllers_.end() && std::size_t(found - controllers_.begin()) < shownTabs();
        // A selected tab that sits in overflow, or is no longer listed, leaves no item
        // highlighted.
        tabBar_->setSelectedItem(shown ? selected_->tabBarItem() : nullptr);
    }
}

void TabBarController::select(const std::shared_ptr<ViewController>& controller) {
    if (controller == selected_) {
        return;
    }
    // Keeps this controller alive through the transition calls, which run code outside this class.
    auto keepAlive = shared_from_this();
    auto previous = selected_;
    bool visible = isVisible();
    if (visible && controller) {
        controller->view();
    }
    if (visible && previous) {
        previous->beginAppearanceTransition(false, false);
    }
    selected_ = controller;
    if (visible && controller) {
        controller->beginAppearanceTransition(true, false);
    }
    refreshTabBar();
    layoutChildren();
    if (visible) {
        // The transitions end on a later main run loop pass. Both controllers are captured
        // strongly so they outlive the swap.
        RunLoop::main().post([previous, controller] {
            if (previous) {
                previous->endAppearanceTransition();
            }
            if (controller) {
                controller->endAppearanceTransition();
            }
        });
    }
}

void TabBarController::showOverflowTab(std::size_t index, bool animated) {
    // Only overflow indices apply; indices shown on the bar or out of range are ignored.
    if (index < shownTabs() || index >= controllers_.size()) {
        return;
    }
    auto more = moreNavigationController();
    // Any earlier loan is returned first, so at most one tab is lent at a time.
    returnBorrowed();
    select(more);
    auto controller = controllers_[index];
    std::vector<std::shared_ptr<ViewController>> lent{controller};
    // A navigation tab lends its whole stack and is left empty; any other controller is pushed
    // onto More as it is.
    if (auto stack = std::dynamic_pointer_cast<NavigationController>(controller)) {
        lent = stack->viewControllers();
        stack->replaceStackSilently({});
    }
    borrowedIndex_ = long(index);
    // The lent list is kept so that returnBorrowed has a fallback when the More stack is already
    // back at its root.
    borrowedStack_ = lent;
    auto controllers = more->viewControllers();
    controllers.insert(controllers.end(), lent.begin(), lent.end());
    more->setViewControllers(controllers, animated);
}

void TabBarController::moreStackChanged() {
    // A stack of one means the user popped back to the More list root, which ends the loan.
    if (borrowedIndex_ >= 0 && moreNavigation_->viewControllers().size() <= 1) {
        returnBorrowed();
    }
}

void TabBarController::returnBorrowed() {
    if (borrowedIndex_ < 0 || !moreNavigation_) {
        return;
    }
    // borrowedIndex_ still names the same tab, because every change to the list returns the loan
    // first.
    auto controller = controllers_[std::size_t(borrowedIndex_)];
    // Everything above the More list root is what the user still has open from the loan.
    std::vector<std::shared_ptr<ViewController>> shown(moreNavigation_->viewControllers().begin() + 1,
                                                       moreNavigation_->viewControllers().end());
    borrowedIndex_ = -1;
    // When the More stack is already back at its root, the first lent controller goes back: a
    // navigation tab that lent A then B and was popped gets just A.
    if (shown.empty()) {
        shown.push_back(borrowedStack_.front());
    }
    borrowedStack_.clear();
    moreNavigation_->replaceStackSilently({moreList_});
    if (auto stack = std::dynamic_pointer_cast<NavigationController>(controller)) {
        stack->replaceStackSilently(shown);
    } else {
        addChildViewController(controller);
    }
}

void TabBarController::beginCustomizingTabBar() {
    if (customizeView_ || !isViewLoaded()) {
        return;
    }
    // Saved so that endCustomizingTabBar can report whether the order changed.
    orderBeforeCustomizing_ = controllers_;
    customizeView_ = std::make_shared<TabBarCustomizeView>(view()->bounds(), [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<TabBarController>(weak.lock())) {
            self->endCustomizingTabBar();
        }
    });
    customizeView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    customizeView_->showTabs(controllers_, customizable_);
    // Index 1 puts the sheet above transitionView_ but below the tab bar, because loadView adds
    // those two first.
    view()->insertSubview(customizeView_, 1);
    if (auto observer = delegate()) {
        observer->willBeginCustomizingViewControllers(*this, controllers_);
    }
}

bool TabBarController::moveCustomizedTab(std::size_t from, std::size_t to) {
    // Both positions must be in range and hold customizable tabs, so a fixed tab is neither moved
    // nor displaced.
    auto canMove = [this](std::size_t index) {
        return index < controllers_.size() && std::find(customizable_.begin(), customizable_.end(),
                                                        controllers_[index]) != customizable_.end();
    };
    if (!customizeView_ || !canMove(from) || !canMove(to)) {
        return false;
    }
    returnBorrowed();
    auto moved = controllers_[from];
    // Erase, then insert: moving 0 to 2 in A, B, C, D gives B, A, C, D?
    controllers_.erase(controllers_.begin() + long(from));
    controllers_.insert(controllers_.begin() + long(to), moved);
    customizeView_->showTabs(controllers_, customizable_);
    refreshTabBar();
    return true;
}

void TabBarController::endCustomizingTabBar() {
    if (!customizeView_) {
        return;
    }
    auto keepAlive = shared_from_this();
    // Compares the lists element by element, so any reordering counts as a change.
    bool changed = controllers_ != orderBeforeCustomizing_;
    auto observer = delegate();
    if (observer) {
        observer->willEndCustomizingViewControllers(*this, controllers_, changed);
    }
    customizeView_->removeFromSuperview();
    customizeView_.reset();
    // A selected tab that was pushed into overflow can no longer be shown directly, so the More
    // list is selected instead.
    if (selected_ != moreNavigation_ &&
        std::find(controllers_.begin(), controllers_.end(), selected_) != controllers_.end() &&
        std::size_t(std::find(controllers_.begin(), controllers_.end(), selected_) - controllers_.begin()) >=
            shownTabs()) {
        select(moreNavigationController());
    }
    refreshTabBar();
    if (moreList_) {
        moreList_->refresh();
    }
    if (observer) {
        observer->didEndCustomizingViewControllers(*this, controllers_, changed);
    }
}

void TabBarController::didSelectItem(TabBar&, TabBarItem& item) {
    std::shared_ptr<ViewController> target;
    // Matched by address, since the bar passes back the same item object it was given.
    if (moreItem_ && &item == moreItem_.get()) {
        target = moreNavigationController();
    } else {
        // Only the items on the bar are searched; an item that matches none is ignored.
        for (std::size_t index = 0; index < shownTabs(); ++index) {
            if (controllers_[index]->tabBarItem().get() == &item) {
                target = controllers_[index];
            }
        }
    }
    if (!target) {
        return;
    }
    auto keepAlive = shared_from_this();
    auto observer = delegate();
    if (observer && !observer->shouldSelectViewController(*this, *target)) {
        // On a veto the bar is redrawn, which moves its highlight back to the current selection.
        refreshTabBar();
        return;
    }
    if (target == selected_) {
        // A tap on the tab that is already selected pops a navigation tab to its root instead of
        // selecting it again.
        if (auto stack = std::dynamic_pointer_cast<NavigationController>(target)) {
            stack->popToRootViewController(true);
        }
    } else {
        select(target);
    }
    if (observer) {
        observer->didSelectViewController(*this, *target);
    }
}

void TabBarController::loadView() {
    auto container = View::create(Device::current().screenBounds());
    container->setBackgroundColor(Color::white(1));
    setView(container);
    transitionView_ = View::create(container->bounds());
    container->addSubview(transitionView_);
    // The tab bar is added after transitionView_, so it draws above the content.
    container->addSubview(tabBar());
    layoutChildren();
}

void TabBarController::viewWillLayoutSubviews() {
    layoutChildren();
}

void TabBarController::layoutChildren() {
    if (!isViewLoaded()) {
        return;
    }
    Rect bounds = view()->bounds();
    tabBar()->setFrame(Rect::make(0, bounds.height() - TabBar::height, bounds.width(), TabBar::height));
    transitionView_->setFrame(Rect::make(0, 0, bounds.width(), bounds.height() - TabBar::height));
    // Iterates over a copy, because removing views changes subviews(); everything except the
    // selected view is removed.
    for (auto& child : std::vector<std::shared_ptr<View>>(transitionView_->subviews())) {
        if (!selected_ || child != selected_->view()) {
            child->removeFromSuperview();
        }
    }
    if (selected_) {
        auto content = selected_->view();
        content->setFrame(transitionView_->bounds());
        if (content->superview() != transitionView_) {
            transitionView_->addSubview(content);
        }
    }
    if (customizeView_) {
        customizeView_->setFrame(bounds);
    }
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
    return selected_ ? std::vector<std::shared_ptr<ViewController>>{selected_}
                     : std::vector<std::shared_ptr<ViewController>>{};
}

}  // namespace platform
