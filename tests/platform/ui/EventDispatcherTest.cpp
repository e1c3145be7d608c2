/*
 * Drives a phone window through UITestDriver and checks how EventDispatcher answers events such as
 * taps, back, tabs, text, control values, picker rows, scrolls and table edits: each is accepted
 * or refused with a reason, and each answer carries a snapshot tree of the window. The fixture
 * makes a FruitList inside a navigation controller the root of a key window and runs the main loop
 * until idle, so every test starts with the list shown. Helper classes supply a list that pushes
 * logging screens, a one-wheel picker used as a text field's input view, a digits-only text
 * delegate and an alert delegate that records its calls. Several tests cover timing: an answer
 * waits for the work its event started across worker and main queues, and it shows the motion that
 * event started from its beginning.
 */
#include "platform/ui/EventDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "tests/platform/ui/LifecycleLog.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// A list of fruit; tapping a row pushes a screen titled after it.
class FruitList : public TableViewController {
public:
    // Row titles, one section; the log is shared with each pushed detail screen so the list sees
    // their lifecycle entries.
    std::vector<std::string> fruit{"Apple", "Banana", "Cherry"};
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

    long numberOfRowsInSection(TableView&, long) override { return long(fruit.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // Reuses a cell queued under "Cell" and creates one only when none is queued.
        auto cell = table.dequeueReusableCell("Cell");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Default, "Cell");
        }
        cell->textLabel()->setText(fruit[std::size_t(path.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // Deselects the tapped row with animation before pushing the detail screen.
        table.deselectRowAtIndexPath(path, true);
        // The detail logs its lifecycle under the fruit's name into the shared log, e.g. "Banana
        // load".
        auto detail = std::make_shared<LoggingController>(fruit[std::size_t(path.row)], log);
        detail->setTitle(fruit[std::size_t(path.row)]);
        navigationController()->pushViewController(detail, true);
    }
};

// One wheel of numbers in place of the field's keyboard; a picked row shows in the field with the unit.
class UnitWheel : public PickerViewDataSource,
                  public PickerViewDelegate,
                  public std::enable_shared_from_this<UnitWheel> {
public:
    UnitWheel(std::shared_ptr<TextField> field, long rows, std::string unit)
        : field_(std::move(field)), rows_(rows), unit_(std::move(unit)) {}
    // Must be called on an instance owned by a shared_ptr, since shared_from_this throws
    // std::bad_weak_ptr otherwise; the picker then holds this object as both its data source and
    // its delegate.
    std::shared_ptr<PickerView> inputViewOfField() {
        auto picker = PickerView::create();
        picker->setDataSource(shared_from_this());
        picker->setDelegate(shared_from_this());
        field_->setInputView(picker);
        return picker;
    }
    long numberOfComponents(PickerView&) override { return 1; }
    long numberOfRowsInComponent(PickerView&, long) override { return rows_; }
    void didSelectRow(PickerView&, long row, long) override {
        // The row index is the number shown: row 3 with "min" gives "3 min".
        field_->setText(std::to_string(row) + " " + unit_);
    }

private:
    std::shared_ptr<TextField> field_;
    long rows_;
    std::string unit_;
};

// Takes digits only.
class DigitsOnly : public TextFieldDelegate {
public:
    bool shouldChangeCharacters(TextField&, TextRange, const std::string& replacement) override {
        // Accepts a replacement with no character outside 0-9; an empty replacement passes too,
        // since find_first_not_of then returns npos.
        return replacement.find_first_not_of("0123456789") == std::string::npos;
    }
};

// Records each delegate call with its button index, in the order they arrive.
class Recorder : public AlertViewDelegate {
public:
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView&, long index) override {
        calls.push_back("clicked " + std::to_string(index));
    }
    void didDismissWithButtonIndex(AlertView&, long index) override {
        calls.push_back("didDismiss " + std::to_string(index));
    }
};

}  // namespace

class EventDispatcherTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // The phone is set before the window is created, so the window takes the phone's 375 × 667
        // size that later tests expect.
        Device::setCurrent(Device::phone());
        window = Window::create();
        list = std::make_shared<FruitList>();
        list->setTitle("Fruit");
        navigation = NavigationController::create(list);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver = std::make_unique<UITestDriver>(window);
        // Runs the loop until idle, so presentation and layout have finished before any test
        // drives events.
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        // Restores the phone because one test switches to a tablet; the current device would
        // otherwise carry over.
        Device::setCurrent(Device::phone());
        FreshInstallation::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<FruitList> list;
    std::shared_ptr<NavigationController> navigation;
    std::unique_ptr<UITestDriver> driver;
};

