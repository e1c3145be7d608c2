#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class NavigationBarTest : public FreshInstallation {
protected:
    static void useLanguage(const std::string& language) {
        Locale::setSystemLanguages({language});
        Bundle::main().reloadStringTables();
    }
    // The back button's title on a bar whose item below has the title, else none.
    static std::optional<std::string> backTitleBelow(std::optional<std::string> title) {
        auto bar = NavigationBar::create(Rect::make(0, 0, 375, 44));
        auto below = std::make_shared<NavigationItem>();
        below->setTitle(std::move(title));
        bar->setItems({below, std::make_shared<NavigationItem>()});
        bar->layoutIfNeeded();
        if (!bar->backButton()->superview()) {
            return std::nullopt;
        }
        return bar->backButton()->titleForState(ControlStateNormal);
    }
};

// The back button takes the title of the screen below when it has at most twelve characters (not
// bytes), else the word for "Back" in the language of the screens.
TEST_F(NavigationBarTest, TheBackButtonShowsTheTitleBelowUpToTwelveCharactersElseBackInTheLanguage) {
    struct Case {
        std::string language;
        std::optional<std::string> titleBelow;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"en", "Chest", "‹ Chest"},
        {"en", "Muscle Group", "‹ Muscle Group"},
        {"en", "Muscle Groups", "‹ Back"},
        {"en", std::nullopt, "‹ Back"},
        {"en", "Exercise Details of the day", "‹ Back"},
        {"de", "Alle Übungen", "‹ Alle Übungen"},
        {"de", "ÄÖÜäöüßÄÖÜäö", "‹ ÄÖÜäöüßÄÖÜäö"},
        {"de", "Übungsdetails", "‹ Zurück"},
        {"de", "ÄÖÜäöüßÄÖÜäöü", "‹ Zurück"},
        {"de", "Muskelgruppe", "‹ Muskelgruppe"},
        {"de", std::nullopt, "‹ Zurück"},
        {"de", "Brust", "‹ Brust"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + " " + c.titleBelow.value_or("(no title)"));
        useLanguage(c.language);
        EXPECT_EQ(backTitleBelow(c.titleBelow), c.shown);
    }
}

// A back item of the screen below keeps its own title, however long; a top item that hides the
// back button shows none.
TEST_F(NavigationBarTest, ABackItemOfItsOwnKeepsItsTitleAndAHiddenBackButtonShowsNone) {
    useLanguage("de");
    auto bar = NavigationBar::create(Rect::make(0, 0, 375, 44));
    auto below = std::make_shared<NavigationItem>();
    below->setTitle("Übungsdetails");
    below->setBackBarButtonItem(
        BarButtonItem::withTitle("Zurück zur Liste", BarButtonItemStyle::Bordered, {}));
    auto top = std::make_shared<NavigationItem>();
    bar->setItems({below, top});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backButton()->titleForState(ControlStateNormal), "‹ Zurück zur Liste");

    top->setHidesBackButton(true);
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->backButton()->superview());
}

}  // namespace
