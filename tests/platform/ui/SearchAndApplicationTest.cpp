/*
 * Covers three areas. The first is a search display over a table. Names puts a search bar in its
 * table header and filters its names into matches for the results table. The second is the shared
 * Application's launch and state changes. Lifecycle records every delegate call, and its answer
 * decides whether a launch quick action runs. The third is custom drawing: Cross strokes a line,
 * which must appear in the view's snapshot tree. Each test runs on the phone device with a freshly
 * reset Application, and the Application is reset again afterwards.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Names with a search bar as table header; the results table shows the names containing the text.
class Names : public TableViewController, public SearchDisplayDelegate {
public:
    std::vector<std::string> names{"Bench Press", "Squat", "Leg Press"};
    // Filled only by shouldReloadTableForSearchString, and read only for the results table.
    std::vector<std::string> matches;
    // Created in viewDidLoad, so it is null until the view has loaded.
    std::shared_ptr<SearchDisplayController> search;

    void viewDidLoad() override {
        auto bar = SearchBar::create(Rect::make(0, 0, 375, 44));
        bar->setPlaceholder("Search");
        tableView()->setTableHeaderView(bar);
        search = SearchDisplayController::create(bar, weak_from_this());
        search->setDelegate(sharedAs<SearchDisplayDelegate>());
        search->setSearchResultsDataSource(sharedAs<TableViewDataSource>());
        search->setSearchResultsDelegate(sharedAs<TableViewDelegate>());
    }
    // A case-sensitive substring match. An empty text matches every name, because find("") returns
    // 0. Returning true asks for a reload.
    bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string& text) override {
        matches.clear();
        for (auto& name : names) {
            if (name.find(text) != std::string::npos) {
                matches.push_back(name);
            }
        }
        return true;
    }
    const std::vector<std::string>& rows(TableView& table) {
        // Both tables share this data source, so the table's identity decides which list a row
        // comes from.
        return &table == search->searchResultsTableView().get() ? matches : names;
    }
    long numberOfRowsInSection(TableView& table, long) override { return long(rows(table).size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = TableViewCell::create(TableViewCellStyle::Default, "Cell");
        // The row number is always below the count that numberOfRowsInSection gave for the same
        // table.
        cell->textLabel()->setText(rows(table)[std::size_t(path.row)]);
        return cell;
    }
};

class Lifecycle : public ApplicationDelegate {
public:
    std::vector<std::string> calls;
    // The value didFinishLaunchingWithOptions returns. The quick-action test sets it to false and
    // then true.
    bool answer = true;
    bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
        calls.push_back("didFinishLaunching");
        return answer;
    }
    void didBecomeActive(Application&) override { calls.push_back("didBecomeActive"); }
    void willResignActive(Application&) override { calls.push_back("willResignActive"); }
    void didEnterBackground(Application&) override { calls.push_back("didEnterBackground"); }
    void willEnterForeground(Application&) override { calls.push_back("willEnterForeground"); }
    void performActionForShortcutItem(Application&, const ApplicationShortcutItem& item,
                                      std::function<void(bool)> completion) override {
        calls.push_back("perform " + item.type);
        // Completes at once with true, so a caller's handler has already run when this returns.
        completion(true);
    }
};

class Cross : public View {
public:
    using View::View;
    // Strokes one line from the rect's top-left corner to its bottom-right corner.
    void draw(Canvas& canvas, Rect rect) override {
        canvas.moveTo(rect.minX(), rect.minY());
        canvas.lineTo(rect.maxX(), rect.maxY());
        canvas.stroke();
    }
};

}  // namespace

class SearchAndApplicationTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // Each test starts on the phone device with an Application that has no leftover delegate
        // or state.
        Device::setCurrent(Device::phone());
        Application::shared().reset();
    }
    void TearDown() override {
        // Resetting again keeps this test's delegate out of later tests.
        Application::shared().reset();
        FreshInstallation::TearDown();
    }
};

TEST_F(SearchAndApplicationTest, TypingIntoTheSearchBarShowsTheResultsTableAndCancelEndsTheSearch) {
    auto window = Window::create();
    auto names = std::make_shared<Names>();
    window->setRootViewController(NavigationController::create(names));
    window->makeKeyAndVisible();
    UITestDriver driver(window);
    RunLoop::main().runUntilIdle();

    // The bar is found by its placeholder text.
    auto barId = driver.idOfText("Search");
    ASSERT_TRUE(barId);
    ASSERT_TRUE(driver.tap(*barId));
    EXPECT_TRUE(names->search->isActive());
    // While the search is active but empty, a cover over the list takes the tap.
    EXPECT_FALSE(driver.tapText("Squat")) << "the dimmed cover lies over the list";
    // "Press" matches "Bench Press" and "Leg Press" but not "Squat", so 2 rows.
    ASSERT_TRUE(driver.typeInto(*barId, "Press"));
    auto results = driver.findType("TableView");
    ASSERT_EQ(results.size(), 2u);
    // The second table found is the results table.
    EXPECT_EQ(results[1]["accessibilityIdentifier"], "searchResults");
    EXPECT_EQ(results[1]["sections"][0]["rows"], 2);
    EXPECT_TRUE(driver.tapText("Cancel"));
    EXPECT_FALSE(names->search->isActive());
    EXPECT_EQ(driver.findType("TableView").size(), 1u);
    // Cancel also clears the bar's text.
    EXPECT_EQ(names->search->searchBar()->text(), "");
}

TEST_F(SearchAndApplicationTest, AQuickActionAtLaunchIsPerformedOnlyWhenTheDelegateAnswersYes) {
    auto delegate = std::make_shared<Lifecycle>();
    Application& application = Application::shared();
    application.setDelegate(delegate);
    LaunchOptions options;
    options.shortcutItem =
        ApplicationShortcutItem{"workout", "Start Workout", std::nullopt, std::nullopt, {}};
    delegate->answer = false;
    // Declining skips the quick action and makes launch return false, yet the app still becomes
    // active and has a window.
    EXPECT_FALSE(application.launch(options));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didFinishLaunching", "didBecomeActive"}));
    ASSERT_NE(application.window(), nullptr);

    delegate->calls.clear();
    delegate->answer = true;
    application.launch(options);
    // When accepted, the action runs between finishing launch and becoming active.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"didFinishLaunching", "perform workout", "didBecomeActive"}));
}

TEST_F(SearchAndApplicationTest, BackgroundAndForegroundFollowThePlatformsStates) {
    auto delegate = std::make_shared<Lifecycle>();
    Application& application = Application::shared();
    application.setDelegate(delegate);
    application.launch();
    delegate->calls.clear();
    application.enterBackground();
    EXPECT_EQ(application.applicationState(), ApplicationState::Background);
    bool handled = false;
    // Called while in the background, it first brings the app to the foreground, then performs the
    // action, then makes it active.
    application.performShortcutItem(
        ApplicationShortcutItem{"workout", "Start", std::nullopt, std::nullopt, {}},
        [&](bool result) { handled = result; });
    EXPECT_TRUE(handled);
    EXPECT_EQ(application.applicationState(), ApplicationState::Active);
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"willResignActive", "didEnterBackground", "willEnterForeground",
                                        "perform workout", "didBecomeActive"}));
}

TEST_F(SearchAndApplicationTest, CustomDrawingIsPartOfTheTree) {
    auto cross = std::make_shared<Cross>(Rect::make(0, 0, 10, 20));
    auto node = cross->snapshotTree();
    ASSERT_TRUE(node.contains("drawing"));
    EXPECT_FALSE(node["drawing"].empty());
    // A view that does not override draw adds no drawing entry.
    EXPECT_FALSE(View::create()->snapshotTree().contains("drawing"));
}