TEST_F(EventDispatcherTest, TappingACellSelectsItsRowAndBackPopsTheScreen) {
    EXPECT_EQ(driver->navigationTitle(), "Fruit");
    ASSERT_TRUE(driver->tapText("Banana"));
    EXPECT_EQ(driver->navigationTitle(), "Banana");
    // Only the pushed screen logs, in the order load, willAppear, didAppear.
    EXPECT_EQ(*list->log, (std::vector<std::string>{"Banana load", "Banana willAppear", "Banana didAppear"}));
    // The back button shows the title of the screen below it.
    EXPECT_TRUE(driver->shows("‹ Fruit"));
    ASSERT_TRUE(driver->back());
    EXPECT_EQ(driver->navigationTitle(), "Fruit");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // With only the root left, back has nothing to pop and is refused; its reason is printed on
    // failure.
    EXPECT_FALSE(driver->back()) << driver->lastResult().reason;
}

TEST_F(EventDispatcherTest, EventsUnderAModalLayerAreRefused) {
    auto alert = AlertController::create("Delete?", "It cannot be undone.", AlertControllerStyle::Alert);
    list->presentViewController(alert, true);
    RunLoop::main().runUntilIdle();
    // Banana is still in the tree under the alert, yet a tap on it is refused.
    auto bananaId = driver->idOfText("Banana");
    ASSERT_TRUE(bananaId);
    EXPECT_FALSE(driver->tap(*bananaId));
    EXPECT_EQ(driver->lastResult().reason, "the view is covered by a modal layer");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(driver->back());
}

