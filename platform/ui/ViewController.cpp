/*
 * Manages a controller's lazily made view, its parent and child controllers, its bar items, modal
 * presentation chains and its appearance state. Presentation always goes through the topmost
 * parent from presentationRoot(). presentViewController links the presenter and the presented
 * controller, starts appearance transitions and adds a window layer. It then posts the ends of
 * those transitions and the completion to the next main-loop turn. dismissViewController walks the
 * presented chain, unlinks it, removes its layers and posts the ends in the same way.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// The style a presentation takes on this device: phones show sheets and popovers full screen
// (a popover stays one when its delegate answers None).
ModalPresentationStyle effectiveStyle(ViewController& controller) {
    // On a tablet the requested style is kept as it is; only phones adapt it.
    ModalPresentationStyle style = controller.modalPresentationStyle();
    if (Device::current().isTablet()) {
        return style;
    }
    // A phone popover takes the delegate's adaptive style, or FullScreen when there is no
    // delegate. A delegate answer of None keeps it a Popover.
    if (style == ModalPresentationStyle::Popover) {
        auto popover = controller.popoverPresentationController();
        auto delegate = popover->delegate();
        ModalPresentationStyle adapted =
            delegate ? delegate->adaptivePresentationStyle(*popover) : ModalPresentationStyle::FullScreen;
        return adapted == ModalPresentationStyle::None ? ModalPresentationStyle::Popover : adapted;
    }
    if (style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet) {
        return ModalPresentationStyle::FullScreen;
    }
    return style;
}

// Only these two styles hide the presenter, so only they send the presenter through a disappear
// and a later reappear.
bool coversPresenter(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::CurrentContext;
}

template <typename T>
std::shared_ptr<T> ancestorOfType(std::shared_ptr<ViewController> controller) {
    // The walk starts at the parent, not at the controller itself, so a NavigationController
    // asking for navigationController() gets an enclosing one. A null controller yields null.
    for (controller = controller ? controller->parentViewController() : nullptr; controller;
         controller = controller->parentViewController()) {
        if (auto found = std::dynamic_pointer_cast<T>(controller)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

ViewController::ViewController() {
    assertMainThread();
}

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    // The view is loaded only while none is held. If loadView leaves view_ empty, a plain
    // screen-sized view is set, and viewDidLoad then runs once for this load.
    if (!view_) {
        loadView();
        if (!view_) {
            setView(View::create(Device::current().screenBounds()));
        }
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Clears the old view's back link so it no longer reports this controller as its owner.
    if (view_) {
        view_->setViewController({});
    }
    view_ = std::move(view);
    if (view_) {
        view_->setViewController(weak_from_this());
    }
}

void ViewController::loadView() {
    auto view = View::create(Device::current().screenBounds());
    view->setBackgroundColor(Color::white(1));
    setView(view);
}

void ViewController::setTitle(std::optional<std::string> title) {
    title_ = title;
    // The title always reaches the navigation item, creating it if needed. The tab bar item gets
    // it only if one already exists.
    navigationItem()->setTitle(title);
    if (tabBarItem_) {
        tabBarItem_->setTitle(title);
    }
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) {
        // Made on first use, starting from the current title.
        navigationItem_ = std::make_shared<NavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        // Made on first use with the current title and no images.
        tabBarItem_ = std::make_shared<TabBarItem>(title_, std::nullopt, std::nullopt);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
    // The nearest TabBarController up the parent chain redraws its bar so the new item shows.
    if (auto tabs = tabBarController()) {
        tabs->refreshTabBar();
    }
}

// The animated flag is ignored; the nearest navigation controller redraws its toolbar.
void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    toolbarItems_ = std::move(items);
    if (auto navigation = navigationController()) {
        navigation->refreshToolbar();
    }
}

void ViewController::setEditing(bool editing, bool) {
    editing_ = editing;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null, self and an existing child are ignored, so a controller is never listed twice under
    // one parent.
    if (!child || child.get() == this) {
        return;
    }
    if (child->parentViewController().get() == this) {
        return;
    }
    // Detaches the child from any former parent first, then calls willMove before the link is set.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) {
        return;
    }
    // Erasing it from the parent's list may drop its last owning reference, so this holds it alive
    // until didMoveToParentViewController has run.
    auto keepAlive = shared_from_this();
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // shared_from_this on a const object gives a const pointer, and the ancestor walk needs a
    // non-const one.
    return ancestorOfType<NavigationController>(std::const_pointer_cast<ViewController>(shared_from_this()));
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    return ancestorOfType<TabBarController>(std::const_pointer_cast<ViewController>(shared_from_this()));
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    return ancestorOfType<SplitViewController>(std::const_pointer_cast<ViewController>(shared_from_this()));
}

// The topmost parent, which is where presentations are held.
std::shared_ptr<ViewController> ViewController::presentationRoot() {
    std::shared_ptr<ViewController> root = shared_from_this();
    while (auto parent = root->parentViewController()) {
        root = parent;
    }
    return root;
}

std::shared_ptr<Window> ViewController::windowOfView() const {
    return view_ ? view_->window() : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // A child without its own presentation reports its container's, so any controller inside a
    // presented tree sees it.
    if (presented_) {
        return presented_;
    }
    auto parent = parentViewController();
    return parent ? parent->presentedViewController() : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto presenting = presenting_.lock()) {
        return presenting;
    }
    auto parent = parentViewController();
    return parent ? parent->presentingViewController() : nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    assertMainThread();
    // Presenting from a child attaches to the root. The call does nothing without a controller,
    // while the root already presents, when the controller is already presented, or when the
    // root's view has no window.
    auto presenter = presentationRoot();
    auto window = presenter->windowOfView();
    if (!controller || presenter->presented_ || controller->presenting_.lock() || !window) {
        return;
    }
    ModalPresentationStyle style = effectiveStyle(*controller);
    bool covers = coversPresenter(style);
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // Loads the presented view before its layer is added to the window.
    controller->view();
    if (covers) {
        presenter->beginAppearanceTransition(false, animated);
    }
    controller->beginAppearanceTransition(true, animated);
    window->addPresentationLayer(controller, style);
    // The ends run on the next main-loop turn, the presented controller first, then the presenter.
    RunLoop::main().post([presenter, controller, covers, completion = std::move(completion)] {
        controller->endAppearanceTransition();
        if (covers) {
            presenter->endAppearanceTransition();
        }
        if (completion) {
            completion();
        }
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    assertMainThread();
    auto root = presentationRoot();
    // Dismissal targets the root's presented controller, or the root itself when it was presented
    // and presents nothing.
    std::shared_ptr<ViewController> first = root->presented_ ? root->presented_ : nullptr;
    if (!first && root->presenting_.lock()) {
        first = root;
    }
    if (!first) {
        return;
    }
    auto presenter = first->presenting_.lock();
    // The layer stays in the window it was added to, also when the presenter has left it since
    // (a root replaced while it presented).
    auto window = first->windowOfView();
    if (!window && presenter) {
        window = presenter->windowOfView();
    }
    std::vector<std::shared_ptr<ViewController>> dismissed;
    // Collects the chain: if A presents B and B presents C, dismissing from A gives [B, C], and
    // the loop below begins C's disappearance before B's.
    for (auto current = first; current; current = current->presented_) {
        dismissed.push_back(current);
    }
    for (auto it = dismissed.rbegin(); it != dismissed.rend(); ++it) {
        (*it)->beginAppearanceTransition(false, animated);
    }
    // Only a presenter that fully disappeared and is still in a window reappears. After a popover
    // the presenter stayed Appeared, so it gets no transition.
    bool uncovers =
        presenter && presenter->appearState_ == AppearState::Disappeared && presenter->windowOfView();
    if (uncovers) {
        presenter->beginAppearanceTransition(true, animated);
    }
    // Every link in the chain is cleared before the layers go, so none of them counts as presented
    // afterwards.
    for (auto& controller : dismissed) {
        controller->presented_.reset();
        controller->presenting_.reset();
    }
    if (presenter) {
        presenter->presented_.reset();
    }
    if (window) {
        window->removePresentationLayers(first);
    }
    // The chain is captured by value and so stays alive until its ends have run.
    RunLoop::main().post([dismissed, presenter, uncovers, completion = std::move(completion)] {
        for (auto it = dismissed.rbegin(); it != dismissed.rend(); ++it) {
            (*it)->endAppearanceTransition();
        }
        if (uncovers) {
            presenter->endAppearanceTransition();
        }
        if (completion) {
            completion();
        }
    });
}

std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() {
    if (!popover_) {
        popover_ = std::make_shared<PopoverPresentationController>();
    }
    return popover_;
}

unsigned ViewController::supportedInterfaceOrientations() const {
    // Tablets allow every orientation; phones all but upside down.
    return Device::current().isTablet() ? InterfaceOrientationMaskAll
                                        : InterfaceOrientationMaskAllButUpsideDown;
}

InterfaceOrientation ViewController::preferredInterfaceOrientationForPresentation() const {
    return Device::current().isTablet() ? InterfaceOrientation::LandscapeLeft
                                        : InterfaceOrientation::Portrait;
}

std::shared_ptr<PreviewingContext> ViewController::registerForPreviewing(
    std::weak_ptr<PreviewingDelegate> delegate, const std::shared_ptr<View>& sourceView) {
    // Each context is kept until it is unregistered; removal matches by pointer identity.
    auto context = std::make_shared<PreviewingContext>(std::move(delegate), sourceView);
    previewing_.push_back(context);
    return context;
}

void ViewController::unregisterForPreviewing(const std::shared_ptr<PreviewingContext>& context) {
    previewing_.erase(std::remove(previewing_.begin(), previewing_.end(), context), previewing_.end());
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Repeating a direction is a no-op: beginning to appear while Appearing or Appeared returns at
    // once.
    if (appearing ? (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing)
                  : (appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing)) {
        return;
    }
    // A callback may drop the last outside reference, so this holds the controller alive. view()
    // loads the view before viewWillAppear or viewWillDisappear runs.
    auto keepAlive = shared_from_this();
    appearAnimated_ = animated;
    view();
    appearState_ = appearing ? AppearState::Appearing : AppearState::Disappearing;
    if (appearing) {
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    for (auto& child : childrenForAppearance()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    // With no transition in progress this controller's state stays the same, but children still in
    // one are finished.
    auto keepAlive = shared_from_this();
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        viewDidAppear(appearAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        viewDidDisappear(appearAnimated_);
    }
    // Iterates over a copy because the did-appear and did-disappear callbacks may add or remove
    // children.
    auto children = children_;
    for (auto& child : children) {
        if (child->appearState_ == AppearState::Appearing ||
            child->appearState_ == AppearState::Disappearing) {
            child->endAppearanceTransition();
        }
    }
}

bool ViewController::isVisible() const {
    // A controller that is still appearing already counts as visible.
    return appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing;
}

}  // namespace platform
