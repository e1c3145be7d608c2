#include "platform/components/DropDownMenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;
using ::testing::ElementsAre;

class DropDownMenuTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        navigation = NavigationController::create(std::make_shared<ViewController>());
        window->setRootViewController(navigation);
        RunLoop::main().runUntilIdle();
        menu = DropDownMenu::create(
            {{"Edit", std::nullopt, [this] { chosen.push_back("Edit (menu " + shown() + ")"); }},
             {"Graph", std::nullopt, [this] { chosen.push_back("Graph"); }}});
        menu->showFromNavigationController(navigation);
        RunLoop::main().runUntilIdle();
    }
    std::string shown() const { return menu->isShown() ? "shown" : "gone"; }

    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<DropDownMenu> menu;
    std::vector<std::string> chosen;
};

TEST_F(DropDownMenuTest, RowsDropFromUnderTheBarAtTheRight) {
    const Rect bar = navigation->navigationBar()->frame();
    EXPECT_EQ(menu->buttonForItem(0)->frame(), Rect::make(375 - DropDownMenu::menuWidth, bar.maxY(),
                                                          DropDownMenu::menuWidth, DropDownMenu::rowHeight));
    EXPECT_EQ(menu->closeButton()->frame().minY(), bar.minY());
    EXPECT_EQ(menu->closeButton()->frame().maxX(), 375);
}

TEST_F(DropDownMenuTest, ItemClosesTheMenuBeforeItsActionRuns) {
    ASSERT_TRUE(driver->tapText("Edit"));
    EXPECT_THAT(chosen, ElementsAre("Edit (menu gone)"));
    EXPECT_TRUE(driver->findType("DropDownMenu").empty());
}

TEST_F(DropDownMenuTest, TapBesideTheRowsOrOnCloseOnlyCloses) {
    ASSERT_TRUE(tapAt(*menu, 20, 400));
    EXPECT_FALSE(menu->isShown());
    menu->showFromNavigationController(navigation);
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(driver->tap(menu->closeButton()->id()));
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(chosen.empty());
}