TEST_F(EventDispatcherTest, AnAlertActionDismissesTheAlertAndThenRunsItsHandler) {
    std::vector<std::string> calls;
    auto alert = AlertController::create("Name", std::nullopt, AlertControllerStyle::Alert);
    alert->addTextField([](TextField& field) { field.setPlaceholder("Workout name"); });
    alert->addAction(AlertAction::create("Cancel", AlertActionStyle::Cancel));
    alert->addAction(AlertAction::create("Save", AlertActionStyle::Default, [&](AlertAction&) {
        calls.push_back("save " + alert->textFields()[0]->text() +
                        (list->presentedViewController() ? " while shown" : " after dismissal"));
    }));
    // The alert already has a Cancel-style action, so a second one throws.
    EXPECT_THROW(alert->addAction(AlertAction::create("Close", AlertActionStyle::Cancel)), std::logic_error);
    list->presentViewController(alert, true);
    RunLoop::main().runUntilIdle();

    auto alerts = driver->findType("Alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]["title"], "Name");
    // Actions keep the order they were added in, so index 1 is Save.
    EXPECT_EQ(alerts[0]["actions"][1]["title"], "Save");
    auto fieldId = driver->idOfText("Workout name");
    ASSERT_TRUE(fieldId);
    ASSERT_TRUE(driver->typeInto(*fieldId, "Legs"));
    ASSERT_TRUE(driver->alertActionTitled("Save"));
    // The handler finds nothing presented, so the alert is dismissed before its handler runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"save Legs after dismissal"}));
    EXPECT_TRUE(driver->findType("Alert").empty());
    // With the alert gone there is no action 0 to press.
    EXPECT_FALSE(driver->alertAction(0));
}

// Other work in flight (a burst of the watch's statements, a download) is not the tap's: the answer
// waits for the work the tap started, down its chain of worker and main-loop steps, and no longer.
TEST_F(EventDispatcherTest, AnEventIsAnsweredOnceTheWorkItStartedHasEndedWhateverElseRuns) {
    auto panel = View::create(Rect::make(0, 0, 375, 100));
    auto button = Button::create(ButtonType::System, Rect::make(0, 0, 100, 44));
    auto label = Label::create(Rect::make(0, 50, 300, 30));
    panel->addSubview(button);
    panel->addSubview(label);
    list->tableView()->setTableHeaderView(panel);
    // The tap starts a chain: worker, then main (sets "read"), then a background worker, then main
    // again (sets "read, drawn"); the answer must wait for all four steps.
    button->addAction(ControlEvent::TouchUpInside, [label] {
        DispatchQueue::global(QueuePriority::Default, [label] {
            DispatchQueue::main([label] {
                label->setText("read");
                DispatchQueue::global(QueuePriority::Background, [label] {
                    DispatchQueue::main([label] { label->setText("read, drawn"); });
                });
            });
        });
    });
    RunLoop::main().runUntilIdle();
    std::promise<void> letGo;
    const std::shared_future<void> released = letGo.get_future().share();
    std::atomic<bool> otherWorkEnded = false;
    // Unrelated work that blocks until letGo is released; the 10-second bound keeps a wrong wait
    // finite.
    DispatchQueue::global(QueuePriority::Default, [released, &otherWorkEnded] {
        // Bounded, so that an answer that waits for it comes late rather than never.
        released.wait_for(std::chrono::seconds(10));
        otherWorkEnded = true;
    });

    ASSERT_TRUE(driver->tap(button->id())) << driver->lastResult().reason;
    // The final text shows the whole chain ended before the tap was answered.
    EXPECT_EQ(label->text(), "read, drawn");
    EXPECT_FALSE(otherWorkEnded) << "the answer waited for work the tap did not start";

    // Releasing the worker before the test ends keeps its reference to otherWorkEnded from
    // outliving the test; runUntilIdle is then expected to see it finish.
    letGo.set_value();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(otherWorkEnded);
}

// The node of the view with that id in a tree.
nlohmann::json nodeWithId(const nlohmann::json& node, ViewId id) {
    if (node.at("id") == id) {
        return node;
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        if (auto found = nodeWithId(child, id); !found.is_null()) {
            return found;
        }
    }
    return nullptr;
}

// The rest of a tap's work outlasts the motion the tap started, and another page looks at the tree
// meanwhile: the answer still shows the whole motion to come and the view refusing touches; the end
// the tap set for later comes after the answer.
TEST_F(EventDispatcherTest, AnAnswerShowsTheMotionItsEventStartedHoweverLongTheEventsWorkTook) {
    auto panel = View::create(Rect::make(0, 0, 375, 100));
    auto button = Button::create(ButtonType::System, Rect::make(0, 0, 100, 44));
    auto sliding = View::create(Rect::make(0, 50, 300, 30));
    panel->addSubview(button);
    panel->addSubview(sliding);
    list->tableView()->setTableHeaderView(panel);
    // The tap disables the panel, schedules re-enabling 0.5 s later, starts a 0.5 s slide, and
    // posts a step that snapshots the tree and advances the clock by 0.7 s, past both the
    // re-enable and the slide's end.
    button->addAction(ControlEvent::TouchUpInside, [this, panel, sliding] {
        panel->setUserInteractionEnabled(false);
        RunLoop::main().postDelayed(0.5, [panel] { panel->setUserInteractionEnabled(true); });
        View::animate(0.5, [&] { sliding->setFrame(Rect::make(0, 60, 300, 30)); });
        RunLoop::main().post([this] {
            window->snapshotTree();
            Clock::advance(0.7);
        });
    });
    RunLoop::main().runUntilIdle();

    ASSERT_TRUE(driver->tap(button->id())) << driver->lastResult().reason;
    const auto answer = driver->lastResult().tree;
    // Though the clock passed 0.5 s inside the tap's work, the answer still shows the panel
    // disabled.
    EXPECT_EQ(nodeWithId(answer, panel->id()).value("userInteractionEnabled", true), false);
    const auto motion = nodeWithId(answer, sliding->id()).value("viewAnimations", nlohmann::json::array());
    ASSERT_EQ(motion.size(), 1u) << "the answer shows the motion";
    // The answer shows the slide at elapsed 0, not at the 0.7 s the tap's work advanced the clock.
    EXPECT_EQ(motion[0].at("elapsed"), 0) << "from its start";

    Clock::advance(0.3);
    const auto later =
        nodeWithId(driver->tree(), sliding->id()).value("viewAnimations", nlohmann::json::array());
    ASSERT_EQ(later.size(), 1u);
    // Advancing 0.3 s after the answer gives elapsed 0.3, so the motion's time counts from the
    // answer.
    EXPECT_NEAR(later[0].at("elapsed").get<double>(), 0.3, 1e-6) << "the motion runs from the answer";
    // The delayed re-enable fires only now, after the answer.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(panel->isUserInteractionEnabled()) << "the end the tap set came after its answer";
}

TEST_F(EventDispatcherTest, TheClassicAlertNumbersTheCancelButtonFirst) {
    auto recorder = std::make_shared<Recorder>();
    // Cancel "Later" takes index 0 and "Update" takes 1, so the next added button is 2.
    auto alert = AlertView::create("Update", "New exercises are available.", recorder, "Later", {"Update"});
    EXPECT_EQ(alert->addButtonWithTitle("Never"), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(alert->isVisible());
    ASSERT_TRUE(driver->tapText("Never"));
    // The delegate hears the click before the dismissal, both with index 2.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"clicked 2", "didDismiss 2"}));
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(EventDispatcherTest, TabEventsSelectTabsAndTheDelegateMayRefuse) {
    struct OnlyFirstTwo : TabBarControllerDelegate {
        bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) override {
            // Refuses only the third controller, matched by identity.
            return &controller != tabs.viewControllers()[2].get();
        }
    };
    auto guard = std::make_shared<OnlyFirstTwo>();
    auto tabs = TabBarController::create();
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (std::string name : {"Exercises", "Workouts", "Logs"}) {
        auto screen = std::make_shared<ViewController>();
        screen->setTitle(name);
        // Each tab wraps its screen in a navigation controller, so navigationTitle can read the
        // selected tab's title.
        controllers.push_back(NavigationController::create(screen));
        controllers.back()->setTabBarItem(TabBarItem::create(name, std::nullopt));
    }
    tabs->setViewControllers(controllers);
    tabs->setDelegate(guard);
    window->setRootViewController(tabs);
    RunLoop::main().runUntilIdle();

    ASSERT_TRUE(driver->tapTab(1));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(driver->navigationTitle(), "Workouts");
    // The tap on tab 2 is accepted as an event even though the delegate refuses the selection.
    EXPECT_TRUE(driver->tapTab(2));
    EXPECT_EQ(tabs->selectedIndex(), 1) << "the delegate refused";
    // Index 7 is past the three tabs and is refused.
    EXPECT_FALSE(driver->tapTab(7));
}

TEST_F(EventDispatcherTest, TheTreeIsTheWindowWithTheScreensAndTheirState) {
    auto field = TextField::create(Rect::make(10, 10, 100, 30));
    field->setPlaceholder("Weight");
    list->tableView()->setTableHeaderView(field);
    auto tree = driver->tree();
    EXPECT_EQ(tree["type"], "Window");
    // The phone window's frame is 375 × 667.
    EXPECT_EQ(tree["frame"], nlohmann::json::array({0, 0, 375, 667}));
    const auto& container = tree["children"][0];
    EXPECT_EQ(container["controller"], "NavigationController");
    auto tables = driver->findType("TableView");
    ASSERT_EQ(tables.size(), 1u);
    // The table starts at y 64 and is 603 high: 64 + 603 = 667, the window's height.
    EXPECT_EQ(tables[0]["frame"], nlohmann::json::array({0, 64, 375, 603}));
    EXPECT_EQ(tables[0]["sections"][0]["rows"], 3);
    auto cells = driver->findType("TableViewCell");
    ASSERT_EQ(cells.size(), 3u);
    // The second cell's index path is section 0, row 1.
    EXPECT_EQ(cells[1]["indexPath"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(cells[1]["selected"], false);
    EXPECT_EQ(driver->texts(), (std::vector<std::string>{"Apple", "Banana", "Cherry", "Fruit"}));

    // Tapping the field makes it first responder, and the answer's tree names it.
    auto result = driver->apply(Event::of("tap", field->id()));
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.tree["firstResponder"], field->id());
    // An event built from JSON with a type, an id and text is applied like one built with
    // Event::of.
    auto json = Event::fromJson(nlohmann::json{{"type", "text"}, {"id", field->id()}, {"text", "80"}});
    EXPECT_TRUE(driver->apply(json).accepted);
    EXPECT_EQ(field->text(), "80");
    // JSON without a type throws invalid_argument.
    EXPECT_THROW(Event::fromJson(nlohmann::json{{"id", 1}}), std::invalid_argument);
    // An unknown event type is refused.
    EXPECT_FALSE(driver->apply(Event::of("fly")).accepted);
}

// Pages type ahead of the answers; each tree names the last keystroke the program took from each
// page, so a page knows which of its keystrokes the text already holds, a refused one included,
// whatever another page types meanwhile.
TEST_F(EventDispatcherTest, TheTreeNamesEachPagesLastKeystrokeTakenAcceptedOrRefused) {
    auto field = TextField::create(Rect::make(10, 10, 100, 30));
    auto digits = std::make_shared<DigitsOnly>();
    field->setDelegate(digits);
    list->tableView()->setTableHeaderView(field);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(driver->tree().contains("keystrokes"));

    struct Keystroke {
        std::optional<ViewId> id;
        const char* typist;
        std::optional<long> number;
        const char* text;
        bool accepted;
        const char* shown;
        nlohmann::json named;
    };
    // An id that no view in the window has.
    const ViewId gone = 987654;
    // "7x" fails DigitsOnly, yet the event is accepted and a's number moves to 2 while the text
    // stays "7"; b's keystroke to the missing view is refused but still recorded as b 2; a
    // keystroke with no number leaves the named map as it was.
    for (const auto& keystroke : std::vector<Keystroke>{
             {field->id(), "a", 1, "7", true, "7", {{"a", 1}}},
             {field->id(), "a", 2, "7x", true, "7", {{"a", 2}}},
             {field->id(), "b", 1, "70", true, "70", {{"a", 2}, {"b", 1}}},
             {field->id(), "a", 3, "705", true, "705", {{"a", 3}, {"b", 1}}},
             {gone, "b", 2, "7050", false, "705", {{"a", 3}, {"b", 2}}},
             {field->id(), "a", std::nullopt, "7055", true, "7055", {{"a", 3}, {"b", 2}}},
         }) {
        Event typing = Event::of("text", keystroke.id);
        typing.text = keystroke.text;
        typing.keystroke = keystroke.number;
        typing.typist = keystroke.typist;
        // Round-trips the event through JSON, so keystroke and typist must survive serialisation.
        const auto result = driver->apply(Event::fromJson(typing.toJson()));
        EXPECT_EQ(result.accepted, keystroke.accepted) << keystroke.text;
        EXPECT_EQ(field->text(), keystroke.shown) << keystroke.text;
        EXPECT_EQ(result.tree["keystrokes"], keystroke.named) << keystroke.text;
        // A later tree names the same keystrokes as the answer did.
        EXPECT_EQ(driver->tree()["keystrokes"], keystroke.named) << keystroke.text;
    }
}

TEST_F(EventDispatcherTest, OnlyTheLatestTypistsAreNamed) {
    auto field = TextField::create(Rect::make(10, 10, 100, 30));
    list->tableView()->setTableHeaderView(field);
    RunLoop::main().runUntilIdle();
    const auto typeAs = [&](const std::string& typist, long number) {
        Event typing = Event::of("text", field->id());
        typing.text = std::to_string(number);
        typing.keystroke = number;
        typing.typist = typist;
        return driver->apply(typing).tree["keystrokes"];
    };
    // Types as one page more than are kept, so the first page, page 0, drops out.
    for (std::size_t page = 0; page <= EventDispatcher::typistsKept; ++page) {
        typeAs("page " + std::to_string(page), 1);
    }
    // Page 1 types again and is named with 2, page 2 keeps 1, and the count stays at typistsKept.
    const auto named = typeAs("page 1", 2);
    EXPECT_EQ(named.size(), EventDispatcher::typistsKept);
    EXPECT_FALSE(named.contains("page 0"));
    EXPECT_EQ(named["page 1"], 2);
    EXPECT_EQ(named["page 2"], 1);
}

TEST_F(EventDispatcherTest, APickerInputViewTakesTheKeyboardsPlaceWhileTheFieldEdits) {
    auto field = TextField::create(Rect::make(10, 10, 100, 30));
    auto minutes = std::make_shared<UnitWheel>(field, 10, "min");
    auto picker = minutes->inputViewOfField();
    list->tableView()->setTableHeaderView(field);
    RunLoop::main().runUntilIdle();

    Event turn = Event::of("pickerRow", picker->id());
    turn.row = 3;
    // The picker is in no window until the field edits, so the turn is refused.
    EXPECT_FALSE(driver->apply(turn).accepted) << "the picker is not shown yet";
    ASSERT_TRUE(driver->tap(field->id()));
    // The picker takes the keyboard's place at the bottom of the phone window: 216 high, from y
    // 667 − 216 = 451.
    EXPECT_EQ(picker->frame(), Rect::make(0, 667 - 216, 375, 216));
    EXPECT_TRUE(driver->apply(turn).accepted);
    // Row 3 shows as "3 min".
    EXPECT_EQ(field->text(), "3 min");
    EXPECT_TRUE(driver->apply(Event::of("endEditing")).accepted);
    // Ending editing takes the picker out of the window.
    EXPECT_EQ(picker->window(), nullptr);
}

// The page paints the window's children in the tree's order, so the input view of a field on a
// presented screen must come after that screen's layer, where touches find it too.
TEST_F(EventDispatcherTest, APresentedScreensPickerInputViewLiesAboveItsLayerAndTakesNoTyping) {
    auto sheet = std::make_shared<ViewController>();
    sheet->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    auto field = TextField::create(Rect::make(20, 200, 200, 40));
    field->setText("0 kg");
    auto kilos = std::make_shared<UnitWheel>(field, 200, "kg");
    auto picker = kilos->inputViewOfField();
    sheet->view()->addSubview(field);
    list->presentViewController(sheet, true);
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(driver->tap(field->id())) << driver->lastResult().reason;

    const auto children = driver->tree()["children"];
    // At least the screen below, the presentation layer and the picker are children of the window.
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[children.size() - 2]["type"], "PresentationLayer");
    EXPECT_EQ(children.back()["id"], picker->id());
    Event press = Event::of("tap", picker->id());
    // A press at a point inside the picker is accepted, so touches reach it above the layer.
    press.x = 60;
    press.y = 20;
    EXPECT_TRUE(driver->apply(press).accepted) << driver->lastResult().reason;
    Event turn = Event::of("pickerRow", picker->id());
    // Row 80 gives "80 kg".
    turn.row = 80;
    ASSERT_TRUE(driver->apply(turn).accepted) << driver->lastResult().reason;
    EXPECT_EQ(field->text(), "80 kg");

    Event typing = Event::of("text", field->id());
    typing.text = "95 kg";
    // Typing into a field that has an input view is refused with this reason, and replaceText
    // refuses as well.
    EXPECT_FALSE(driver->apply(typing).accepted);
    EXPECT_EQ(driver->lastResult().reason, "the field takes its value from its input view, not from typing");
    EXPECT_FALSE(field->replaceText(TextRange{0, 0}, "1"));
    EXPECT_EQ(field->text(), "80 kg");
}

TEST_F(EventDispatcherTest, OnATabletAnActionSheetIsAPopoverAndATapBesideItCancels) {
    Device::setCurrent(Device::tablet());
    // A new window after the switch takes the tablet's size; this test drives it through its own
    // driver rather than the fixture's.
    window = Window::create();
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    UITestDriver tablet(window);
    std::vector<std::string> chosen;
    auto sheet = AlertController::create(std::nullopt, std::nullopt, AlertControllerStyle::ActionSheet);
    for (std::string title : {"Take Photo", "Choose Photo"}) {
        sheet->addAction(AlertAction::create(title, AlertActionStyle::Default,
                                             [&chosen, title](AlertAction&) { chosen.push_back(title); }));
    }
    sheet->addAction(AlertAction::create("Cancel", AlertActionStyle::Cancel,
                                         [&](AlertAction&) { chosen.push_back("Cancel"); }));
    auto popover = sheet->popoverPresentationController();
    popover->setSourceView(root->view());
    popover->setSourceRect(Rect::make(100, 100, 20, 20));
    popover->setPermittedArrowDirections(PopoverArrowDirectionUp);
    root->presentViewController(sheet, true);
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(sheet->view()->frame(), Rect::make(10, 133, 304, 88))
        << "two buttons below the source, the cancel button left out";
    // In a popover the cancel action is not shown.
    EXPECT_FALSE(tablet.shows("Cancel"));
    auto layers = tablet.findType("PresentationLayer");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]["style"], "popover");
    // A tap on the popover layer at a point outside the sheet counts as Cancel: it runs the cancel
    // handler and dismisses the sheet.
    Event beside = Event::of("tap", layers[0]["id"].get<ViewId>());
    beside.x = 900;
    beside.y = 700;
    EXPECT_TRUE(tablet.apply(beside).accepted);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Cancel"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(EventDispatcherTest, ControlEventsSetTheValueAndSendValueChanged) {
    auto panel = View::create(Rect::make(0, 0, 375, 300));
    // The switch is created with a zero frame.
    auto toggle = Switch::create(Rect::make(0, 0, 0, 0));
    auto units = SegmentedControl::create({"kg", "lb"});
    units->setFrame(Rect::make(0, 40, 120, 29));
    auto slider = Slider::create(Rect::make(0, 80, 200, 30));
    auto picker = DatePicker::create(Rect::make(0, 120, 320, 160));
    // The maximum date is 2e9 seconds, so the date event below at 3e9 clamps to it.
    picker->setMaximumDate(Date{2e9});
    int changes = 0;
    for (std::shared_ptr<Control> control :
         std::vector<std::shared_ptr<Control>>{toggle, units, slider, picker}) {
        control->addAction(ControlEvent::ValueChanged, [&] { ++changes; });
        panel->addSubview(control);
    }
    list->tableView()->setTableHeaderView(panel);
    RunLoop::main().runUntilIdle();

    Event on = Event::of("switch", toggle->id());
    on.on = true;
    Event segment = Event::of("segment", units->id());
    segment.index = 1;
    Event slide = Event::of("slider", slider->id());
    slide.value = 5;
    Event date = Event::of("date", picker->id());
    date.date = 3e9;
    for (const Event& event : {on, segment, slide, date}) {
        EXPECT_TRUE(driver->apply(event).accepted) << event.type << ": " << driver->lastResult().reason;
    }
    // Each of the four controls sends one ValueChanged, clamped values included.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(units->selectedSegmentIndex(), 1);
    // A value of 5 clamps to 1, the slider's maximum per the message.
    EXPECT_EQ(slider->value(), 1) << "clamped to the maximum";
    EXPECT_EQ(picker->date(), Date{2e9}) << "clamped to the maximum date";
    // A disabled control refuses the event and gives this reason.
    units->setEnabled(false);
    EXPECT_FALSE(driver->apply(segment).accepted);
    EXPECT_EQ(driver->lastResult().reason, "the control is disabled");
}

