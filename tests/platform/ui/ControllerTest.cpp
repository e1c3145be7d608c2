/*
 * Exercises view controller containment and presentation on a simulated phone or tablet. It covers
 * navigation stacks, modal presentation, tab bars with a More list and customizing, split views,
 * bar button styling and popover placement. screen() makes a LoggingController that appends its
 * lifecycle calls, as "Name event", to a shared log. show() installs a root in the window, drains
 * the main run loop and clears the log, so only the calls caused by the test are compared. Many
 * checks are made both before and after runUntilIdle, because will-calls and state changes happen
 * at once while did-calls and completions come on a later turn.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarCustomizeView.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "tests/platform/ui/LifecycleLog.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// The last presentation layer of a snapshot.
nlohmann::json presentationLayerIn(const nlohmann::json& node) {
    // Walks the snapshot depth first, and a match found later in a child replaces an earlier one.
    // So the last PresentationLayer in document order wins, and a null json means none was found.
    nlohmann::json layer;
    if (node.value("type", "") == "PresentationLayer") {
        layer = node;
    }
    // A node without a children entry is treated as having none, which ends the recursion at
    // leaves.
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        if (auto found = presentationLayerIn(child); !found.is_null()) {
            layer = std::move(found);
        }
    }
    return layer;
}

}  // namespace

class ControllerTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // The device is set before the window is created, and tests that switch to a tablet create
        // a new window afterwards, so the window's size follows the device.
        Device::setCurrent(Device::phone());
        window = Window::create();
    }
    void TearDown() override {
        // Restoring the phone keeps a tablet test from carrying its device into the next test.
        Device::setCurrent(Device::phone());
        FreshInstallation::TearDown();
    }

    std::shared_ptr<LoggingController> screen(const std::string& name) {
        auto controller = std::make_shared<LoggingController>(name, log);
        // The title equals the name, so tests can identify screens by their title.
        controller->setTitle(name);
        return controller;
    }

    void show(const std::shared_ptr<ViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
        // Clearing after the drain drops the root's own load and appearance calls.
        log->clear();
    }

    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<Window> window;
};

TEST_F(ControllerTest, PushAndPopCallTheAppearanceMethodsInThePlatformOrder) {
    auto list = screen("List");
    auto navigation = NavigationController::create(list);
    show(navigation);

    navigation->pushViewController(screen("Detail"), true);
    // Right after the push, only the load and the will-calls have run, and the did-calls wait for
    // the run loop.
    EXPECT_EQ(*log, (std::vector<std::string>{"Detail load", "List willDisappear", "Detail willAppear"}));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(log->back(), "Detail didAppear");
    // List didDisappear sits at index 3, straight after the three synchronous entries, and Detail
    // didAppear comes last.
    EXPECT_EQ((*log)[3], "List didDisappear");
    // After the push completes, the back button for returning to List is placed inside the
    // navigation bar.
    EXPECT_EQ(navigation->navigationBar()->backButton()->superview(), navigation->navigationBar());

    log->clear();
    auto popped = navigation->popViewController(true);
    ASSERT_NE(popped, nullptr);
    // The popped screen is detached from its parent at once, before its disappearance calls run.
    EXPECT_EQ(popped->parentViewController(), nullptr);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"Detail willDisappear", "List willAppear",
                                              "Detail didDisappear", "List didAppear"}));
    // On the 375 by 667 phone, the list lies below the 64 high bar, at y 64 with height 667 - 64 =
    // 603.
    EXPECT_EQ(list->view()->frame(), Rect::make(0, 64, 375, 667 - 64));
}

TEST_F(ControllerTest, PopToRootShowsTheRootAndOnlyTheTopDisappears) {
    auto navigation = NavigationController::create(screen("A"));
    show(navigation);
    navigation->pushViewController(screen("B"), false);
    navigation->pushViewController(screen("C"), false);
    RunLoop::main().runUntilIdle();
    log->clear();
    auto popped = navigation->popToRootViewController(false);
    ASSERT_EQ(popped.size(), 2u);
    RunLoop::main().runUntilIdle();
    // Both B and C are returned, but only C, the visible top, gets disappearance calls, and B gets
    // none.
    EXPECT_EQ(*log,
              (std::vector<std::string>{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ControllerTest, PresentationRunsItsCompletionAfterTheDidCallsOnTheNextTurn) {
    auto root = screen("Root");
    show(root);
    auto sheet = screen("Sheet");
    root->presentViewController(sheet, true, [this] { log->push_back("presented"); });
    EXPECT_EQ(root->presentedViewController(), sheet) << "the state changes at once";
    EXPECT_EQ(*log, (std::vector<std::string>{"Sheet load", "Root willDisappear", "Sheet willAppear"}));
    RunLoop::main().runUntilIdle();
    // presented is logged after Sheet didAppear and Root didDisappear, so the completion runs only
    // once the whole transition has finished.
    EXPECT_EQ(*log, (std::vector<std::string>{"Sheet load", "Root willDisappear", "Sheet willAppear",
                                              "Sheet didAppear", "Root didDisappear", "presented"}));
    log->clear();
    sheet->dismissViewController(true, [this] { log->push_back("dismissed"); });
    // Dismissal, like presentation, clears the state at once, while its calls and its completion
    // wait for the run loop.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"Sheet willDisappear", "Root willAppear", "Sheet didDisappear",
                                              "Root didAppear", "dismissed"}));
}

TEST_F(ControllerTest, EveryScreenOfAStackSeesWhatItsStackPresentsAndNotWhatItsChildrenDo) {
    auto list = screen("List");
    auto detail = screen("Detail");
    auto navigation = NavigationController::create(list);
    navigation->pushViewController(detail, false);
    auto tabs = TabBarController::create();
    tabs->setViewControllers({navigation, screen("Other")});
    show(tabs);
    auto sheetScreen = screen("SheetScreen");
    auto sheet = NavigationController::create(sheetScreen);
    detail->presentViewController(sheet, false);
    RunLoop::main().runUntilIdle();

    const std::vector<std::pair<std::string, std::shared_ptr<ViewController>>> askers = {
        {"tabs", tabs}, {"navigation", navigation}, {"detail", detail}, {"list", list}};
    for (const auto& [name, asker] : askers) {
        EXPECT_EQ(asker->presentedViewController(), sheet) << name;
    }
    EXPECT_EQ(sheet->presentedViewController(), nullptr) << "a presented stack presents nothing yet";
    EXPECT_EQ(sheetScreen->presentedViewController(), nullptr);
    // The presenter reported to the sheet's screen is the outermost container, tabs, not detail,
    // which made the call.
    EXPECT_EQ(sheetScreen->presentingViewController(), tabs);

    auto alert = screen("Alert");
    sheetScreen->presentViewController(alert, false);
    EXPECT_EQ(sheetScreen->presentedViewController(), alert);
    EXPECT_EQ(detail->presentedViewController(), sheet) << "only the nearest presentation answers";

    // Dismissing from detail, which presented nothing itself, removes the sheet, and afterwards no
    // screen of the hierarchy reports a presentation.
    detail->dismissViewController(false);
    RunLoop::main().runUntilIdle();
    for (const auto& [name, asker] : askers) {
        EXPECT_EQ(asker->presentedViewController(), nullptr) << name;
    }
}

TEST_F(ControllerTest, AnAlertShownBeforeTheRootWasReplacedGoesWhenAnswered) {
    auto launch = screen("Launch");
    show(launch);
    auto alert = screen("Alert");
    alert->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    launch->presentViewController(alert, false);
    RunLoop::main().runUntilIdle();
    auto tabs = screen("Tabs");
    // Replacing the root while the alert is up must not take the alert away, so it keeps covering
    // the new root's view.
    window->setRootViewController(tabs);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(window->isCoveredByLayer(*tabs->view())) << "the alert stays over the new root";

    log->clear();
    alert->dismissViewController(false);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(window->isCoveredByLayer(*tabs->view()));
    // The alert's presenter is still launch, and its link is cleared on dismissal even though
    // launch is no longer the root.
    EXPECT_EQ(launch->presentedViewController(), nullptr);
    EXPECT_EQ(*log, (std::vector<std::string>{"Alert willDisappear", "Alert didDisappear"}))
        << "the replaced root does not appear again";
}

TEST_F(ControllerTest, FormSheetOnATabletLeavesThePresenterOnScreen) {
    Device::setCurrent(Device::tablet());
    window = Window::create();
    auto root = screen("Root");
    show(root);
    auto sheet = screen("Sheet");
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    sheet->setPreferredContentSize(Size{300, 110});
    root->presentViewController(sheet, true);
    RunLoop::main().runUntilIdle();
    // On a tablet a form sheet does not hide the root, so Root gets no disappearance calls, only
    // the sheet's load and appearance.
    EXPECT_EQ(*log, (std::vector<std::string>{"Sheet load", "Sheet willAppear", "Sheet didAppear"}));
    // The sheet is centred on the 1024 by 768 tablet screen: (1024 - 300) / 2 = 362 and (768 -
    // 110) / 2 = 329.
    EXPECT_EQ(sheet->view()->frame(), Rect::make(362, 329, 300, 110));
    EXPECT_TRUE(window->isCoveredByLayer(*root->view()));
    EXPECT_FALSE(window->isCoveredByLayer(*sheet->view()));
}

TEST_F(ControllerTest, TabsBeyondFiveGoToTheMoreListAndItsNavigationBorrowsTheirStacks) {
    auto tabs = TabBarController::create();
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (int index = 0; index < 6; ++index) {
        auto name = "Tab" + std::to_string(index);
        controllers.push_back(NavigationController::create(screen(name)));
        controllers.back()->setTabBarItem(TabBarItem::create(name, std::nullopt, std::nullopt, index));
    }
    tabs->setViewControllers(controllers);
    show(tabs);

    auto items = tabs->tabBar()->items();
    // Six tabs give five items: four of the tabs plus More. This leaves Tab4 and Tab5 for the More
    // table, hence its 2 rows.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[4]->title(), "More");
    tabs->setSelectedIndex(TabBarController::notFound);
    EXPECT_EQ(tabs->selectedIndex(), TabBarController::notFound);
    auto more = tabs->moreNavigationController();
    auto moreTable = std::dynamic_pointer_cast<TableView>(more->topViewController()->view());
    ASSERT_NE(moreTable, nullptr);
    EXPECT_EQ(moreTable->numberOfRowsInSection(0), 2);

    // Index 5 lies past the visible tabs, so selecting it selects the More navigation, which shows
    // Tab5's screen on top.
    tabs->setSelectedIndex(5);
    EXPECT_EQ(tabs->selectedIndex(), 5);
    EXPECT_EQ(tabs->selectedViewController(), more);
    EXPECT_EQ(more->topViewController()->title(), "Tab5");
    more->popViewController(false);
    RunLoop::main().runUntilIdle();
    auto fifth = std::static_pointer_cast<NavigationController>(controllers[5]);
    // Popping Tab5's screen from the More navigation hands it back to its own stack as that
    // stack's only screen, and the selection becomes notFound again.
    ASSERT_EQ(fifth->viewControllers().size(), 1u) << "the stack goes back to its tab";
    EXPECT_EQ(fifth->topViewController()->title(), "Tab5");
    EXPECT_EQ(tabs->selectedIndex(), TabBarController::notFound);
}

TEST_F(ControllerTest, CustomizingReportsWhetherTheOrderChanged) {
    struct Recorder : TabBarControllerDelegate {
        std::vector<bool> ends;
        std::string secondSubviewAtBegin;
        void willBeginCustomizingViewControllers(TabBarController& tabs, const Controllers&) override {
            // The second subview of the tab controller's view is read during the begin callback,
            // to see where the customizing sheet was placed.
            secondSubviewAtBegin = tabs.view()->subviews()[1]->typeName();
        }
        void didEndCustomizingViewControllers(TabBarController&, const Controllers&, bool changed) override {
            ends.push_back(changed);
        }
    };
    auto recorder = std::make_shared<Recorder>();
    auto tabs = TabBarController::create();
    tabs->setViewControllers({screen("A"), screen("B"), screen("C")});
    tabs->setDelegate(recorder);
    show(tabs);
    tabs->beginCustomizingTabBar();
    EXPECT_EQ(recorder->secondSubviewAtBegin, "TabBarCustomizeView") << "the sheet is the second subview";
    tabs->endCustomizingTabBar();
    tabs->beginCustomizingTabBar();
    EXPECT_TRUE(tabs->moveCustomizedTab(0, 2));
    tabs->endCustomizingTabBar();
    // The first round moved nothing and reports false. The second moved A from index 0 to 2,
    // giving B, C, A, and reports true.
    EXPECT_EQ(recorder->ends, (std::vector<bool>{false, true}));
    EXPECT_EQ(tabs->viewControllers()[2]->className(), "A");
    // The tab bar's items follow the new order, so B's item is now first.
    EXPECT_EQ(tabs->tabBar()->items()[0]->title(), "B");
}

TEST_F(ControllerTest, ASplitViewShowsBothSidesOnTabletsAndPushesTheDetailOnPhones) {
    Device::setCurrent(Device::tablet());
    window = Window::create();
    auto split = SplitViewController::create();
    auto master = NavigationController::create(screen("Master"));
    split->setViewControllers({master, NavigationController::create(screen("Detail"))});
    show(split);
    EXPECT_TRUE(master->topViewController()->isVisible());
    // The detail runs from x 321 to the right edge, 321 + 703 = 1024, over the full 768 height,
    // with the master and the gap to its left.
    EXPECT_EQ(split->viewControllers()[1]->view()->frame(), Rect::make(321, 0, 703, 768));
    EXPECT_EQ(split->view()->backgroundColor(), Color::white(0))
        << "the divider in the gap is dark in both themes";
    split->showDetailViewController(screen("Other"));
    RunLoop::main().runUntilIdle();
    // On a tablet, showing a detail replaces the detail side, with the full appearance sequence
    // for the outgoing and incoming screens.
    EXPECT_EQ(*log, (std::vector<std::string>{"Other load", "Detail willDisappear", "Other willAppear",
                                              "Detail didDisappear", "Other didAppear"}));

    Device::setCurrent(Device::phone());
    window = Window::create();
    auto phoneSplit = SplitViewController::create();
    auto list = NavigationController::create(screen("List"));
    phoneSplit->setViewControllers({list, screen("Unseen")});
    show(phoneSplit);
    phoneSplit->showDetailViewController(screen("Pushed"));
    // On a phone the shown detail is pushed onto the first side's navigation stack instead of
    // replacing the second side.
    EXPECT_EQ(list->topViewController()->className(), "Pushed");
}

// Bordered items, and the back button of a screen whose predecessor made its back item bordered,
// look as plain ones do: no frame, the bar's full height.
TEST_F(ControllerTest, BorderedBarItemsAndBackButtonsLookPlain) {
    auto first = screen("First");
    first->navigationItem()->setBackBarButtonItem(
        BarButtonItem::withTitle("Back", BarButtonItemStyle::Bordered, {}));
    auto navigation = NavigationController::create(first);
    navigation->navigationBar()->setTintColor(Color::rgb(1, 0.5, 0));
    show(navigation);
    auto second = screen("Second");
    auto bordered = BarButtonItem::withTitle("More", BarButtonItemStyle::Bordered, [] {});
    auto plain = BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [] {});
    second->navigationItem()->setRightBarButtonItem(bordered);
    // Supplementing the back button keeps it on the bar beside the left item, so all three buttons
    // can be checked.
    second->navigationItem()->setLeftItemsSupplementBackButton(true);
    second->navigationItem()->setLeftBarButtonItem(plain);
    navigation->pushViewController(second, false);
    RunLoop::main().runUntilIdle();
    // Laying the bar out makes the button frames final before their heights are compared.
    navigation->navigationBar()->layoutIfNeeded();

    for (const auto& button : {bordered->view(), plain->view(),
                               std::static_pointer_cast<View>(navigation->navigationBar()->backButton())}) {
        EXPECT_EQ(button->borderWidth(), 0);
        EXPECT_EQ(button->cornerRadius(), 0);
        EXPECT_EQ(button->frame().height(), NavigationBar::height);
    }
}

TEST_F(ControllerTest, APopoverTellsThePageItsBackgroundAndColour) {
    Device::setCurrent(Device::tablet());
    window = Window::create();
    auto root = screen("Root");
    show(root);
    auto content = screen("Content");
    content->setModalPresentationStyle(ModalPresentationStyle::Popover);
    auto popover = content->popoverPresentationController();
    popover->setSourceView(root->view());
    popover->setSourceRect(Rect::make(100, 100, 10, 10));
    popover->setBackgroundStyle(PopoverBackgroundStyle::Arrows);
    popover->setBackgroundColor(Color::rgb(0, 0, 1));
    root->presentViewController(content, false);
    RunLoop::main().runUntilIdle();
    const nlohmann::json layer = presentationLayerIn(window->snapshotTree());
    // The snapshot reports the popover's style and colour as strings, and a colour component of 1
    // becomes 255 in the rgba text.
    EXPECT_EQ(layer.value("popoverBackground", ""), "arrows");
    EXPECT_EQ(layer.value("popoverColor", ""), "rgba(0,0,255,1)");
}

// A popover takes the size its content asks for (a navigation stack asks for its top screen's),
// shrinks to the room beside what it points at, and tells the page where that is for its arrow.
TEST_F(ControllerTest, APopoverTakesItsContentsSizeAsFarAsTheRoomBesideItsSourceAllows) {
    Device::setCurrent(Device::tablet());
    window = Window::create();
    auto root = screen("Root");
    show(root);
    struct Case {
        const char* name;
        bool inStack;
        Size stackSize;
        Size contentSize;
        Rect source;
        unsigned permitted;
        Rect frame;
        unsigned arrow;
    };
    // A 10 by 44 row near the right edge of the 1024 wide tablet, from x 974 to 984, so only the
    // room to its left is usable.
    const Rect row = Rect::make(974, 60, 10, 44);
    // The expected frames keep 13 between popover and source and 10 from the left and bottom
    // screen edges. The first case spans x 10 to 961 = 974 - 13, so it is 951 wide. The second
    // ends there too, 561 + 400. The third starts at y 110 + 13 = 123 and is pushed right to x 10.
    // The fourth has 758 - 323 = 435 of room below its source, more than above, so it goes below
    // with an upward arrow.
    for (const Case& each : std::vector<Case>{
             {"a stack takes its top screen's size, narrowed to the room left of the row",
              true,
              {},
              {1024, 600},
              row,
              PopoverArrowDirectionRight,
              Rect::make(10, 30, 951, 600),
              PopoverArrowDirectionRight},
             {"a size set on the stack wins",
              true,
              {400, 300},
              {1024, 600},
              row,
              PopoverArrowDirectionRight,
              Rect::make(561, 30, 400, 300),
              PopoverArrowDirectionRight},
             {"a screen that fits below its source",
              false,
              {},
              {320, 260},
              Rect::make(100, 100, 10, 10),
              PopoverArrowDirectionAny,
              Rect::make(10, 123, 320, 260),
              PopoverArrowDirectionUp},
             {"a screen too tall for either side shrinks to the larger room",
              false,
              {},
              {300, 700},
              Rect::make(500, 300, 10, 10),
              PopoverArrowDirectionUp | PopoverArrowDirectionDown,
              Rect::make(355, 323, 300, 435),
              PopoverArrowDirectionUp},
         }) {
        SCOPED_TRACE(each.name);
        auto content = screen("Content");
        content->setPreferredContentSize(each.contentSize);
        std::shared_ptr<ViewController> presented = content;
        if (each.inStack) {
            auto stack = NavigationController::create(content);
            // In the second case, the stack's own 400 by 300 is used instead of its screen's 1024
            // by 600.
            stack->setPreferredContentSize(each.stackSize);
            presented = stack;
        }
        presented->setModalPresentationStyle(ModalPresentationStyle::Popover);
        auto popover = presented->popoverPresentationController();
        popover->setSourceView(root->view());
        popover->setSourceRect(each.source);
        popover->setPermittedArrowDirections(each.permitted);
        root->presentViewController(presented, false);
        RunLoop::main().runUntilIdle();

        EXPECT_EQ(presented->view()->frame(), each.frame);
        EXPECT_EQ(popover->arrowDirection(), each.arrow);
        const nlohmann::json layer = presentationLayerIn(window->snapshotTree());
        // The anchor is the source rect written as an array of x, y, width and height.
        EXPECT_EQ(layer["anchor"], (nlohmann::json{each.source.minX(), each.source.minY(),
                                                   each.source.width(), each.source.height()}));
        // Dismissing after each case leaves root free to present the next one.
        root->dismissViewController(false);
        RunLoop::main().runUntilIdle();
    }
}
