#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/ModalPresentationStyle.h"

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class PopoverPresentationController;
class PreviewAction;
class PreviewingContext;
class PreviewingDelegate;
class SplitViewController;
class TabBarController;
class TabBarItem;
class View;
class Window;

// A screen: its view is made on first use (loadView, then viewDidLoad); containers and
// presentation call the appearance methods in the platform's order. Controllers are
// shared_ptr; parent and presenting controller are weak.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The class name (screens give theirs; the tab order is saved under it).
    virtual std::string className() const { return "ViewController"; }

    // The view.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Title and bar items.
    const std::optional<std::string>& title() const { return title_; }
    // Also the navigation item's title, and the tab bar item's when the controller has one.
    virtual void setTitle(std::optional<std::string> title);
    std::shared_ptr<NavigationItem> navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    // Editing; the edit button item toggles it and shows Edit or Done.
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;

    // Modal presentation. State changes at once; the did-appear calls and the completion run on
    // the next main-loop turn.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    // What this controller or the nearest of its ancestors presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // What presents this controller or the nearest of its ancestors.
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    // Made on first use; it configures a popover presentation.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController();
    virtual Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

    // Orientation and traits.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const;

    // Peek and pop.
    std::shared_ptr<PreviewingContext> registerForPreviewing(std::weak_ptr<PreviewingDelegate> delegate,
                                                             const std::shared_ptr<View>& sourceView);
    void unregisterForPreviewing(const std::shared_ptr<PreviewingContext>& context);
    const std::vector<std::shared_ptr<PreviewingContext>>& previewingContexts() const { return previewing_; }
    // The actions offered under this controller's peek preview.
    virtual std::vector<std::shared_ptr<PreviewAction>> previewActionItems() { return {}; }

    // Appearance transitions; containers forward them to the children they show.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Appeared or appearing.
    bool isVisible() const;

    // The controller as another of its bases (e.g. a protocol it adopts).
    template <typename T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

protected:
    // The children whose views are on screen while this controller's view is.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return children_; }
    std::shared_ptr<Window> windowOfView() const;

private:
    // The top of the parent chain: the controller that presents for this one.
    std::shared_ptr<ViewController> presentationRoot();

    enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };
    friend class Window;

    std::shared_ptr<View> view_;
    std::optional<std::string> title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    bool editing_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::shared_ptr<PopoverPresentationController> popover_;
    Size preferredContentSize_;
    std::vector<std::shared_ptr<PreviewingContext>> previewing_;
    AppearState appearState_ = AppearState::Disappeared;
    bool appearAnimated_ = false;
};

}  // namespace platform