// The page turns a date picker's wheels as it turns a picker's: by component and row.
TEST_F(EventDispatcherTest, APickerRowTurnsADatePickersWheel) {
    auto panel = View::create(Rect::make(0, 0, 375, 216));
    auto picker = DatePicker::create(Rect::make(0, 0, 375, 216));
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setTimeZone(TimeZone::gmt());
    picker->setDate(Date{1797206400});  // 2026-12-14 00:00 GMT
    int changes = 0;
    picker->addAction(ControlEvent::ValueChanged, [&] { ++changes; });
    panel->addSubview(picker);
    list->tableView()->setTableHeaderView(panel);
    RunLoop::main().runUntilIdle();

    const auto components = picker->snapshotTree()["components"];
    long dayWheel = -1;
    for (std::size_t index = 0; index < components.size(); ++index) {
        // The day wheel is the one with 31 rows (December); if several had 31, the last would win.
        if (components[index]["rows"].size() == 31) {
            dayWheel = long(index);
        }
    }
    ASSERT_GE(dayWheel, 0);
    Event turn = Event::of("pickerRow", picker->id());
    turn.component = dayWheel;
    turn.row = 2;
    EXPECT_TRUE(driver->apply(turn).accepted) << driver->lastResult().reason;
    // Row 2 is the 3rd: from the 14th that is 11 days back.
    EXPECT_EQ(picker->date(), Date{1797206400 - 11 * 86400});
    EXPECT_EQ(changes, 1);
    // Row 31 is past the 31 rows, so it is refused and sends no change.
    turn.row = 31;
    EXPECT_FALSE(driver->apply(turn).accepted);
    EXPECT_EQ(changes, 1);
}

