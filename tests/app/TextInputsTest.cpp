/*
 * Drives each listed text input of the program as the page would, on a phone and on a tablet, and
 * checks that the typed text is stored in the database and shown afterwards. A TextInputCase
 * bundles how its screen opens, how its input is found (by placeholder, or the alert's field), the
 * text for each reach, how the screen saves, an SQL read-back and a check of what shows. The
 * single test runs every case by focus and then by point, in list order, on one launched program,
 * so later cases use rows that earlier ones leave behind. Events go in as JSON, and answers come
 * back as JSON view trees walked by visitShown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/LaunchedApplication.h"
#include "core/KVDefaults.h"
#include "core/KVReview.h"
#include "platform/components/IntroView.h"
#include "platform/graphics/Device.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "settings/VXIntroPageView.h"
#include "settings/VXSetupWelcomeContoller.h"

namespace {

using nlohmann::json;

// How the page reaches a text input: its focus (the mouse's click, a finger's tap or the Tab key
// on the input's element) sends a tap naming the input; a touch on the view sends the point too.
enum class Reach { Focus, Point };

// The name also serves as the mark, so the two reaches type different text and, for the rename
// case, work on different seeded rows ("Old focus", "Old point").
const char* nameOf(Reach reach) {
    return reach == Reach::Focus ? "focus" : "point";
}

// Calls visit on every node of the tree that shows (not hidden, not faded out), with the table
// cell it lies in, if any.
void visitShown(const json& node, const std::function<void(const json& node, const json* cell)>& visit,
                const json* cell = nullptr) {
    // A hidden node or one with alpha exactly 0 prunes its whole subtree; any alpha above 0 counts
    // as shown.
    if (node.value("hidden", false) || node.value("alpha", 1.0) == 0) {
        return;
    }
    // The innermost TableViewCell wins: a cell nested in another becomes the context passed to its
    // own subtree.
    const json* inCell = node.value("type", "") == "TableViewCell" ? &node : cell;
    visit(node, inCell);
    // A node without children gets an empty array, which ends the recursion at leaves.
    for (const auto& child : node.value("children", json::array())) {
        visitShown(child, visit, inCell);
    }
}

// Declared ahead so that TextInputCase's functions can take the fixture, which is defined after
// it.
class TextInputsTest;

// One text input of the program: how its screen is opened, the placeholder that finds it, how the
// screen saves, and where the typed text is stored and shown afterwards. mark tells the runs apart.
struct TextInputCase {
    // A label for SCOPED_TRACE only.
    const char* input;
    std::function<void(TextInputsTest&, const std::string& mark)> open;
    // The placeholder that finds the input; none for the text field of the alert shown.
    const char* placeholder;
    // Numeric fields cannot take the mark as text, so they map "focus" and "point" to two
    // different numbers.
    std::function<std::string(const std::string& mark)> typed;
    std::function<void(TextInputsTest&)> save;
    // Reads the saved value back as text through SQL; the test compares it with what typed
    // returns.
    std::function<std::string(TextInputsTest&, const std::string& mark)> stored;
    // May navigate away, so the screen it leaves behind is where the next case starts.
    std::function<bool(TextInputsTest&, const std::string& mark)> shown;
};

// The program started as the host starts it, on a phone (false) or a tablet (true), the first
// start's wizard skipped; every event goes in as the page's JSON.
class TextInputsTest : public LaunchedApplication, public ::testing::WithParamInterface<bool> {
public:
    // Indices of tab bar items as tapTab takes them.
    static constexpr long kExercisesTab = 0;
    static constexpr long kWorkoutsTab = 1;
    static constexpr long kBodyTab = 3;
    // Segment indices of the exercise editor, for showExercisePart.
    static constexpr long kMusclePart = 1;
    static constexpr long kDescriptionPart = 2;

    void SetUp() override {
        LaunchedApplication::SetUp();
        // The device is set before launch(); TearDown puts the phone back for whatever runs next.
        platform::Device::setCurrent(GetParam() ? platform::Device::tablet() : platform::Device::phone());
        // The health permission sheet would cover the lists; health has its own tests.
        platform::HealthStore::setHealthDataAvailable(false);
        launch();
        // The first start's wizard finished from its last page, which takes a tablet's card and its
        // dimming away too.
        auto wizard = delegate_->setupWelcomeController;
        ASSERT_TRUE(wizard);
        // The finish page is taken as the first subview of the last subview of welcomeView's first
        // subview.
        wizard->finishViewDidSelectFinish(*std::static_pointer_cast<VXIntroPageView>(
            wizard->welcomeView->subviews().front()->subviews().back()->subviews().front()));
        // Advances the test clock and drains the loop so that whatever the wizard's finish
        // scheduled has run before any case starts.
        platform::Clock::advance(1);
        platform::RunLoop::main().runUntilIdle();
        // Weights in kilograms, the placeholder of set logging's weight field.
        KVDefaults::group().setString("UnitWeight", "Kg");
        // The store review's question would come between the saves; it has its own tests.
        KVReview::defaultReview().willBlockAlertMessages = true;
        // Saving keeps the blocked flag for the whole run.
        KVReview::defaultReview().save();
        // "Old focus" and "Old point" are the rename case's targets, one per reach; "Legs" is the
        // workout that the menu, targets and set logging cases open.
        for (const auto& [name, order] : {std::pair{"Old focus", "1"}, {"Old point", "2"}, {"Legs", "3"}}) {
            execute(
                std::string("INSERT INTO WORKOUT (workout_name, order_nr, workout_description) VALUES ('") +
                name + "', '" + order + "', '')");
        }
        // Bench Press as a non-separator row of Legs with a target of 3 sets of 10; the target
        // cases rewrite these columns, and set logging logs sets of this exercise.
        execute(
            "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, "
            "exercise_musclegroup, target_set_nr, target_reps_nr, exercise_id, workout_description) VALUES "
            "('Legs', 'Bench Press', '1', 'NO', 'Chest', '3', '10', 'id', '')");
    }
    void TearDown() override {
        LaunchedApplication::TearDown();
        platform::Device::setCurrent(platform::Device::phone());
    }

    // Only the accepted flag is returned; on failure, lastResult().reason holds why.
    bool send(const json& event) { return driver_->apply(platform::Event::fromJson(event)).accepted; }

    // The node of that view in the tree the last event answered.
    std::optional<json> nodeInAnswer(platform::ViewId id) const {
        // The last shown node with that id wins; a hidden node gives nullopt.
        std::optional<json> found;
        visitShown(driver_->lastResult().tree, [&](const json& node, const json*) {
            if (node.value("id", platform::ViewId{}) == id) {
                found = node;
            }
        });
        return found;
    }

    bool editsInAnswer(platform::ViewId id) const {
        const auto node = nodeInAnswer(id);
        // False also when the node is missing from the answer or hidden.
        return node && node->value("editing", false);
    }

    platform::ViewId inputShowing(const std::string& placeholder) {
        // On failure this records a non-fatal failure and returns 0, so the later steps fail
        // visibly instead of stopping the loop over cases.
        const auto id = driver_->idOfText(placeholder);
        EXPECT_TRUE(id) << "no input shows \"" << placeholder << "\"";
        return id.value_or(0);
    }

    // Reaches the input as the page does and types the text in place of its own, one keystroke at
    // a time as the page sends them: the tree answers each with the input editing, which keeps
    // the page's focus on it.
    void typeAfterReaching(platform::ViewId id, Reach reach, const std::string& text) {
        // A focus tap carries only the id; a point tap adds a point inside the input's frame.
        json tap = {{"type", "tap"}, {"id", id}};
        if (reach == Reach::Point) {
            tap["x"] = 6;
            tap["y"] = 10;
        }
        ASSERT_TRUE(send(tap)) << driver_->lastResult().reason;
        EXPECT_TRUE(editsInAnswer(id)) << "the tap begins editing";
        // Each event carries the whole prefix typed so far, e.g. "Push focus" goes as "P", "Pu",
        // and so on up to the full text. keystrokes_ never resets within the test, so every text
        // event's number is larger than any before it.
        for (std::size_t length = 1; length <= text.size(); ++length) {
            ASSERT_TRUE(send({{"type", "text"},
                              {"id", id},
                              {"typist", "page"},
                              {"keystroke", ++keystrokes_},
                              {"text", text.substr(0, length)}}))
                << driver_->lastResult().reason;
            ASSERT_TRUE(editsInAnswer(id)) << "still editing after \"" << text.substr(0, length) << "\"";
        }
        // After the last keystroke, the node's text must equal the whole text; a missing node
        // reads as an empty string.
        EXPECT_EQ(nodeInAnswer(id).value_or(json::object()).value("text", ""), text);
    }

    bool shows(const std::string& text) { return driver_->shows(text); }
    bool tapAlertAction(const std::string& title) { return driver_->alertActionTitled(title); }
    // Reads through the fixture's value(), which runs the query on the program's database.
    std::string stored(const std::string& sql) const { return value(sql); }

    void tapText(const std::string& text) {
        ASSERT_TRUE(driver_->tapText(text)) << driver_->lastResult().reason;
    }
    void tapTab(long index) { ASSERT_TRUE(driver_->tapTab(index)) << driver_->lastResult().reason; }

    // The cell of the row that shows the text.
    std::optional<json> rowShowing(const std::string& text) {
        // The cell of the last shown node with that text wins.
        std::optional<json> row;
        visitShown(driver_->tree(), [&](const json& node, const json* cell) {
            if (cell && node.value("text", "") == text) {
                row = *cell;
            }
        });
        EXPECT_TRUE(row) << "no row shows " << text;
        return row;
    }

    void tapRowShowing(const std::string& text) {
        const auto cell = rowShowing(text);
        // Taps the cell itself by its id, with no point.
        ASSERT_TRUE(cell && driver_->tap(cell->at("id").get<platform::ViewId>()))
            << driver_->lastResult().reason;
    }

    void tapDetailButtonOf(const std::string& text) {
        const auto cell = rowShowing(text);
        ASSERT_TRUE(cell && cell->contains("accessoryFrame")) << "no detail button beside " << text;
        const auto& frame = (*cell)["accessoryFrame"];
        // accessoryFrame is read as x, y, width, height, and its centre is tapped: a frame of
        // [300, 10, 20, 24] gives the point (310, 22).
        ASSERT_TRUE(send({{"type", "tap"},
                          {"id", (*cell)["id"]},
                          {"x", frame[0].get<double>() + frame[2].get<double>() / 2},
                          {"y", frame[1].get<double>() + frame[3].get<double>() / 2}}))
            << driver_->lastResult().reason;
    }

    // Types into the input showing the placeholder without a tap, as a step on the way.
    void typeName(const std::string& placeholder, const std::string& text) {
        // typeInto sets the text directly, with no tap and no keystrokes, unlike
        // typeAfterReaching.
        ASSERT_TRUE(driver_->typeInto(inputShowing(placeholder), text)) << driver_->lastResult().reason;
    }

    // The tab at its first screen.
    void showTab(long index) {
        tapTab(index);
        // back() is called until it reports nothing left to pop; the empty body is intended.
        while (driver_->back()) {
        }
    }

    void openNewWorkout() {
        showTab(kWorkoutsTab);
        tapText("+");
    }

    // The stored workout's editor by its row's detail button, with Edit tapped.
    void openStoredWorkout(const std::string& name) {
        showTab(kWorkoutsTab);
        tapDetailButtonOf(name);
        tapText("Edit");
    }

    bool showsInEditor(const std::string& workout, const std::string& text) {
        showTab(kWorkoutsTab);
        tapDetailButtonOf(workout);
        return showsAndLeaves(text);
    }

    // An item of the workout Legs' menu.
    void openWorkoutMenuItem(const std::string& item) {
        showTab(kWorkoutsTab);
        tapRowShowing("Legs");
        // The menu button is found by its accessibility identifier, not by a title.
        ASSERT_TRUE(driver_->tap(identified("workoutMenu"))) << driver_->lastResult().reason;
        tapText(item);
    }

    // The target editor of the workout's bench press, the other of its two fields typed.
    void openTargets(const std::string& otherField, const std::string& otherValue) {
        openWorkoutMenuItem("Target sets and reps");
        tapRowShowing("Bench Press");
        typeName(otherField, otherValue);
    }

    // Set logging of the workout Legs, begun by its Start the first time and kept open for the
    // next set; the fields before the one tried typed.
    void openSetLogging(const std::vector<std::pair<std::string, std::string>>& typedBefore) {
        // If the log button still shows, set logging is open from an earlier case, so Start is
        // tapped only the first time.
        if (!findIdentified("addLogButton")) {
            showTab(kWorkoutsTab);
            tapRowShowing("Legs");
            // shownButton skips the faded timer Start, which a plain text tap could hit instead.
            const auto start = shownButton("Start");
            ASSERT_TRUE(start && driver_->tap(*start)) << driver_->lastResult().reason;
        }
        // Fills the other fields of the set so that logging it can succeed.
        for (const auto& [placeholder, text] : typedBefore) {
            typeName(placeholder, text);
        }
    }

    // The button with that title that shows (the workout timer view's Start lies faded out under
    // the workout's own).
    std::optional<platform::ViewId> shownButton(const std::string& title) {
        // The last shown match wins.
        std::optional<platform::ViewId> found;
        visitShown(driver_->tree(), [&](const json& node, const json*) {
            if (node.value("type", "") == "Button" && node.value("title", "") == title) {
                found = node["id"].get<platform::ViewId>();
            }
        });
        return found;
    }

    // The set logged first, in its editor from the list's Edit.
    void openFirstSetEditor() {
        openSetLogging({});
        tapText("Edit");

        std::optional<platform::ViewId> first;
        visitShown(driver_->tree(), [&](const json& node, const json*) {
            // The row whose text starts with "#1: " is taken as the first logged set, which
            // firstLogColumn reads as the lowest rowid.
            if (node.value("text", "").starts_with("#1: ")) {
                first = node["id"].get<platform::ViewId>();
            }
        });
        ASSERT_TRUE(first && driver_->tap(*first)) << driver_->lastResult().reason;
    }

    // The field of the alert shown.
    platform::ViewId alertField() {
        // Only the last Alert found is searched, and in it the last shown TextField wins; with
        // none, the result is 0 after a non-fatal failure.
        const auto alerts = driver_->findType("Alert");
        std::optional<platform::ViewId> field;
        if (!alerts.empty()) {
            visitShown(alerts.back(), [&](const json& node, const json*) {
                if (node.value("type", "") == "TextField") {
                    field = node["id"].get<platform::ViewId>();
                }
            });
        }
        EXPECT_TRUE(field) << "no alert with a field is shown";
        return field.value_or(0);
    }

    void logSet() { ASSERT_TRUE(driver_->tap(identified("addLogButton"))) << driver_->lastResult().reason; }

    // Whether a text on the screen holds the part.
    bool showsTextWith(const std::string& part) {
        // A substring match, so "5 x 12" is found inside a longer row text.
        const auto texts = driver_->texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }

    // A new exercise from the chest exercises' list.
    void openNewExercise() {
        showTab(kExercisesTab);
        tapText("Chest");
        tapText("Edit");
        tapText("+");
    }

    // The part of the exercise editor with that index, where a phone shows one part at a time.
    void showExercisePart(long index) {
        const auto segments = driver_->findType("SegmentedControl");
        // Without a segmented control this does nothing; with several, the last one found is
        // switched.
        if (!segments.empty()) {
            ASSERT_TRUE(send({{"type", "segment"}, {"id", segments.back()["id"]}, {"index", index}}))
                << driver_->lastResult().reason;
        }
    }

    // The exercise saved in the first muscle group of the picker.
    void saveExercise() {
        showExercisePart(kMusclePart);
        // The muscle group field opens a picker; row 0 is chosen and Done closes it before Save.
        ASSERT_TRUE(driver_->tap(inputShowing("Choose a muscle group"))) << driver_->lastResult().reason;
        const auto pickers = driver_->findType("PickerView");
        ASSERT_FALSE(pickers.empty());
        ASSERT_TRUE(send({{"type", "pickerRow"}, {"id", pickers.back()["id"]}, {"row", 0}}))
            << driver_->lastResult().reason;
        tapText("Done");
        tapText("Save");
    }

    bool showsInDetail(const std::string& exercise, const std::string& text) {
        showTab(kExercisesTab);
        // The exercise is looked for under Abdominals, the list where the cases expect an exercise
        // saved with picker row 0.
        tapText("Abdominals");
        tapText(exercise);
        return showsAndLeaves(text);
    }

    bool showsAndLeaves(const std::string& text) {
        // The check runs before leaving; showing the Workouts root afterwards gives the next case
        // a known start.
        const bool shown = shows(text);
        showTab(kWorkoutsTab);
        return shown;
    }

    std::optional<platform::ViewId> findIdentified(const std::string& identifier) {
        std::optional<platform::ViewId> found;
        visitShown(driver_->tree(), [&](const json& node, const json*) {
            if (node.value("accessibilityIdentifier", "") == identifier) {
                found = node["id"].get<platform::ViewId>();
            }
        });
        return found;
    }

    platform::ViewId identified(const std::string& identifier) {
        const auto found = findIdentified(identifier);
        EXPECT_TRUE(found) << "nothing is identified as " << identifier;
        // Returns 0 after a non-fatal failure when nothing matches.
        return found.value_or(0);
    }

private:
    // Numbers the page's keystrokes across the whole test.
    long keystrokes_ = 0;
};

// Selects one column of the workout rows with that name; stored() reads the result as text.
std::string workoutColumn(const std::string& column, const std::string& name) {
    return "SELECT " + column + " FROM WORKOUT WHERE workout_name = '" + name + "'";
}

std::string benchPressColumn(const std::string& column) {
    return "SELECT " + column +
           " FROM WORKOUT WHERE workout_name = 'Legs' AND workout_exercise_name = 'Bench Press'";
}

// The oldest log row, which the editor cases change.
std::string firstLogColumn(const std::string& column) {
    return "SELECT " + column + " FROM LOG ORDER BY rowid LIMIT 1";
}

// The newest log row, which is the set just logged.
std::string lastLogColumn(const std::string& column) {
    return "SELECT " + column + " FROM LOG ORDER BY rowid DESC LIMIT 1";
}

std::vector<TextInputCase> textInputs() {
    // Most screens save with their Save button; the others supply their own save.
    const auto save = [](TextInputsTest& test) { test.tapText("Save"); };
    return {
        {"the new workout's name", [](TextInputsTest& test, const std::string&) { test.openNewWorkout(); },
         "enter workout name", [](const std::string& mark) { return "Push " + mark; }, save,
         [](TextInputsTest& test, const std::string& mark) {
             return test.stored(workoutColumn("workout_name", "Push " + mark));
         },
         [](TextInputsTest& test, const std::string& mark) { return test.shows("Push " + mark); }},
        {"the new workout's description",
         [](TextInputsTest& test, const std::string& mark) {
             test.openNewWorkout();
             // The name is typed first so the description's row can be found by "Plan mark"
             // afterwards.
             test.typeName("enter workout name", "Plan " + mark);
         },
         "Add description here…", [](const std::string& mark) { return "Heavy presses by " + mark; }, save,
         [](TextInputsTest& test, const std::string& mark) {
             return test.stored(workoutColumn("workout_description", "Plan " + mark));
         },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsInEditor("Plan " + mark, "Heavy presses by " + mark);
         }},
        {"a stored workout's name after Edit",
         [](TextInputsTest& test, const std::string& mark) { test.openStoredWorkout("Old " + mark); },
         "enter workout name", [](const std::string& mark) { return "Renamed " + mark; }, save,
         [](TextInputsTest& test, const std::string& mark) {
             return test.stored(workoutColumn("workout_name", "Renamed " + mark));
         },
         [](TextInputsTest& test, const std::string& mark) {
             return test.shows("Renamed " + mark) && !test.shows("Old " + mark);
         }},
        {"a stored workout's description after Edit",
         [](TextInputsTest& test, const std::string& mark) { test.openStoredWorkout("Renamed " + mark); },
         "Add description here…", [](const std::string& mark) { return "Rows by " + mark; }, save,
         [](TextInputsTest& test, const std::string& mark) {
             return test.stored(workoutColumn("workout_description", "Renamed " + mark));
         },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsInEditor("Renamed " + mark, "Rows by " + mark);
         }},
        {"a workout's header",
         [](TextInputsTest& test, const std::string&) { test.openWorkoutMenuItem("Add new header"); },
         "enter header name", [](const std::string& mark) { return "Warm-up " + mark; }, save,
         [](TextInputsTest& test, const std::string& mark) {
             // Matches only a separator row of Legs whose name is the typed header.
             return test.stored(
                 "SELECT workout_exercise_name FROM WORKOUT WHERE workout_name = 'Legs' AND "
                 "is_separator = 'YES' AND workout_exercise_name = 'Warm-up " +
                 mark + "'");
         },
         [](TextInputsTest& test, const std::string& mark) {
             // The workout's list stays in its editing mode after a header is added.
             test.tapText("Done");
             return test.showsAndLeaves("Warm-up " + mark);
         }},
        {"the new exercise's name", [](TextInputsTest& test, const std::string&) { test.openNewExercise(); },
         "Enter Exercise Name", [](const std::string& mark) { return "Abbey Press " + mark; },
         [](TextInputsTest& test) { test.saveExercise(); },
         [](TextInputsTest& test, const std::string& mark) {
             return test.stored("SELECT name FROM EXERCISE WHERE name = 'Abbey Press " + mark + "'");
         },
         [](TextInputsTest& test, const std::string& mark) {
             // Looks under Abdominals, the list the exercise was saved into through picker row 0.
             test.showTab(TextInputsTest::kExercisesTab);
             test.tapText("Abdominals");
             return test.showsAndLeaves("Abbey Press " + mark);
         }},
        {"the new exercise's description",
         [](TextInputsTest& test, const std::string& mark) {
             test.openNewExercise();
             test.typeName("Enter Exercise Name", "Abbey Curl " + mark);
             // On a phone the description lies on another part of the editor, so the name is typed
             // first and then that part is shown.
             test.showExercisePart(TextInputsTest::kDescriptionPart);
         },
         "Add description here…", [](const std::string& mark) { return "Slowly by " + mark; },
         [](TextInputsTest& test) { test.saveExercise(); },
         [](TextInputsTest& test, const std::string& mark) {
             return test.stored("SELECT description FROM EXERCISE WHERE name = 'Abbey Curl " + mark + "'");
         },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsInDetail("Abbey Curl " + mark, "Slowly by " + mark);
         }},
        {"the name in Body Stats",
         [](TextInputsTest& test, const std::string&) {
             // The list shows the name entered last by its time: the next comes a minute later.
             platform::Clock::advance(60);
             // Body Stats opens an alert for the name; its field is found through alertField
             // because there is no placeholder.
             test.showTab(TextInputsTest::kBodyTab);
             test.tapRowShowing("Name");
         },
         nullptr, [](const std::string& mark) { return "Joe by " + mark; },
         [](TextInputsTest& test) { ASSERT_TRUE(test.tapAlertAction("OK")); },
         [](TextInputsTest& test, const std::string&) {
             // The newest TRACKER row that has this column set.
             return test.stored("SELECT lbm FROM TRACKER WHERE lbm IS NOT NULL ORDER BY rowid DESC LIMIT 1");
         },
         [](TextInputsTest& test, const std::string& mark) { return test.shows("Joe by " + mark); }},
        {"a target's sets",
         [](TextInputsTest& test, const std::string&) { test.openTargets("Repetitions", "12"); }, "Sets",
         [](const std::string& mark) { return mark == "focus" ? "5" : "6"; }, save,
         [](TextInputsTest& test, const std::string&) {
             return test.stored(benchPressColumn("target_set_nr"));
         },
         [](TextInputsTest& test, const std::string& mark) {
             // The row is read as "sets x repetitions", e.g. "5 x 12"; Done then closes the target
             // editor.
             const bool shown = test.showsTextWith((mark == "focus" ? "5" : "6") + std::string(" x 12"));
             test.tapText("Done");
             return shown;
         }},
        {"a target's repetitions",
         [](TextInputsTest& test, const std::string&) { test.openTargets("Sets", "4"); }, "Repetitions",
         [](const std::string& mark) { return mark == "focus" ? "15" : "20"; }, save,
         [](TextInputsTest& test, const std::string&) {
             return test.stored(benchPressColumn("target_reps_nr"));
         },
         [](TextInputsTest& test, const std::string& mark) {
             const bool shown = test.showsTextWith("4 x " + std::string(mark == "focus" ? "15" : "20"));
             test.tapText("Done");
             return shown;
         }},
        {"a logged set's weight",
         [](TextInputsTest& test, const std::string&) {
             // Repetitions are typed first, so logging this set stores the weight tried here.
             test.openSetLogging({{"reps.", "10"}});
         },
         "Kg", [](const std::string& mark) { return mark == "focus" ? "80" : "85"; },
         [](TextInputsTest& test) { test.logSet(); },
         [](TextInputsTest& test, const std::string&) { return test.stored(lastLogColumn("weight")); },
         [](TextInputsTest& test, const std::string& mark) {
             // The logged row shows "weight Kg x reps", e.g. "80 Kg x 10".
             return test.showsTextWith((mark == "focus" ? "80" : "85") + std::string(" Kg x 10"));
         }},
        {"a logged set's repetitions",
         [](TextInputsTest& test, const std::string&) {
             // Weight is typed first; set logging stays open from the weight case.
             test.openSetLogging({{"Kg", "60"}});
         },
         "reps.", [](const std::string& mark) { return mark == "focus" ? "8" : "9"; },
         [](TextInputsTest& test) { test.logSet(); },
         [](TextInputsTest& test, const std::string&) { return test.stored(lastLogColumn("reps")); },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsTextWith("60 Kg x " + std::string(mark == "focus" ? "8" : "9"));
         }},
        {"a logged set's notes",
         [](TextInputsTest& test, const std::string&) {
             test.openSetLogging({{"Kg", "70"}, {"reps.", "6"}});
         },
         "your notes…", [](const std::string& mark) { return "Slow descent by " + mark; },
         [](TextInputsTest& test) { test.logSet(); },
         [](TextInputsTest& test, const std::string&) { return test.stored(lastLogColumn("notes")); },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsTextWith("Slow descent by " + mark);
         }},
        {"a logged set's weight in its editor",
         [](TextInputsTest& test, const std::string&) { test.openFirstSetEditor(); }, "Kg",
         [](const std::string& mark) { return mark == "focus" ? "90" : "95"; }, save,
         [](TextInputsTest& test, const std::string&) { return test.stored(firstLogColumn("weight")); },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsTextWith("#1: " + std::string(mark == "focus" ? "90" : "95") + " Kg");
         }},
        {"a logged set's repetitions in its editor",
         [](TextInputsTest& test, const std::string&) { test.openFirstSetEditor(); }, "reps.",
         [](const std::string& mark) { return mark == "focus" ? "11" : "12"; }, save,
         [](TextInputsTest& test, const std::string&) { return test.stored(firstLogColumn("reps")); },
         [](TextInputsTest& test, const std::string& mark) {
             // Matches the row's repetitions part, e.g. " x 11 reps.".
             return test.showsTextWith(" x " + std::string(mark == "focus" ? "11" : "12") + " reps.");
         }},
        {"a logged set's notes in its editor",
         [](TextInputsTest& test, const std::string&) { test.openFirstSetEditor(); }, "your notes…",
         [](const std::string& mark) { return "Paused reps by " + mark; }, save,
         [](TextInputsTest& test, const std::string&) { return test.stored(firstLogColumn("notes")); },
         [](TextInputsTest& test, const std::string& mark) {
             return test.showsTextWith("Paused reps by " + mark);
         }},
    };
}

TEST_P(TextInputsTest, EveryTextInputTakesWhatIsTypedAfterATapAndStoresIt) {
    // Cases run in list order, each by focus and then by point; several rely on the rows and open
    // screens that earlier cases leave.
    for (const auto& input : textInputs()) {
        for (const Reach reach : {Reach::Focus, Reach::Point}) {
            const std::string mark = nameOf(reach);
            SCOPED_TRACE(std::string(input.input) + ", reached by " + mark);
            input.open(*this, mark);
            // Cases without a placeholder type into the field of the alert shown.
            const auto id = input.placeholder ? inputShowing(input.placeholder) : alertField();
            typeAfterReaching(id, reach, input.typed(mark));
            input.save(*this);
            // The stored text must match exactly what was typed.
            EXPECT_EQ(input.stored(*this, mark), input.typed(mark));
            EXPECT_TRUE(input.shown(*this, mark));
        }
    }
}

// false runs as Phone and true as Tablet, and those names suffix the test names.
INSTANTIATE_TEST_SUITE_P(Devices, TextInputsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tablet" : "Phone"; });

}  // namespace
