#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "support/TestEnvironment.h"

using namespace platform;

class ControlsTest : public FreshInstallation {};

namespace {

// Accepts only digits and records the delegate calls.
class DigitsOnly : public TextFieldDelegate {
public:
    std::vector<std::string> calls;
    bool shouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void didBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool shouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override {
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) +
                        " '" + replacement + "'");
        return replacement.find_first_not_of("0123456789") == std::string::npos;
    }
    bool shouldReturn(TextField&) override {
        calls.push_back("shouldReturn");
        return true;
    }
    void didEndEditing(TextField&) override { calls.push_back("didEnd"); }
};

class Wheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    long selected = -1;
    long numberOfComponents(PickerView&) override { return 1; }
    long numberOfRowsInComponent(PickerView&, long) override { return 100; }
    std::optional<std::string> titleForRow(PickerView&, long row, long) override {
        return std::to_string(row * 5);
    }
    void didSelectRow(PickerView&, long row, long) override { selected = row; }
};

}  // namespace

TEST_F(ControlsTest, TextFieldEditsGoThroughTheDelegateInThePlatformOrder) {
    auto field = TextField::create();
    auto delegate = std::make_shared<DigitsOnly>();
    field->setDelegate(delegate);
    field->setText("12");
    int changes = 0;
    field->addAction(ControlEvent::EditingChanged, [&] { ++changes; });
    field->addAction(ControlEvent::EditingDidEndOnExit, [] {});

    EXPECT_TRUE(field->handleTap({}));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->typeText("123"));
    EXPECT_FALSE(field->typeText("123x"));
    field->pressReturn();

    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 2,0 '3'",
                                                         "change 3,0 'x'", "shouldReturn", "didEnd"}));
}

TEST_F(ControlsTest, ButtonStatesWithoutOwnValuesShowTheNormalOnes) {
    auto button = Button::create(ButtonType::Custom);
    button->setTitle("Add", ControlStateNormal);
    button->setTitle("Adding", ControlStateHighlighted);
    button->setTitleColor(Color::white(1), ControlStateHighlighted);
    EXPECT_EQ(button->currentTitle(), "Add");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Adding");
    EXPECT_EQ(button->currentTitleColor(), Color::white(1));
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Add");
    button->setEnabled(false);
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&] { ++taps; });
    EXPECT_FALSE(button->handleTap({}));
    EXPECT_EQ(taps, 0);
}

TEST_F(ControlsTest, TabBarButtonsShowTheirTintedPictureAboveTheTitle) {
    auto bar = TabBar::create(Rect::make(0, 0, 150, 49));
    bar->setTintColor(Color::rgb(1, 0, 0));
    const auto picture = Image::filled(Color::white(0), {25, 25}, 2);
    bar->setItems({TabBarItem::create("One", picture), TabBarItem::create("Two", picture)});
    bar->setSelectedItem(bar->items()[0]);
    bar->layoutIfNeeded();
    auto button = bar->buttonForItem(0);
    button->layoutIfNeeded();
    const Rect image = button->imageView()->frame();
    const Rect title = button->titleLabel()->frame();
    EXPECT_LE(image.maxY(), title.minY());
    EXPECT_DOUBLE_EQ(image.minX() + image.width() / 2, button->bounds().width() / 2);
    EXPECT_EQ(button->currentImage()->pixelAt(25, 25), Color::rgb(1, 0, 0));
    EXPECT_NE(bar->buttonForItem(1)->currentImage()->pixelAt(25, 25), Color::rgb(1, 0, 0));
}

TEST_F(ControlsTest, SegmentedControlSendsValueChangedOnlyForANewSegment) {
    auto control = SegmentedControl::create({"kg", "lb"});
    control->setSelectedSegmentIndex(0);
    int changes = 0;
    control->addAction(ControlEvent::ValueChanged, [&] { ++changes; });
    EXPECT_TRUE(control->userSelect(0));
    EXPECT_TRUE(control->userSelect(1));
    EXPECT_FALSE(control->userSelect(2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
}

TEST_F(ControlsTest, PickerShowsEveryRowAndReportsUserTurns) {
    auto picker = PickerView::create();
    auto wheel = std::make_shared<Wheel>();
    picker->setDataSource(wheel);
    picker->setDelegate(wheel);
    picker->selectRow(500, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 99);
    EXPECT_EQ(wheel->selected, -1) << "programmatic selection tells no one";
    EXPECT_FALSE(picker->userSelectRow(100, 0));
    EXPECT_TRUE(picker->userSelectRow(10, 0));
    EXPECT_EQ(wheel->selected, 10);

    nlohmann::json node = picker->snapshotTree();
    const auto& component = node["components"][0];
    EXPECT_EQ(component["numberOfRows"], 100);
    EXPECT_EQ(component["selectedRow"], 10);
    ASSERT_EQ(component["rows"].size(), 100u);
    EXPECT_EQ(component["rows"][99]["row"], 99);
    EXPECT_EQ(component["rows"][10]["title"], "50");
}

TEST_F(ControlsTest, DatePickerKeepsItsDateBetweenMinimumAndMaximum) {
    auto picker = DatePicker::create();
    picker->setMinimumDate(Date{1000});
    picker->setMaximumDate(Date{2000});
    picker->setDate(Date{5000});
    EXPECT_EQ(picker->date(), Date{2000});
    int changes = 0;
    picker->addAction(ControlEvent::ValueChanged, [&] { ++changes; });
    picker->userSetDate(Date{10});
    EXPECT_EQ(picker->date(), Date{1000});
    EXPECT_EQ(changes, 1);
    picker->setTimeZone(TimeZone::gmt());
    EXPECT_EQ(picker->snapshotTree()["secondsFromGMT"], 0);
}

// The page is told whether to check spelling: as asked, else where autocorrection is on.
TEST_F(ControlsTest, ATextInputChecksSpellingAsItsTraitsSay) {
    struct Case {
        bool autocorrection;
        SpellCheckingType type;
        bool checks;
    };
    for (const Case& each : std::vector<Case>{{true, SpellCheckingType::Default, true},
                                              {false, SpellCheckingType::Default, false},
                                              {true, SpellCheckingType::No, false},
                                              {false, SpellCheckingType::Yes, true}}) {
        auto field = TextField::create();
        field->traits().autocorrection = each.autocorrection;
        field->traits().spellCheckingType = each.type;
        const auto keyboard = field->snapshotTree()["keyboard"];
        EXPECT_EQ(keyboard["spellCheck"], each.checks);
        EXPECT_EQ(keyboard["autocorrection"], each.autocorrection);
    }
}