// The page reports a scroll after its timer; by then search results may lie over the list.
TEST_F(EventDispatcherTest, AScrollReportIsTakenUnderAViewButNotUnderAModalLayer) {
    for (int index = 0; index < 30; ++index) {
        list->fruit.push_back("Fruit " + std::to_string(index));
    }
    auto table = list->tableView();
    table->reloadData();
    // A plain view covering the navigation view is not a modal layer, so the scroll is still
    // taken.
    auto over = View::create(navigation->view()->bounds());
    over->setBackgroundColor(Color::white(1));
    navigation->view()->addSubview(over);
    Event scroll = Event::of("scroll", table->id());
    scroll.y = 20;
    EXPECT_TRUE(driver->apply(scroll).accepted) << driver->lastResult().reason;
    EXPECT_EQ(table->contentOffset().y, 20);

    // The alert is presented without animation, and after it the same scroll is refused.
    list->presentViewController(AlertController::create("Delete?", "", AlertControllerStyle::Alert), false);
    RunLoop::main().runUntilIdle();
    scroll.y = 0;
    EXPECT_FALSE(driver->apply(scroll).accepted);
    EXPECT_EQ(driver->lastResult().reason, "the view is covered by a modal layer");
}

TEST_F(EventDispatcherTest, TableEventsScrollSwipeDeleteAndMoveRows) {
    struct Editable : FruitList {
        bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
        bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
        // Moves the model entry so that it matches the row the table moved.
        void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
            std::string moved = fruit[std::size_t(from.row)];
            fruit.erase(fruit.begin() + from.row);
            fruit.insert(fruit.begin() + to.row, moved);
        }
        void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& path) override {
            fruit.erase(fruit.begin() + path.row);
            // The model row is removed before the table row is deleted.
            table.deleteRowsAtIndexPaths({path}, TableViewRowAnimation::Right);
        }
    };
    auto editable = std::make_shared<Editable>();
    for (int index = 0; index < 30; ++index) {
        editable->fruit.push_back("Fruit " + std::to_string(index));
    }
    navigation->setViewControllers({editable}, false);
    RunLoop::main().runUntilIdle();
    auto table = editable->tableView();

    // Row 20 is not laid out at the top of the list, so no text to tap.
    EXPECT_FALSE(driver->tapText("Fruit 20")) << "not laid out that far";
    Event scroll = Event::of("scroll", table->id());
    scroll.y = 600;
    // Scrolling to 600 lays out row 20.
    ASSERT_TRUE(driver->apply(scroll).accepted);
    ASSERT_TRUE(driver->tapText("Fruit 20"));
    driver->back();

    Event swipe = Event::of("swipeRow", table->id());
    swipe.row = 1;
    Event press = Event::of("swipeButton", table->id());
    press.row = 1;
    press.index = 0;
    // At offset 600, row 1 is out of sight, so the swipe is refused.
    EXPECT_FALSE(driver->apply(swipe).accepted) << "row 1 is scrolled out of sight";
    scroll.y = 0;
    driver->apply(scroll);
    ASSERT_TRUE(driver->apply(swipe).accepted) << driver->lastResult().reason;
    // The first swipe button deletes row 1 (Banana), so Cherry moves up to row 1.
    ASSERT_TRUE(driver->apply(press).accepted);
    EXPECT_EQ(editable->fruit[1], "Cherry");

    Event move = Event::of("move", table->id());
    move.row = 0;
    move.toRow = 2;
    // Moving a row is refused until the controller is editing.
    EXPECT_FALSE(driver->apply(move).accepted) << "moving needs editing";
    editable->setEditing(true, false);
    // Moving Apple from row 0 to row 2 gives Cherry, Fruit 0, Apple.
    ASSERT_TRUE(driver->apply(move).accepted);
    EXPECT_EQ(editable->fruit[2], "Apple");
    Event remove = Event::of("delete", table->id());
    remove.row = 0;
    // Deleting row 0 (Cherry) leaves Fruit 0 first.
    ASSERT_TRUE(driver->apply(remove).accepted);
    EXPECT_EQ(editable->fruit[0], "Fruit 0");
}

