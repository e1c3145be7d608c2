/*
 * Tests the drop-down menu shown from a navigation controller. SetUp puts a navigation controller
 * at the root and shows a two-row menu whose actions record their names. The Edit action also
 * records whether the menu is still shown, which lets a test check the order of closing and
 * acting. Other tests check row frames against the navigation bar, tap beside the rows, build a
 * wider menu with icons, and check the close button against a bar button it stands in for.
 */
#include "platform/components/DropDownMenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;
using ::testing::ElementsAre;

class DropDownMenuTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        // The menu hangs from a navigation bar, so the fixture's plain root is replaced by a
        // navigation controller.
        navigation = NavigationController::create(std::make_shared<ViewController>());
        window->setRootViewController(navigation);
        RunLoop::main().runUntilIdle();
        menu = DropDownMenu::create(
            {{"Edit", std::nullopt, [this] { chosen.push_back("Edit (menu " + shown() + ")"); }},
             {"Graph", std::nullopt, [this] { chosen.push_back("Graph"); }}});
        menu->showFromNavigationController(navigation);
        RunLoop::main().runUntilIdle();
    }
    // Gives the Edit action a word for whether the menu was still shown when the action ran.
    std::string shown() const { return menu->isShown() ? "shown" : "gone"; }

    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<DropDownMenu> menu;
    std::vector<std::string> chosen;
};

TEST_F(DropDownMenuTest, RowsDropFromUnderTheBarAtTheRight) {
    const Rect bar = navigation->navigationBar()->frame();
    // The first row is menuWidth wide, flush with the right edge and directly under the bar: x =
    // 375 - menuWidth and y = the bar's bottom edge.
    EXPECT_EQ(menu->buttonForItem(0)->frame(), Rect::make(375 - DropDownMenu::menuWidth, bar.maxY(),
                                                          DropDownMenu::menuWidth, DropDownMenu::rowHeight));
    // The close button shares the bar's top edge and the screen's right edge.
    EXPECT_EQ(menu->closeButton()->frame().minY(), bar.minY());
    EXPECT_EQ(menu->closeButton()->frame().maxX(), 375);
}

TEST_F(DropDownMenuTest, ItemClosesTheMenuBeforeItsActionRuns) {
    ASSERT_TRUE(driver->tapText("Edit"));
    // The Edit action records "gone", so the menu was dismissed before the action ran.
    EXPECT_THAT(chosen, ElementsAre("Edit (menu gone)"));
    EXPECT_TRUE(driver->findType("DropDownMenu").empty());
}

TEST_F(DropDownMenuTest, TapBesideTheRowsOrOnCloseOnlyCloses) {
    // (20, 400) is in the menu's own coordinates, far left of the right-aligned rows. The tap
    // there closes the menu and runs no action.
    ASSERT_TRUE(tapAt(*menu, 20, 400));
    EXPECT_FALSE(menu->isShown());
    menu->showFromNavigationController(navigation);
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(driver->tap(menu->closeButton()->id()));
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(chosen.empty());
}

// Each row shows its icon and then its whole title, however long; the menu grows to fit.
TEST_F(DropDownMenuTest, RowsShowTheirIconAndWholeTitleSideBySide) {
    menu->dismiss();
    RunLoop::main().runUntilIdle();
    const Image icon = Image::filled(Color::white(0), Size{25, 25});
    // The titles are long enough in both languages that the rows must grow past menuWidth; their
    // actions are empty.
    auto wide = DropDownMenu::create({{"Edit", icon, {}},
                                      {"Target sets and reps", icon, {}},
                                      {"Zum Workout hinzufügen", icon, {}},
                                      {"Trainingsziel: Sätze und Wiederholungen", icon, {}}});
    wide->showFromNavigationController(navigation);
    RunLoop::main().runUntilIdle();
    const Rect rows = wide->menuRect();
    EXPECT_GT(rows.width(), DropDownMenu::menuWidth);
    EXPECT_EQ(rows.maxX(), 375);
    for (std::size_t index = 0; index < wide->items().size(); ++index) {
        auto row = wide->buttonForItem(index);
        SCOPED_TRACE(row->currentTitle().value_or(""));
        const Rect image = row->convertRectToView(row->imageView()->frame(), wide.get());
        const Rect title = row->convertRectToView(row->titleLabel()->frame(), wide.get());
        EXPECT_EQ(row->frame().width(), rows.width());
        // Within each row the icon starts iconInset from the row's left edge, the title starts
        // iconInset after the icon, and the title keeps the natural width that sizeThatFits gives
        // it.
        EXPECT_DOUBLE_EQ(image.minX(), rows.minX() + DropDownMenu::iconInset);
        EXPECT_DOUBLE_EQ(title.minX(), image.maxX() + DropDownMenu::iconInset);
        EXPECT_EQ(title.width(), row->titleLabel()->sizeThatFits(Size{1000, 44}).width);
        EXPECT_LE(title.maxX(), rows.maxX());
    }
}

// The close button takes the place of the bar button the menu drops from, which shows again once
// the menu has gone.
TEST_F(DropDownMenuTest, CloseButtonStandsInForTheBarButtonWhileShown) {
    menu->dismiss();
    RunLoop::main().runUntilIdle();
    auto more = BarButtonItem::withTitle("•••", BarButtonItemStyle::Bordered, [] {});
    navigation->topViewController()->navigationItem()->setRightBarButtonItem(more);
    navigation->navigationBar()->layoutIfNeeded();
    // The bar button's place in navigation-view coordinates, measured before the menu shows, is
    // where the close button is expected to appear.
    const Rect place = more->view()->convertRectToView(more->view()->bounds(), navigation->view().get());

    menu->showFromNavigationController(navigation);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(menu->closeButton()->frame(), place);
    // While the menu is shown the bar button is hidden and its title is not on screen.
    EXPECT_TRUE(more->view()->isHidden());
    EXPECT_FALSE(driver->shows("•••"));

    ASSERT_TRUE(driver->tap(menu->closeButton()->id()));
    // Closing the menu shows the bar button again.
    EXPECT_FALSE(more->view()->isHidden());
}
