/*
 * Exercises the platform's UI controls by building each one, driving it through its user-facing
 * entry points (taps, typed text, return presses, segment and row picks) and checking frames,
 * delegate call order, fired actions and the JSON snapshot trees the page draws from. Helper
 * classes in the anonymous namespace act as text field delegate and picker data source and
 * delegate, recording what they are asked so tests can compare whole sequences. Tint checks attach
 * controls to a tinted screen view first, because the tint written into a snapshot is the one
 * inherited from the tree.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "support/TestEnvironment.h"

using namespace platform;

// Every test runs on the FreshInstallation fixture; this class adds no members or setup of its
// own.
class ControlsTest : public FreshInstallation {};

namespace {

// Accepts only digits and records the delegate calls.
class DigitsOnly : public TextFieldDelegate {
public:
    // Each callback appends here in the order the field calls it, and the text field test compares
    // the whole list, so a new push changes that test's expected sequence.
    std::vector<std::string> calls;
    bool shouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void didBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    // Records the range as "location,length" plus the replacement, then accepts the edit only when
    // every character is a digit; an empty replacement has no non-digit, so find_first_not_of
    // returns npos and it is accepted.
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

// Serves as both data source and delegate: one component of 100 rows, each titled five times its
// index.
class Wheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    // Stays -1 until the picker reports a user selection, which lets the picker test tell
    // programmatic from user selection.
    long selected = -1;
    long numberOfComponents(PickerView&) override { return 1; }
    long numberOfRowsInComponent(PickerView&, long) override { return 100; }
    // Row 10 gets the title "50", which the snapshot check expects.
    std::optional<std::string> titleForRow(PickerView&, long row, long) override {
        return std::to_string(row * 5);
    }
    void didSelectRow(PickerView&, long row, long) override { selected = row; }
};

// Shared by LabelWheel's labels and the expected row look, so both sides compare the same colour.
const Color kRowColour = Color::rgb(0.2, 0.4, 0.6);

// Rows drawn by labels: a label and a button in a row view for row 0, a right-aligned label for
// row 2, a plain title for row 3, centred labels for the rest.
class LabelWheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    long numberOfComponents(PickerView&) override { return 1; }
    long numberOfRowsInComponent(PickerView&, long) override { return 5; }
    // Only row 3 has a title; it is also the only row whose view comes back null.
    std::optional<std::string> titleForRow(PickerView&, long row, long) override {
        return row == 3 ? std::optional<std::string>("three") : std::nullopt;
    }
    // Returns a 120-wide label in 22-point HelveticaNeue, except null for row 3 and a box holding
    // that label plus a second label for row 0; the picker test reads the row title from the label
    // texts and the look from a label's font, colour, width and alignment.
    std::shared_ptr<View> viewForRow(PickerView&, long row, long, std::shared_ptr<View>) override {
        if (row == 3) {
            return nullptr;
        }
        auto label = Label::create(Rect::make(0, 0, 120, 44));
        label->setText(std::to_string(row * 10) + " kg");
        label->setFont(Font{"HelveticaNeue", 22});
        label->setTextColor(kRowColour);
        label->setTextAlignment(row == 2 ? TextAlignment::Right : TextAlignment::Center);
        if (row != 0) {
            return label;
        }
        // The box's first subview is the centred label, which the picker test expects to become
        // the wheel-wide row look; the "each" label only adds to the row's title.
        auto box = View::create(Rect::make(0, 0, 120, 44));
        box->addSubview(label);
        auto unit = Label::create(Rect::make(0, 0, 40, 44));
        unit->setText("each");
        box->addSubview(unit);
        return box;
    }
};

}  // namespace

TEST_F(ControlsTest, TextFieldEditsGoThroughTheDelegateInThePlatformOrder) {
    auto field = TextField::create();
    auto delegate = std::make_shared<DigitsOnly>();
    field->setDelegate(delegate);
    field->setText("12");
    int changes = 0;
    // Counts EditingChanged actions; only the accepted '3' edit should fire one, so the expected
    // count is 1.
    field->addAction(ControlEvent::EditingChanged, [&] { ++changes; });
    field->addAction(ControlEvent::EditingDidEndOnExit, [] {});

    // A tap at the default point makes the field first responder, which the expected calls show as
    // shouldBegin followed by didBegin.
    EXPECT_TRUE(field->handleTap({}));
    EXPECT_TRUE(field->isFirstResponder());
    // The expected calls show typeText offering the delegate only what lies past the current text:
    // from "12", typing "123" asks to insert '3' at location 2, length 0.
    EXPECT_TRUE(field->typeText("123"));
    // From "123", typing "123x" asks to insert 'x' at 3,0; the delegate refuses, typeText returns
    // false and the text stays "123".
    EXPECT_FALSE(field->typeText("123x"));
    // Return goes to shouldReturn, and after it the field stops editing and reports didEnd.
    field->pressReturn();

    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 2,0 '3'",
                                                         "change 3,0 'x'", "shouldReturn", "didEnd"}));
}

// Picture and title stand side by side where the alignment puts them; edge insets move them from
// there, and a title is narrowed only when the button has no room for it.
TEST_F(ControlsTest, ButtonPlacesPictureAndTitleByAlignmentAndInsets) {
    // One row of the layout table; a negative imageX means that case does not check the picture's
    // x position.
    struct Case {
        const char* name;
        ContentHorizontalAlignment alignment;
        EdgeInsets content;
        EdgeInsets title;
        double width;
        double imageX;
        double titleGap;  // from the picture's right edge to the title
        bool titleWhole;
    };
    using enum ContentHorizontalAlignment;
    // menuRow keeps 12 points clear at each side, afterIcon puts 12 points between picture and
    // title, and movedRight shifts only the title 8 points right by pairing +8 left with -8 right.
    const EdgeInsets menuRow{0, 12, 0, 12};
    const EdgeInsets afterIcon{0, 12, 0, 0};
    const EdgeInsets movedRight{0, 8, 0, -8};
    // In the first case the picture sits at x 12 and, being 25 wide, ends at 37, so the title
    // starts at 49; the last case has the same insets but only 90 points, too few for the whole
    // title.
    const std::vector<Case> cases{
        {"left, inset like a menu row", Left, menuRow, afterIcon, 260, 12, 12, true},
        {"centre, title moved right", Center, {}, movedRight, 260, -1, 8, true},
        {"right", Right, {0, 0, 0, 10}, {}, 260, -1, 0, true},
        {"left, too narrow", Left, menuRow, afterIcon, 90, 12, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = Button::create(ButtonType::Custom, Rect::make(0, 0, c.width, 44));
        button->setTitle("Zum Workout hinzufügen", ControlStateNormal);
        button->setImage(Image::filled(Color::white(0), Size{25, 25}), ControlStateNormal);
        button->setContentHorizontalAlignment(c.alignment);
        button->setContentEdgeInsets(c.content);
        button->setTitleEdgeInsets(c.title);
        button->layoutIfNeeded();
        const Rect image = button->imageView()->frame();
        const Rect title = button->titleLabel()->frame();
        // The title's width given nearly unlimited room; comparing it with the laid-out width
        // tells whether the button narrowed the title.
        const double natural = button->titleLabel()->sizeThatFits(Size{1000, 44}).width;

        EXPECT_EQ(image.size, (Size{25, 25}));
        EXPECT_DOUBLE_EQ(title.minX() - image.maxX(), c.titleGap);
        if (c.imageX >= 0) {
            EXPECT_DOUBLE_EQ(image.minX(), c.imageX);
        }
        if (c.alignment == Right) {
            // Right alignment ends the title at the content's right edge: 260 minus the 10-point
            // inset is 250.
            EXPECT_DOUBLE_EQ(title.maxX(), c.width - c.content.right);
        }
        if (c.alignment == Center) {
            // Before the title's move, picture and title stand with equal room on either side.
            EXPECT_DOUBLE_EQ(image.minX(), c.width - (title.maxX() - c.titleGap));
        }
        EXPECT_EQ(title.width() == natural, c.titleWhole);
        // The title may pass the content's right edge only by the amount a negative right title
        // inset pushes it, 8 points in the moved-right case.
        EXPECT_LE(title.maxX(), c.width - c.content.right + std::max(0.0, -c.title.right));
    }
}

// Highlighted has its own title and colour and shows them; selected has none, so the normal title
// shows; disabled swallows the tap and fires no TouchUpInside action.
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

// Only the selected item's button takes the bar's red tint; the second item's sampled pixel must
// differ. The picture is centred above its title.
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

// The page draws a template picture in the tint the tree gives it: a bar's picture items take the
// bar's tint unless they have their own; a button's picture that is no template has none.
TEST_F(ControlsTest, PictureButtonsGiveThePageTheTintOfTheirTemplatePicture) {
    // Builds a fresh navigation bar for each case; the item's snapshot carries the tint the page
    // should apply, taken from the item if it has one, else from the bar.
    const Color barTint = Color::rgb(1, 0, 0);
    const Color itemTint = Color::rgb(0, 1, 0);
    const auto picture = Image::filled(Color::white(0), {25, 25}, 2);
    struct Case {
        const char* what;
        std::optional<Color> ownTint;
        Color drawnIn;
    };
    for (const Case& each : std::vector<Case>{{"an item without a tint of its own", std::nullopt, barTint},
                                              {"an item with its own tint", itemTint, itemTint}}) {
        SCOPED_TRACE(each.what);
        auto bar = NavigationBar::create(Rect::make(0, 0, 375, 44));
        bar->setTintColor(barTint);
        auto item = BarButtonItem::withImage(picture, BarButtonItemStyle::Plain, [] {});
        item->setTintColor(each.ownTint);
        auto top = std::make_shared<NavigationItem>();
        top->setRightBarButtonItem(item);
        bar->setItems({top});
        bar->layoutIfNeeded();
        const nlohmann::json node = item->view()->snapshotTree();
        EXPECT_EQ(node.value("templateTint", ""), SnapshotFormat::color(each.drawnIn));
        // The image source still matches the picture's own snapshot, so the tint travels as a
        // separate key rather than in the image.
        EXPECT_EQ(node["image"]["src"], SnapshotFormat::image(picture)["src"]);
    }
    auto plain = Button::create(ButtonType::Custom, Rect::make(0, 0, 44, 44));
    plain->setImage(picture, ControlStateNormal);
    // A Custom button given the same picture directly writes no templateTint key.
    EXPECT_FALSE(plain->snapshotTree().contains("templateTint"));
}

// The info, detail disclosure and contact add buttons show the platform's picture of their kind,
// centred, as a template the page draws in their tint; the plain types show none until given one.
TEST_F(ControlsTest, ButtonTypesWithAPictureOfTheirOwnShowItInTheirTint) {
    // Each type's picture must match a named platform image, both info types and detail disclosure
    // sharing the info one, and be centred in a 20-point button, which puts its midpoint at (10,
    // 10).
    const Color tint = Color::rgb(0.9, 0.35, 0.15);
    struct Case {
        const char* what;
        ButtonType type;
        const char* picture;
    };
    for (const Case& each :
         std::vector<Case>{{"detail disclosure", ButtonType::DetailDisclosure, "ButtonType-info"},
                           {"light info", ButtonType::InfoLight, "ButtonType-info"},
                           {"dark info", ButtonType::InfoDark, "ButtonType-info"},
                           {"contact add", ButtonType::ContactAdd, "ButtonType-contactAdd"}}) {
        SCOPED_TRACE(each.what);
        const std::optional<Image> picture = Image::named(each.picture);
        // ASSERT ends the test if the named picture cannot be loaded, since the src comparison
        // would be meaningless.
        ASSERT_TRUE(picture);
        auto screen = View::create(Rect::make(0, 0, 375, 667));
        // The button has no tint of its own; it must inherit this one through the screen it is
        // added to.
        screen->setTintColor(tint);
        auto button = Button::create(each.type, Rect::make(0, 0, 20, 20));
        screen->addSubview(button);
        button->layoutIfNeeded();
        const nlohmann::json node = button->snapshotTree();
        ASSERT_TRUE(node.contains("image"));
        EXPECT_EQ(node["image"]["src"], SnapshotFormat::image(*picture)["src"]);
        EXPECT_EQ(node.value("templateTint", ""), SnapshotFormat::color(tint));
        const Rect frame = button->imageView()->frame();
        EXPECT_DOUBLE_EQ(frame.minX() + frame.width() / 2, 10);
        EXPECT_DOUBLE_EQ(frame.minY() + frame.height() / 2, 10);
    }
    // Custom and System buttons created with no picture write no image key at all.
    for (ButtonType plain : {ButtonType::Custom, ButtonType::System}) {
        EXPECT_FALSE(Button::create(plain)->snapshotTree().contains("image"));
    }
}

// A disabled button draws grey what it draws in its tint: a bar's title and picture items alike,
// and an info button's picture; enabled again, each takes its tint back.
TEST_F(ControlsTest, DisabledButtonsDrawGreyWhatTheyDrawInTheirTint) {
    // drawnIn names the snapshot key that carries the tint: titleColor for a title item and
    // templateTint for the picture-drawing buttons.
    const Color tint = Color::rgb(0.9, 0.35, 0.15);
    const auto picture = Image::filled(Color::white(0), {25, 25}, 2);
    struct Case {
        const char* what;
        std::shared_ptr<View> button;
        std::function<void(bool)> setEnabled;
        const char* drawnIn;
    };
    auto titleItem = BarButtonItem::withTitle("Edit", BarButtonItemStyle::Plain, [] {});
    auto pictureItem = BarButtonItem::withImage(picture, BarButtonItemStyle::Plain, [] {});
    auto glyphItem = BarButtonItem::withSystemItem(BarButtonSystemItem::Action, [] {});
    auto info = Button::create(ButtonType::InfoDark, Rect::make(0, 0, 20, 20));
    // The lambdas capture the local shared pointers by reference, which holds because cases are
    // used only inside this test.
    const std::vector<Case> cases{
        {"a title item", titleItem->view(), [&](bool on) { titleItem->setEnabled(on); }, "titleColor"},
        {"a picture item", pictureItem->view(), [&](bool on) { pictureItem->setEnabled(on); },
         "templateTint"},
        {"a system picture item", glyphItem->view(), [&](bool on) { glyphItem->setEnabled(on); },
         "templateTint"},
        {"an info button", info, [&](bool on) { info->setEnabled(on); }, "templateTint"},
    };
    auto screen = View::create(Rect::make(0, 0, 375, 667));
    screen->setTintColor(tint);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Adding to the tinted screen gives the button its inherited tint; each button stays
        // attached after its case.
        screen->addSubview(each.button);
        each.setEnabled(false);
        // Disabled, every kind reports the same grey under its key; enabled again it reports the
        // screen's tint.
        EXPECT_EQ(each.button->snapshotTree().value(each.drawnIn, ""),
                  SnapshotFormat::color(Color::white(0.5, 0.5)));
        each.setEnabled(true);
        EXPECT_EQ(each.button->snapshotTree().value(each.drawnIn, ""), SnapshotFormat::color(tint));
    }
}

// The slider and the search bar's clear button are drawn in the tint they inherit.
TEST_F(ControlsTest, SlidersAndSearchBarsGiveThePageTheirTint) {
    // Both controls must write the inherited tint under tintColor; typeName labels the failure.
    const Color tint = Color::rgb(0.9, 0.35, 0.15);
    auto screen = View::create(Rect::make(0, 0, 375, 667));
    screen->setTintColor(tint);
    std::vector<std::shared_ptr<View>> controls = {Slider::create(Rect::make(0, 0, 200, 30)),
                                                   SearchBar::create(Rect::make(0, 40, 375, 44))};
    for (const auto& control : controls) {
        screen->addSubview(control);
        EXPECT_EQ(control->snapshotTree().value("tintColor", ""), SnapshotFormat::color(tint))
            << control->typeName();
    }
}

// The starting index is set before the action is added, so it fires nothing; re-picking segment 0
// succeeds without a change, and index 2 is out of range and returns false.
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

// sizeToFit must make each segment at least as wide as the widest title in 13-point HelveticaNeue,
// with a height of 29.
TEST_F(ControlsTest, SegmentedControlFitsItsTitlesAndKeepsSetWidths) {
    const Font font{"HelveticaNeue", 13};
    auto fitted = SegmentedControl::create({"Centimeter", "Inch"});
    fitted->sizeToFit();
    const double title = TextMeasurer::sizeOfText("Centimeter", font).width;
    EXPECT_GE(fitted->frame().width(), 2 * title) << "each segment as wide as the widest title";
    EXPECT_EQ(fitted->frame().height(), 29);

    // In set, 0 leaves that segment's width unset; widths are the snapshot widths expected after
    // resizing to frameWidth.
    struct Case {
        std::vector<double> set;  // 0: not set
        double frameWidth;
        std::vector<double> widths;
    };
    // Fixed 50s fill 150 exactly; fixed 75s in 300 leave 150 for the unset segment; with nothing
    // set, 300 splits into three 100s.
    const std::vector<Case> cases = {
        {{50, 50, 50}, 150, {50, 50, 50}},
        {{75, 75, 0}, 300, {75, 75, 150}},
        {{0, 0, 0}, 300, {100, 100, 100}},
    };
    for (const auto& test : cases) {
        auto control = SegmentedControl::create({"Kg", "Lb", "st."});
        // The frame is sized before the widths are set and resized after, so the test checks
        // widths that survive a frame change.
        control->setFrame(Rect::make(0, 0, 300, 29));
        for (std::size_t index = 0; index < test.set.size(); ++index) {
            if (test.set[index] > 0) {
                control->setWidth(test.set[index], index);
            }
        }
        control->setFrame(Rect{control->frame().origin, {test.frameWidth, 29}});
        nlohmann::json node;
        // snapshot fills the given node, whose segments array carries each segment's width.
        control->snapshot(node);
        for (std::size_t index = 0; index < test.widths.size(); ++index) {
            EXPECT_DOUBLE_EQ(node["segments"][index]["width"].get<double>(), test.widths[index])
                << test.set[0] << " segment " << index;
        }
    }

    // Given no frame, the control takes its width from the set widths: three 50s make 150.
    auto units = SegmentedControl::create({"Kg", "Lb", "st."});
    for (std::size_t index = 0; index < 3; ++index) {
        units->setWidth(50, index);
    }
    EXPECT_EQ(units->frame().width(), 150) << "set widths size the control";
    // With 50-point segments, 49 falls in segment 0, 51 in 1 and 120 in 2; 400 lies past the frame
    // yet still selects the last segment and counts as handled.
    const std::vector<std::pair<double, long>> taps = {{10, 0}, {49, 0}, {51, 1}, {120, 2}, {400, 2}};
    for (const auto& [x, segment] : taps) {
        ASSERT_TRUE(units->handleTap(Point{x, 10})) << x;
        EXPECT_EQ(units->selectedSegmentIndex(), segment) << x;
    }
}

// selectRow clamps 500 to the last row, 99, and tells the delegate nothing; userSelectRow refuses
// row 100 and reports row 10 to the delegate.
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

    // The snapshot lists every row of the component, not only those near the selection.
    nlohmann::json node = picker->snapshotTree();
    const auto& component = node["components"][0];
    EXPECT_EQ(component["numberOfRows"], 100);
    EXPECT_EQ(component["selectedRow"], 10);
    ASSERT_EQ(component["rows"].size(), 100u);
    EXPECT_EQ(component["rows"][99]["row"], 99);
    EXPECT_EQ(component["rows"][10]["title"], "50");
}

// The first row view's first label sets the wheel-wide rowLook; a row repeats its look only when
// it differs, so row 1 holds just row and title.
TEST_F(ControlsTest, PickerSendsARowViewAsItsTextAndTheLookOnceForTheWheel) {
    auto picker = PickerView::create();
    auto wheel = std::make_shared<LabelWheel>();
    picker->setDataSource(wheel);
    picker->setDelegate(wheel);

    const nlohmann::json component = picker->snapshotTree()["components"][0];
    const auto& rows = component["rows"];
    ASSERT_EQ(rows.size(), 5u);
    const nlohmann::json centred = {{"width", 120},
                                    {"font", Font{"HelveticaNeue", 22}.cssText()},
                                    {"textColor", kRowColour.cssText()},
                                    {"textAlignment", "center"}};
    EXPECT_EQ(component["rowLook"], centred) << "the first row view's first label";
    // A row view's title joins its labels' texts, so row 0 reads "0 kg each".
    EXPECT_EQ(rows[0]["title"], "0 kg each");
    EXPECT_EQ(rows[1], nlohmann::json({{"row", 1}, {"title", "10 kg"}}))
        << "the wheel's look is not repeated";
    nlohmann::json right = centred;
    right["textAlignment"] = "right";
    EXPECT_EQ(rows[2]["look"], right);
    // Row 3 has no view, so it falls back to its title and carries an empty look object.
    EXPECT_EQ(rows[3], nlohmann::json({{"row", 3}, {"title", "three"}, {"look", nlohmann::json::object()}}));
    EXPECT_FALSE(rows[4].contains("view"));
    // Row views are kept by the picker even though the snapshot writes no view key for them.
    EXPECT_NE(picker->viewForRow(4, 0), nullptr) << "the shown row views are kept";
}

// setDate clamps 5000 to the maximum 2000 and fires nothing; userSetDate clamps 10 to the minimum
// 1000 and fires ValueChanged once.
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
    // With the GMT time zone the snapshot's offset is 0 seconds.
    EXPECT_EQ(picker->snapshotTree()["secondsFromGMT"], 0);
}

// The page is told whether to check spelling: as asked, else where autocorrection is on.
TEST_F(ControlsTest, ATextInputChecksSpellingAsItsTraitsSay) {
    // With the Default type spell checking follows autocorrection; Yes and No override it either
    // way, while the autocorrection flag is passed through unchanged.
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