// A form whose whole view ends editing when its background is tapped, as forms with text inputs
// do. A tap on a text input begins its editing however it comes (the page's focus names the input,
// a touch a point in it), and the background's recognizer gets only the taps beside the inputs;
// an input that takes no editing is background too.
TEST_F(EventDispatcherTest, ATextInputUnderATapBeginsEditingWhereTheBackgroundsTapEndsIt) {
    struct Case {
        std::string input;
        bool cancelsTouches;
        bool byPoint;
    };
    // Three inputs × two cancel settings × focus or point make 12 cases, and each one expects the
    // same outcome.
    std::vector<Case> cases;
    for (const std::string input : {"TextField", "TextView", "SearchBar"}) {
        for (bool cancelsTouches : {true, false}) {
            for (bool byPoint : {false, true}) {
                cases.push_back({input, cancelsTouches, byPoint});
            }
        }
    }
    for (const auto& [input, cancelsTouches, byPoint] : cases) {
        SCOPED_TRACE(input + (cancelsTouches ? ", cancelling" : ", passing touches") +
                     (byPoint ? ", touched at a point" : ", focused"));
        auto form = std::make_shared<ViewController>();
        auto field = TextField::create(Rect::make(20, 100, 200, 40));
        auto textView = TextView::create(Rect::make(20, 160, 200, 120));
        auto searchBar = SearchBar::create(Rect::make(0, 300, 375, 44));
        auto locked = TextView::create(Rect::make(20, 360, 200, 60));
        // A text view that takes no editing, which must count as background.
        locked->setEditable(false);
        for (const std::shared_ptr<View>& view :
             std::vector<std::shared_ptr<View>>{field, textView, searchBar, locked}) {
            form->view()->addSubview(view);
        }
        int backgroundTaps = 0;
        // Captures the form weakly, since the recognizer is owned by the form's view; a strong
        // capture would make a cycle.
        auto background =
            std::make_shared<TapGestureRecognizer>([&backgroundTaps, weak = std::weak_ptr(form)](auto&) {
                ++backgroundTaps;
                if (auto self = weak.lock()) {
                    self->view()->endEditing(true);
                }
            });
        background->setCancelsTouchesInView(cancelsTouches);
        form->view()->addGestureRecognizer(background);
        navigation->pushViewController(form, false);
        RunLoop::main().runUntilIdle();

        const std::map<std::string, std::shared_ptr<View>> inputs = {
            {"TextField", field}, {"TextView", textView}, {"SearchBar", searchBar}};
        const auto& target = inputs.at(input);
        Event touch = Event::of("tap", target->id());
        if (byPoint) {
            // A point inside the target, given relative to it.
            touch.x = 12;
            touch.y = 10;
        }
        ASSERT_TRUE(driver->apply(touch).accepted) << driver->lastResult().reason;
        EXPECT_TRUE(target->isFirstResponder());
        // A tap on an input never reaches the background recognizer, whether or not it cancels
        // touches.
        EXPECT_EQ(backgroundTaps, 0);
        Event typing = Event::of("text", target->id());
        typing.text = "Upper body";
        ASSERT_TRUE(driver->apply(typing).accepted) << driver->lastResult().reason;
        EXPECT_TRUE(target->isFirstResponder()) << "typing keeps the input editing";

        // A tap on the locked view goes to the background: the count rises to 1 and editing ends.
        ASSERT_TRUE(driver->tap(locked->id())) << driver->lastResult().reason;
        EXPECT_EQ(backgroundTaps, 1) << "a text that takes no editing is background";
        EXPECT_EQ(View::currentFirstResponder(), nullptr);
        // Begins editing the target again so that the tap beside can end it.
        ASSERT_TRUE(driver->apply(touch).accepted) << driver->lastResult().reason;
        Event beside = Event::of("tap", form->view()->id());
        beside.x = 300;
        beside.y = 600;
        ASSERT_TRUE(driver->apply(beside).accepted) << driver->lastResult().reason;
        EXPECT_EQ(backgroundTaps, 2);
        EXPECT_EQ(View::currentFirstResponder(), nullptr) << "a tap on the background ends editing";

        // Only the targeted input got text; the other two stay empty.
        const std::map<std::string, std::string> typed = {
            {"TextField", field->text()}, {"TextView", textView->text()}, {"SearchBar", searchBar->text()}};
        for (const auto& [name, text] : typed) {
            EXPECT_EQ(text, name == input ? "Upper body" : "") << name;
        }
        // Pops the form so that the next case pushes a fresh one onto the list.
        navigation->popViewController(false);
        RunLoop::main().runUntilIdle();
    }
}
