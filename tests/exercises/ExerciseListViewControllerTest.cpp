/*
 * Exercises the exercise list screen: which rows each edition and muscle group shows, the sections
 * under Arms, searching, and deletion. Deletion is checked for the statements handed to the watch,
 * refused or stale deletes, and picture files. The tests also cover the icon cache that decodes
 * stored pictures, peeks and firm presses, graph presentation, theme changes and rereads on
 * return. Lists come from showList or showStack, and rows are deleted by sending a "delete" event
 * through the driver, as a swipe would. The search's results table is reached through the list's
 * searchDisplayController.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "CatalogueScreenTest.h"
#include "body/GraphController.h"
#include "core/CustomTextField.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "core/WriteFailure.h"
#include "exercises/ExerciseAddViewController.h"
#include "exercises/ExerciseDetailViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PatternView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/SnapshotFormat.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

namespace fs = std::filesystem;

// Returns a 4 by 4 one-colour PNG as base64, in the form the icon column stores. The middle pixel
// then names the colour.
std::string pngIcon(platform::Color color) {
    return platform::Base64::encode(platform::Image::filled(color, platform::Size{4, 4}).pngData());
}

class ExerciseListTest : public CatalogueScreenTest {
protected:
    // The search display controller owns a separate results table. These tests read and delete
    // rows there as well as in the list's own table.
    std::shared_ptr<platform::TableView> results(const ExerciseListViewController& list) {
        return list.searchDisplayController->searchResultsTableView();
    }
    void search(const ExerciseListViewController& list, const std::string& text) {
        ASSERT_TRUE(driver_->typeInto(list.mySearchBar->id(), text)) << driver_->lastResult().reason;
    }
    // Sends a delete event for one row and reports whether the driver accepted it. The result says
    // nothing about whether the database changed.
    bool deleteRow(const platform::TableView& table, long section, long row) {
        auto event = platform::Event::of("delete", table.id());
        event.section = section;
        event.row = row;
        return driver_->apply(event).accepted;
    }
    // Returns the icon of a cell in section 0, or nothing when the row has no cell loaded.
    std::optional<platform::Image> iconOfRow(ExerciseListViewController& list, long row) {
        auto cell = list.tableView()->cellForRowAtIndexPath(platform::IndexPath{0, row});
        return cell ? cell->imageView()->image() : std::nullopt;
    }
};

// The ids sit on each side of two hidden ranges. Ninfa editions drop 90008, 90079, 200001 and
// 200163 but keep their neighbours 90007, 90080, 200000 and 200164, as well as the non-numeric
// "id". Names sort as text, so "Move 200000" comes before "Move 90007".
TEST_F(ExerciseListTest, NinfaEditionsHideTheBuiltInRangesInTheListAndTheSearch) {
    const std::vector<std::string> ids = {"90007",  "90008",  "90079",  "90080", "200000",
                                          "200001", "200163", "200164", "id"};
    for (const auto& id : ids) {
        insertExercise("Move " + id, "Chest", "PMMMMM", id);
    }
    const std::vector<std::string> all = {"Move 200000", "Move 200001", "Move 200163",
                                          "Move 200164", "Move 90007",  "Move 90008",
                                          "Move 90079",  "Move 90080",  "Move id"};
    const std::vector<std::string> ninfa = {"Move 200000", "Move 200164", "Move 90007", "Move 90080",
                                            "Move id"};
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {KVConstants::kVeldeBundleID, all},
        {KVConstants::kTorsaBundleID, all},
        {KVConstants::kNinfaVeldeBundleID, ninfa},
        {KVConstants::kNinfaOstraBundleID, ninfa},
    };
    for (const auto& [edition, shown] : cases) {
        useEdition(edition);
        auto list = showList("All", 0);
        EXPECT_EQ(namesIn(*list->tableView()), shown) << edition;
        ASSERT_TRUE(list->exerciseListArray);
        // exerciseListArray still holds all nine rows in every edition; only the shown rows are
        // filtered.
        EXPECT_EQ(list->exerciseListArray->size(), ids.size()) << edition;
        // The mixed case shows that the search ignores letter case.
        search(*list, "mOVE");
        EXPECT_EQ(namesIn(*results(*list)), shown) << edition;
    }
}

// "All" gathers every muscle group into one section, sorted without regard to case. A group list
// shows only its own rows.
TEST_F(ExerciseListTest, AllListsEveryGroupInOneSectionIgnoringLetterCase) {
    insertExercise("cable Fly", "Chest");
    insertExercise("Squat", "Legs");
    insertExercise("arnold Press", "Shoulders");
    insertExercise("Bench", "Chest");
    auto list = showList("All", 0);
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("arnold Press", "Bench", "cable Fly", "Squat"));

    auto chest = showList("Chest", 0);
    EXPECT_THAT(namesIn(*chest->tableView()), ElementsAre("Bench", "cable Fly"));
}

// Biceps Brachii goes under Biceps and Triceps Brachii under Triceps. Every other primary muscle,
// including an unknown one, goes under Forearms. The Chest row stays out.
TEST_F(ExerciseListTest, ArmsSplitsIntoBicepsTricepsAndForearmsOutsideTorsa) {
    insertExercise("Curl", "Arms", "Biceps Brachii");
    insertExercise("Pushdown", "Arms", "Triceps Brachii");
    insertExercise("Hammer", "Arms", "Brachioradialis");
    insertExercise("Wrist Roll", "Arms", "Flexor Carpi Ulnaris");
    insertExercise("Mystery", "Arms", "PMMMMM");
    insertExercise("Press", "Chest", "Pectoralis Major");
    auto list = showList("Arms", 0);
    auto& table = *list->tableView();
    ASSERT_EQ(table.numberOfSections(), 3);
    EXPECT_THAT(namesIn(table, 0), ElementsAre("Curl"));
    EXPECT_THAT(namesIn(table, 1), ElementsAre("Pushdown"));
    EXPECT_THAT(namesIn(table, 2), ElementsAre("Hammer", "Mystery", "Wrist Roll"));
    std::vector<std::string> headers;
    for (long section = 0; section < 3; ++section) {
        EXPECT_EQ(list->heightForHeaderInSection(table, section), 25.0);
        auto header =
            std::dynamic_pointer_cast<platform::Label>(list->viewForHeaderInSection(table, section));
        ASSERT_TRUE(header);
        headers.push_back(header->text());
    }
    EXPECT_THAT(headers, ElementsAre("Biceps", "Triceps", "Forearms"));

    // The search for "u" matches Curl and Pushdown. Results form one section with no header: its
    // height is 0 and it has no view.
    search(*list, "u");
    auto& found = *results(*list);
    EXPECT_EQ(found.numberOfSections(), 1);
    EXPECT_THAT(namesIn(found), ElementsAre("Curl", "Pushdown"));
    EXPECT_EQ(list->heightForHeaderInSection(found, 0), 0.0);
    EXPECT_FALSE(list->viewForHeaderInSection(found, 0));
}

// Torsa keeps Arms as one section but still reserves a 25-point header, which is empty.
TEST_F(ExerciseListTest, ArmsInTorsaIsOneSectionUnderAnEmptyHeader) {
    useEdition(KVConstants::kTorsaBundleID);
    insertExercise("Curl", "Arms", "Biceps Brachii");
    insertExercise("Dips", "Arms", "Triceps Brachii");
    auto list = showList("Arms", 0);
    auto& table = *list->tableView();
    ASSERT_EQ(table.numberOfSections(), 1);
    EXPECT_THAT(namesIn(table), ElementsAre("Curl", "Dips"));
    EXPECT_EQ(list->heightForHeaderInSection(table, 0), 25.0);
    auto header = std::dynamic_pointer_cast<platform::Label>(list->viewForHeaderInSection(table, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "");
}

// The apostrophe in the name is doubled in both statements handed to the watch. The workout
// statement spares separator rows. The first statement carries an empty notification name and the
// second carries the workout change. The LOG row is kept, and the exercise's picture in documents
// is removed.
TEST_F(ExerciseListTest, DeleteTellsTheWatchBothStatementsOnceTheyRan) {
    insertExercise("Farmer's Walk", "Legs");
    insertExercise("Lunge", "Legs");
    execute(
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator) VALUES "
        "('Day', 'Farmer''s Walk', '1', 'NO'), ('Day', 'Lunge', '2', 'NO'), ('Other', 'Farmer''s Walk', '0', "
        "'NO')");
    execute(
        "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps) VALUES ('Farmer''s Walk', "
        "'Day', "
        "'1', '20', '10')");
    const fs::path picture = platform::FileLocations::documents() / "Farmer's Walk.png";
    writeFile(picture, "png");
    auto list = std::make_shared<ExerciseListViewController>();
    list->setMuscleGroup("Legs");
    showStack({list}, 0);

    ASSERT_TRUE(deleteRow(*list->tableView(), 0, 0)) << driver_->lastResult().reason;

    const std::string deleteExercise = "DELETE FROM exercise where name = 'Farmer''s Walk'";
    const std::string deleteRows =
        "DELETE FROM WORKOUT where workout_exercise_name = 'Farmer''s Walk' AND is_separator IS NOT 'YES'";
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(deleteExercise, deleteRows));
    EXPECT_THAT(notificationsHandedToWatch(), ElementsAre("", "iOSworkoutExercisesChanges"));

    EXPECT_THAT(rows("SELECT name FROM EXERCISE"), ElementsAre("Lunge"));
    EXPECT_THAT(rows("SELECT workout_exercise_name FROM WORKOUT"), ElementsAre("Lunge"));
    EXPECT_EQ(value("SELECT count(*) FROM LOG"), "1");
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Lunge"));
    EXPECT_EQ(statusMessage(), "If you added this exercise to a workout it was also removed there!");
}

TEST_F(ExerciseListTest, ARefusedDeleteKeepsTheRowAndTellsNoOne) {
    insertExercise("Lunge", "Legs");
    execute("INSERT INTO WORKOUT (workout_name, workout_exercise_name) VALUES ('Day', 'Lunge')");
    // The trigger refuses every delete from WORKOUT. The exercise row still survives, so the
    // exercise delete and the workout delete succeed or fail together, and nothing is handed to
    // the watch.
    execute("CREATE TRIGGER keep BEFORE DELETE ON WORKOUT BEGIN SELECT RAISE(ABORT, 'in use'); END");
    auto list = std::make_shared<ExerciseListViewController>();
    list->setMuscleGroup("Legs");
    showStack({list}, 0);

    deleteRow(*list->tableView(), 0, 0);

    EXPECT_THAT(rows("SELECT name FROM EXERCISE"), ElementsAre("Lunge"));
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre());
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Lunge"));
    EXPECT_EQ(statusMessage(), "The exercise could not be deleted. Please try again.");
}

// The exercise was renamed on another tab (or by the watch) after the list read it, or deleted:
// the delete removes nothing under the old name, claims no removal, and the list shows the
// exercises as they now stand.
TEST_F(ExerciseListTest, ADeleteOfAnExerciseChangedMeanwhileRemovesNothingAndShowsTheList) {
    // Row 0 is Lunge. After the change its name no longer belongs to a stored row. The "Walking
    // Lunge" workout row must survive both cases. The list is read again, so its count matches
    // what is stored.
    struct Case {
        const char* name;
        const char* change;
        std::vector<std::string> stored;
    };
    for (const Case& test : {Case{"renamed",
                                  "UPDATE EXERCISE SET name = 'Walking Lunge' WHERE name = 'Lunge'",
                                  {"Squat", "Walking Lunge"}},
                             Case{"deleted", "DELETE FROM EXERCISE WHERE name = 'Lunge'", {"Squat"}}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM EXERCISE");
        execute("DELETE FROM WORKOUT");
        insertExercise("Lunge", "Legs");
        insertExercise("Squat", "Legs");
        execute("INSERT INTO WORKOUT (workout_name, workout_exercise_name) VALUES ('Day', 'Walking Lunge')");
        auto list = std::make_shared<ExerciseListViewController>();
        list->setMuscleGroup("Legs");
        showStack({list}, 0);
        ASSERT_THAT(namesIn(*list->tableView()), ElementsAre("Lunge", "Squat"));
        execute(test.change);

        deleteRow(*list->tableView(), 0, 0);

        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows("SELECT name FROM EXERCISE ORDER BY name"), test.stored);
        EXPECT_THAT(rows("SELECT workout_exercise_name FROM WORKOUT"), ElementsAre("Walking Lunge"));
        EXPECT_THAT(statementsHandedToWatch(), ElementsAre());
        EXPECT_EQ(namesIn(*list->tableView()).size(), test.stored.size());
        waitOutStatusMessages();
    }
}

// The list read A and B; on another tab A is renamed "Zed Press", then B takes A's name. A delete
// of A from the stale list removes nothing of B, which now holds the name: not its row (built-in
// exercises differ by their ids, two a person made, both with the id "id", by the values the list
// read), nor its workout rows.
TEST_F(ExerciseListTest, ADeleteFromAStaleListLeavesTheExerciseThatTookTheName) {
    // After the swap, B holds the name the stale row 1 shows. Built-in rows differ by id. The
    // person's rows share the id "id" and differ only by their primary muscle. Every column of
    // both rows is compared before and after, so nothing of B may change.
    struct Case {
        const char* name;
        const char* idOfA;
        const char* idOfB;
        const char* primaryOfB;
    };
    for (const Case& test : {Case{"built-in", "1000106", "100026", "Pectoralis Major"},
                             Case{"made by the person", "id", "id", "Pectoralis Minor"}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM EXERCISE");
        execute("DELETE FROM WORKOUT");
        insertExercise("Machine Chest Press", "Chest", "Pectoralis Major", test.idOfA);
        insertExercise("Butterfly", "Chest", test.primaryOfB, test.idOfB);
        execute(
            "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator) VALUES "
            "('Push', 'Butterfly', '1', 'NO')");
        auto list = showList("Chest", 0);
        ASSERT_THAT(namesIn(*list->tableView()), ElementsAre("Butterfly", "Machine Chest Press"));
        execute("UPDATE EXERCISE SET name = 'Zed Press' WHERE name = 'Machine Chest Press'");
        execute("UPDATE EXERCISE SET name = 'Machine Chest Press' WHERE name = 'Butterfly'");
        // The workout row follows B's rename, so it now carries the name that the stale delete
        // targets.
        execute("UPDATE WORKOUT SET workout_exercise_name = 'Machine Chest Press'");
        const auto stored = rows("SELECT * FROM EXERCISE ORDER BY name");

        ASSERT_TRUE(deleteRow(*list->tableView(), 0, 1)) << driver_->lastResult().reason;

        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows("SELECT * FROM EXERCISE ORDER BY name"), stored);
        EXPECT_THAT(rows("SELECT workout_exercise_name FROM WORKOUT"), ElementsAre("Machine Chest Press"));
        EXPECT_THAT(statementsHandedToWatch(), ElementsAre());
        EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Machine Chest Press", "Zed Press"));
        waitOutStatusMessages();
    }
}

// A workout's header is the person's text: deleting the exercise of the same name removes the
// exercise's rows only, on the phone and in the statements the watch runs on its copy.
TEST_F(ExerciseListTest, DeletingAnExerciseLeavesAHeaderOfItsName) {
    // The header "Assisted Dip" is a separator (YES) and survives. The row marked NO and the row
    // with a NULL separator flag are both removed. The watch's copy is taken before the delete,
    // and after it replays the handed statements its rows must equal the phone's.
    insertExercise("Assisted Dip", "Chest", "Pectoralis Major", "100");
    execute(
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, exercise_id) "
        "VALUES "
        "('Push', 'Assisted Dip', '1', 'YES', NULL), ('Push', 'Assisted Dip', '2', 'NO', '100'), "
        "('Push', 'Day 1', '3', 'YES', NULL), ('Pull', 'Assisted Dip', '1', NULL, '100')");
    const auto watchCopy = copyForTheWatch();
    auto list = showList("Chest", 0);

    ASSERT_TRUE(deleteRow(*list->tableView(), 0, 0)) << driver_->lastResult().reason;

    const std::string workoutRows =
        "SELECT group_concat(workout_name || '|' || workout_exercise_name || '|' || ifnull(is_separator, "
        "''), "
        "',') FROM WORKOUT ORDER BY workout_id";
    EXPECT_EQ(value(workoutRows), "Push|Assisted Dip|YES,Push|Day 1|YES");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0");
    ASSERT_TRUE(runHandedStatementsOn(watchCopy));
    EXPECT_EQ(valueIn(watchCopy, workoutRows), value(workoutRows));
    EXPECT_EQ(valueIn(watchCopy, "SELECT count(*) FROM EXERCISE"), "0");
}

// The names try to reach outside documents ("../Escape"), into a subfolder ("Sub/Inner"), or to
// form "...png" from "..". The row is deleted, but none of these files is touched.
TEST_F(ExerciseListTest, DeleteRemovesOnlyAPlainPictureFileInsideDocuments) {
    const fs::path documents = platform::FileLocations::documents();
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"../Escape", documents.parent_path() / "Escape.png"},
        {"Sub/Inner", documents / "Sub" / "Inner.png"},
        {"..", documents / "...png"},
    };
    for (const auto& [name, file] : cases) {
        insertExercise(name, "Back");
        writeFile(file, "png");
        auto list = showList("Back", 0);
        ASSERT_TRUE(deleteRow(*list->tableView(), 0, 0)) << name;
        EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0") << name;
        EXPECT_TRUE(fs::exists(file)) << name;
    }
}

// Deleting a search result removes the row from the results, from the list and from the table at
// once. "No Results" appears only after the last match is gone.
TEST_F(ExerciseListTest, DeletingFromTheSearchResultsRemovesTheRowEverywhereAtOnce) {
    insertExercise("Bench Press", "Chest");
    insertExercise("Incline Press", "Chest");
    insertExercise("Fly", "Chest");
    auto list = showList("Chest", 0);
    search(*list, "press");
    ASSERT_THAT(namesIn(*results(*list)), ElementsAre("Bench Press", "Incline Press"));

    ASSERT_TRUE(deleteRow(*results(*list), 0, 0)) << driver_->lastResult().reason;
    EXPECT_THAT(namesIn(*results(*list)), ElementsAre("Incline Press"));
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Fly", "Incline Press"));
    EXPECT_THAT(rows("SELECT name FROM EXERCISE ORDER BY name"), ElementsAre("Fly", "Incline Press"));
    ASSERT_FALSE(driver_->shows(platform::LocalizedUI("No Results", "No Results")));

    ASSERT_TRUE(deleteRow(*results(*list), 0, 0)) << driver_->lastResult().reason;
    EXPECT_TRUE(namesIn(*results(*list)).empty());
    EXPECT_TRUE(driver_->shows(platform::LocalizedUI("No Results", "No Results")))
        << "the last match deleted leaves the search without results";
}

// A delete at the far end of a long search keeps the results' last rows in view, in the list and in
// its results.
TEST_F(ExerciseListTest, ADeleteAtTheEndOfALongScrollKeepsTheLastRowsInView) {
    // 30 rows, Press 10 to Press 39 with ids 110 to 139, fill more than a screen. After scrolling
    // to the end and deleting the last row, the visible bounds end at the content's end, the new
    // last cell sits flush with the bottom, and its text is visible. The same is checked in the
    // results and then in the list.
    for (int number = 10; number < 40; ++number) {
        insertExercise("Press " + std::to_string(number), "Chest", "PMMMMM", std::to_string(100 + number));
    }
    const auto deleteAtTheFarEnd = [this](platform::TableView& table) {
        auto scroll = platform::Event::of("scroll", table.id());
        scroll.y = table.contentSize().height;
        ASSERT_TRUE(driver_->apply(scroll).accepted) << driver_->lastResult().reason;
        const long last = table.numberOfRowsInSection(0) - 1;
        ASSERT_TRUE(deleteRow(table, 0, last)) << driver_->lastResult().reason;
        const platform::Rect seen = table.bounds();
        EXPECT_EQ(seen.maxY(), table.contentSize().height) << "the end of the rows shows at the bottom";
        const auto lastCell = table.cellForRowAtIndexPath(platform::IndexPath{0, last - 1});
        ASSERT_TRUE(lastCell);
        EXPECT_EQ(lastCell->frame().maxY(), seen.maxY());
        EXPECT_TRUE(driver_->shows(lastCell->textLabel()->text()));
    };
    auto list = showList("Chest", 0);
    search(*list, "press");
    {
        SCOPED_TRACE("the results");
        deleteAtTheFarEnd(*results(*list));
    }
    // Cancelling the search returns to the list's own table for the second pass.
    ASSERT_TRUE(driver_->tap(list->mySearchBar->cancelButton()->id()));
    SCOPED_TRACE("the list");
    deleteAtTheFarEnd(*list->tableView());
}

// The results' background is a PatternView in the table colour. It carries no pattern until a
// search runs, then it gets the "bg-light" image.
TEST_F(ExerciseListTest, SearchResultsLieOnTheLightPattern) {
    insertExercise("Bench Press", "Chest");
    auto list = showList("Chest", 0);
    auto background = std::dynamic_pointer_cast<platform::PatternView>(results(*list)->backgroundView());
    ASSERT_TRUE(background);
    EXPECT_FALSE(background->patternImage());
    EXPECT_EQ(background->backgroundColor(), KVStyle::tableViewBackgroundColor());
    search(*list, "press");
    ASSERT_TRUE(background->patternImage());
    EXPECT_EQ(background->patternImage()->hash(), platform::Image::named("bg-light")->hash());
}

// What the page is sent to draw behind a search's results: the node of their background view.
nlohmann::json resultsGroundSent(const nlohmann::json& node, platform::ViewId results) {
    if (node.value("id", platform::ViewId{}) == results) {
        for (const auto& child : node.value("children", nlohmann::json::array())) {
            if (child.value("type", "") == "PatternView") {
                return child;
            }
        }
        return {};
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        if (auto found = resultsGroundSent(child, results); !found.is_null()) {
            return found;
        }
    }
    return {};
}

// Results that found nothing lie on the theme's own ground: the light pattern belongs to the
// normal theme, the dark theme's results keep its dark table colour, also after a theme change
// during a search.
TEST_F(ExerciseListTest, EmptySearchResultsLieOnTheThemesGround) {
    // "zzz" matches nothing, so "No Results" shows. The ground must always carry the table colour,
    // and it carries a backgroundPattern key only in the normal theme.
    insertExercise("Bench Press", "Chest");
    const std::string noResults = platform::LocalizedUI("No Results", "No Results");
    const auto expectThemesGround = [&](const ExerciseListViewController& list, bool dark) {
        ASSERT_TRUE(driver_->shows(noResults));
        const auto ground = resultsGroundSent(driver_->tree(), results(list)->id());
        ASSERT_FALSE(ground.is_null()) << "the results lie on their background view";
        EXPECT_EQ(ground.value("backgroundColor", ""),
                  platform::SnapshotFormat::color(KVStyle::tableViewBackgroundColor()));
        EXPECT_EQ(ground.contains("backgroundPattern"), !dark);
    };
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark theme" : "normal theme");
        platform::UserDefaults::standardUserDefaults().setBool(KVStyle::kDarkThemeKey, dark);
        auto list = showList("Chest", 0);
        search(*list, "zzz");
        expectThemesGround(*list, dark);

        // The theme is flipped while the search is still active, and a new search text makes the
        // results show again under the other theme.
        platform::UserDefaults::standardUserDefaults().setBool(KVStyle::kDarkThemeKey, !dark);
        KVStyle::sendStyleDidChangeNotification();
        settle();
        search(*list, "zzzz");
        SCOPED_TRACE("after a theme change during the search");
        expectThemesGround(*list, !dark);
    }
}

// The custom icon is decoded off the main thread, so settle runs before any cell is read.
// Afterwards it is cached under the exercise's name and no generator is left running. Deadlift's
// "icon" value gives the placeholder drawn as a template. A changed icon posted with the image
// notification and a reload shows the new colour.
TEST_F(ExerciseListTest, CustomIconsAreDecodedInTheBackgroundAndKeptByName) {
    const std::string red = pngIcon(platform::Color::rgb(1, 0, 0));
    insertExercise("Cable Row", "Back", "PMMMMM", "id", red, "picture");
    insertExercise("Deadlift", "Back", "PMMMMM", "id", "icon", "image");
    auto list = showList("Back", 0);
    settle();
    auto icon = iconOfRow(*list, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelAt(1, 1), platform::Color::rgb(1, 0, 0));
    EXPECT_TRUE(list->iconCache->iconForExerciseName("Cable Row"));
    EXPECT_TRUE(list->iconCache->cacheForExerciseIconGeneratorsInProgress.empty());

    auto placeholder = list->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 1})->imageView();
    EXPECT_TRUE(placeholder->image());
    EXPECT_EQ(placeholder->renderingMode(), platform::ImageRenderingMode::AlwaysTemplate);

    execute("UPDATE EXERCISE SET icon = '" + pngIcon(platform::Color::rgb(0, 0, 1)) +
            "' WHERE name = 'Cable Row'");
    platform::NotificationCenter::defaultCenter().post("KVExerciseImageDidChangeNotification");
    list->reloadTable();
    settle();
    icon = iconOfRow(*list, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelAt(1, 1), platform::Color::rgb(0, 0, 1));
}

TEST_F(ExerciseListTest, AFailedIconIsNotRetriedButALaterExerciseAtItsRowGetsItsIcon) {
    std::string broken = pngIcon(platform::Color::rgb(0, 1, 0));
    // The inserted newline makes the stored text fail to decode, as the placeholder check below
    // shows.
    broken.insert(8, "\n");
    insertExercise("Arnold Press", "Shoulders", "PMMMMM", "id", broken, "picture");
    auto list = showList("Shoulders", 0);
    settle();
    ASSERT_TRUE(iconOfRow(*list, 0));
    EXPECT_EQ(iconOfRow(*list, 0)->hash(), platform::Image::named("icon")->hash()) << "the placeholder";
    EXPECT_TRUE(list->iconCache->cacheForExerciseIconGeneratorsInProgress.empty());

    // A reload and layout start no new decode for the exercise that failed.
    list->tableView()->reloadData();
    list->tableView()->layoutIfNeeded();
    EXPECT_TRUE(list->iconCache->cacheForExerciseIconGeneratorsInProgress.empty());

    // A different exercise now sits at row 0 with a valid icon, and its icon is decoded and shown.
    execute("DELETE FROM EXERCISE");
    insertExercise("Arnold Raise", "Shoulders", "PMMMMM", "id", pngIcon(platform::Color::rgb(0, 1, 0)),
                   "picture");
    list->reloadTable();
    settle();
    auto icon = iconOfRow(*list, 0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelAt(1, 1), platform::Color::rgb(0, 1, 0));
}

// A picture stored in a row is read when its row is shown, and decoded icons of rows scrolled far
// away are let go.
TEST_F(ExerciseListTest, StoredPicturesAreReadForRowsOnScreenOnly) {
    // Each picture is 44 by 44 at scale 2, which the assert shows exceeds 128 characters encoded.
    // "A picture as image" sorts first and keeps the placeholder icon value, so its row shows its
    // image column. There are twice kKeptIcons "B" rows plus that one, so the row index rows is
    // the last.
    const auto storedPicture = [](platform::Color color) {
        return platform::Base64::encode(platform::Image::filled(color, platform::Size{44, 44}, 2).pngData());
    };
    const std::string red = storedPicture(platform::Color::rgb(1, 0, 0));
    ASSERT_GT(red.size(), 128u);
    insertExercise("A picture as image", "Back", "PMMMMM", "id", "icon",
                   storedPicture(platform::Color::rgb(0, 0, 1)));
    const int rows = int(KVExerciseIconCache::kKeptIcons) * 2;
    for (int row = 0; row < rows; ++row) {
        insertExercise("B row " + std::to_string(1000 + row), "Back", "PMMMMM", "id", red, "picture");
    }
    auto list = showList("Back", 0);
    settle();
    // None of the list's exercise objects keeps a stored value over 128 characters; the pictures
    // are read only when their rows are shown.
    for (const auto& exercise : list->exerciseObjectsArray) {
        EXPECT_FALSE(exercise.icon && exercise.icon->size() > 128) << *exercise.name;
        EXPECT_FALSE(exercise.image && exercise.image->size() > 128) << *exercise.name;
    }
    auto image = iconOfRow(*list, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(1, 1), platform::Color::rgb(0, 0, 1));
    auto icon = iconOfRow(*list, 1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelAt(1, 1), platform::Color::rgb(1, 0, 0));

    // Scrolling in steps of four moves through every row. The cache then holds at most kKeptIcons
    // icons, the first B row's icon has been dropped, and the last row has its icon.
    for (int row = 0; row <= rows; row += 4) {
        list->tableView()->scrollToRowAtIndexPath(platform::IndexPath{0, row},
                                                  platform::TableViewScrollPosition::Top, false);
        list->tableView()->layoutIfNeeded();
        settle();
    }
    EXPECT_LE(list->iconCache->cacheForExerciseIcons.size(), KVExerciseIconCache::kKeptIcons);
    EXPECT_FALSE(list->iconCache->iconForExerciseName("B row 1000"));
    EXPECT_TRUE(iconOfRow(*list, rows));
}

// A custom exercise with a picture is renamed while the search shows it: back on the list, its
// result shows its decoded icon, not the placeholder, without a new search.
TEST_F(ExerciseListTest, ARenamedExerciseShowsItsIconInTheSearchResults) {
    const auto storedPicture = [](platform::Color color) {
        return platform::Base64::encode(platform::Image::filled(color, platform::Size{44, 44}, 2).pngData());
    };
    const std::string red = storedPicture(platform::Color::rgb(1, 0, 0));
    insertExercise("Arnold Press", "Shoulders");
    insertExercise("Cable Curl", "Arms", "Biceps Brachii", "id", red, red);
    auto list = showList("All", 0);
    settle();
    search(*list, "curl");
    settle();
    const auto iconInResults = [&] {
        auto cell = results(*list)->cellForRowAtIndexPath(platform::IndexPath{0, 0});
        return cell ? cell->imageView()->image() : std::nullopt;
    };
    ASSERT_TRUE(iconInResults());
    ASSERT_EQ(iconInResults()->pixelAt(1, 1), platform::Color::rgb(1, 0, 0));

    // getExerciseFromTableExercise fills list->exerciseDetails between openDB and closeDB, and the
    // editor is set up from that record.
    list->openDB();
    ASSERT_TRUE(list->getExerciseFromTableExercise("Exercise", "Cable Curl"));
    list->closeDB();
    auto editor = std::make_shared<ExerciseAddViewController>();
    editor->setExerciseDetails(list->exerciseDetails);
    list->navigationController()->pushViewController(editor, false);
    settle();
    editor->exerciseNameTextField->setText("Cable Curl Bar");
    editor->saveExercise();
    settle();
    ASSERT_EQ(list->navigationController()->topViewController(), list);
    // The save returns to the list with its search still active, and the renamed result must show
    // the red icon without the person searching again.
    ASSERT_TRUE(list->searchDisplayController->isActive());

    EXPECT_THAT(namesIn(*results(*list)), ElementsAre("Cable Curl Bar"));
    const auto icon = iconInResults();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelAt(1, 1), platform::Color::rgb(1, 0, 0));
}

// The right bar button turns on editing. A row tapped in that mode opens the editor titled "Edit"
// with all ten fields, ends editing and removes the left bar item.
TEST_F(ExerciseListTest, TappingARowWhileEditingOpensTheEditorAndEndsEditing) {
    insertExercise("Farmer's Walk", "Legs", "Quadriceps", "id");
    auto list = showList("Legs", 0);
    auto navigation = list->navigationController();
    ASSERT_TRUE(driver_->tap(list->navigationItem()->rightBarButtonItem()->view()->id()));
    EXPECT_TRUE(list->tableView()->isEditing());
    ASSERT_TRUE(list->navigationItem()->leftBarButtonItem());

    ASSERT_TRUE(driver_->tapRow(list->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    auto editor = std::dynamic_pointer_cast<ExerciseAddViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "Edit");
    EXPECT_THAT(editor->exerciseDetails, ElementsAre("Farmer's Walk", "Legs", "Quadriceps", "SMMMMM", "icon",
                                                     "image", "video", "description", "skill", "id"));
    EXPECT_FALSE(list->tableView()->isEditing());
    EXPECT_FALSE(list->navigationItem()->leftBarButtonItem());
}

// Another program holds the file, readers shut out, as a row is tapped while the list is being
// edited: the exercise's record cannot be read, so the editor does not open on an empty form (its
// save would store the exercise a second time) and the list says so. Once the lock has gone the
// same tap opens the editor on the record.
TEST_F(ExerciseListTest, AnEditorWhoseExerciseCouldNotBeReadDoesNotOpen) {
    // Editing is turned on first, so the tap asks for the editor and not for the detail.
    insertExercise("Farmer's Walk", "Legs", "Quadriceps", "id");
    auto list = showList("Legs", 0);
    auto navigation = list->navigationController();
    ASSERT_TRUE(driver_->tap(list->navigationItem()->rightBarButtonItem()->view()->id()));
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        ASSERT_TRUE(driver_->tapRow(list->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_EQ(navigation->topViewController(), list);
    }
    waitOutStatusMessages();
    ASSERT_TRUE(driver_->tapRow(list->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    auto editor = std::dynamic_pointer_cast<ExerciseAddViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->exerciseDetails.front(), "Farmer's Walk");
    EXPECT_EQ(statusMessage(), "");
}

// The third showList argument is the workout name, and it reaches the detail. The tapped row's
// name is set on the delegate.
TEST_F(ExerciseListTest, ATapOpensTheDetailOfTheExercise) {
    insertExercise("Farmer's Walk", "Legs");
    auto list = showList("Legs", 0, "Leg Day");
    ASSERT_TRUE(driver_->tapRow(list->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    auto detail = std::dynamic_pointer_cast<ExerciseDetailViewController>(
        list->navigationController()->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(delegate_->exerciseNameForDB, "Farmer's Walk");
    EXPECT_EQ(detail->workoutName, "Leg Day");
}

// A point at the row's centre previews that row, and a point 200 points below the row gives no
// preview. Commit pushes the detail only under tag 0, so the stack grows from 1 to 2 there and
// stays at 1 under tag 1. On a tablet nothing registers for previewing.
TEST_F(ExerciseListTest, APeekPreviewsTheDetailAndOnlyTheCatalogueCommitsIt) {
    insertExercise("Bench Press", "Chest");
    for (long tag : {0L, 1L}) {
        auto list = showList("Chest", tag);
        ASSERT_EQ(list->previewingContexts().size(), 2u) << "the list and its search results";
        auto& context = *list->previewingContexts().front();
        auto row = list->tableView()->rectForRowAtIndexPath(platform::IndexPath{0, 0});
        auto preview = list->previewingContextViewControllerForLocation(
            context, platform::Point{row.minX() + row.width() / 2, row.minY() + row.height() / 2});
        ASSERT_TRUE(std::dynamic_pointer_cast<ExerciseDetailViewController>(preview)) << tag;
        EXPECT_EQ(delegate_->exerciseNameForDB, "Bench Press");
        EXPECT_FALSE(list->previewingContextViewControllerForLocation(
            context, platform::Point{row.minX() + 10, row.maxY() + 200}));
        list->previewingContextCommitViewController(context, preview);
        settle();
        EXPECT_EQ(list->navigationController()->viewControllers().size(), tag == 0 ? 2u : 1u) << tag;
    }

    platform::Device::setCurrent(platform::Device::tablet());
    EXPECT_TRUE(showList("Chest", 0)->previewingContexts().empty());
}

// A long press on a result cell presents the detail of that result, here Cable Fly, not of the row
// at the same place in the list.
TEST_F(ExerciseListTest, AFirmPressOnASearchResultPreviewsThatExercise) {
    insertExercise("Bench Press", "Chest");
    insertExercise("Cable Fly", "Chest");
    auto list = showList("Chest", 0);
    search(*list, "fly");
    auto cell = results(*list)->cellForRowAtIndexPath(platform::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver_->apply(platform::Event::of("longPress", cell->id())).accepted)
        << driver_->lastResult().reason;
    ASSERT_EQ(window_->presentedControllers().size(), 1u);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ExerciseDetailViewController>(window_->presentedControllers().front()));
    EXPECT_EQ(delegate_->exerciseNameForDB, "Cable Fly");
}

// On a phone the graph comes full screen with a cross-dissolve and has a close button that
// dismisses it. On a tablet it is a 700 by 320 popover kept in popoverController. DismissPopOver
// closes it, and the list rereads, so the row inserted meanwhile shows.
TEST_F(ExerciseListTest, TheGraphOfAnExerciseComesOverTheListAndLeavesOnDismissPopOver) {
    insertExercise("Bench Press", "Chest");
    auto list = showList("Chest", 0);
    platform::NotificationCenter::defaultCenter().post("loadGraphExerciseList", std::string("Bench Press"));
    settle();
    ASSERT_EQ(window_->presentedControllers().size(), 1u);
    auto graph = std::dynamic_pointer_cast<GraphController>(window_->presentedControllers().front());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->exerciseName, "Bench Press");
    EXPECT_EQ(graph->modalTransitionStyle(), platform::ModalTransitionStyle::CrossDissolve);
    ASSERT_TRUE(graph->closeButton) << "the full-screen graph has a way back";
    ASSERT_TRUE(driver_->tap(graph->closeButton->id())) << driver_->lastResult().reason;
    settle();
    EXPECT_TRUE(window_->presentedControllers().empty());

    platform::Device::setCurrent(platform::Device::tablet());
    list = showList("Chest", 0);
    platform::NotificationCenter::defaultCenter().post("loadGraphExerciseList", std::string("Bench Press"));
    settle();
    graph = std::dynamic_pointer_cast<GraphController>(list->popoverController);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->modalPresentationStyle(), platform::ModalPresentationStyle::Popover);
    EXPECT_EQ(graph->preferredContentSize(), (platform::Size{700, 320}));
    insertExercise("Fly", "Chest");
    platform::NotificationCenter::defaultCenter().post("DismissPopOver");
    settle();
    EXPECT_TRUE(window_->presentedControllers().empty());
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Bench Press", "Fly"));
}

// The right button is hidden while the search is active. A theme change builds a new search bar as
// the table header that keeps the typed text, ends the search, and restores the title and the
// right button.
TEST_F(ExerciseListTest, AThemeChangeEndsTheSearchButKeepsItsTextInANewBar) {
    insertExercise("Bench Press", "Chest");
    auto list = showList("Chest", 0);
    search(*list, "ben");
    auto oldBar = list->mySearchBar;
    ASSERT_TRUE(list->searchDisplayController->isActive());
    EXPECT_FALSE(list->navigationItem()->rightBarButtonItem());

    platform::NotificationCenter::defaultCenter().post("KVStyleDidChangeNotification");
    settle();
    EXPECT_NE(list->mySearchBar, oldBar);
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->mySearchBar);
    EXPECT_EQ(list->mySearchBar->text(), "ben");
    EXPECT_FALSE(list->searchDisplayController->isActive());
    EXPECT_EQ(list->navigationItem()->title(), "Chest");
    EXPECT_EQ(list->navigationItem()->rightBarButtonItem(), list->rightButton);
}

}  // namespace

// A result tapped pushes the detail, and the results table leaves the window with no table left in
// the sent tree. Going back brings the active search and its result back.
TEST_F(ExerciseListTest, SearchOverlaysLeaveWithTheListAndResultsComeBackWithIt) {
    insertExercise("Cable Fly", "Chest");
    insertExercise("Bench", "Chest");
    auto first = std::make_shared<platform::ViewController>();
    auto button = platform::Button::create(platform::ButtonType::System);
    button->setFrame(platform::Rect::make(20, 300, 200, 44));
    first->view()->addSubview(button);
    auto list = std::make_shared<ExerciseListViewController>();
    list->setMuscleGroup("Chest");
    list->setTitle("Chest");
    auto navigation = showStack({first, list}, 0);
    settle();
    search(*list, "fly");
    ASSERT_TRUE(driver_->tapText("Cable Fly")) << driver_->lastResult().reason;
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<ExerciseDetailViewController>(navigation->topViewController()));
    EXPECT_FALSE(results(*list)->window());
    EXPECT_TRUE(driver_->findType("TableView").empty());

    ASSERT_TRUE(driver_->back());
    settle();
    EXPECT_TRUE(list->searchDisplayController->isActive());
    EXPECT_EQ(results(*list)->window(), window_);
    EXPECT_THAT(namesIn(*results(*list)), ElementsAre("Cable Fly"));

    // A search without text dims the list; going back takes the dimming with it.
    ASSERT_TRUE(driver_->tap(list->mySearchBar->cancelButton()->id()));
    ASSERT_TRUE(driver_->tap(list->mySearchBar->id()));
    ASSERT_TRUE(list->searchDisplayController->isActive());
    ASSERT_TRUE(driver_->back());
    settle();
    EXPECT_FALSE(list->searchDisplayController->isActive());
    EXPECT_TRUE(driver_->tap(button->id())) << driver_->lastResult().reason;
}

// Back from an exercise's detail the rows are read again only when the database was written
// meanwhile; the search's results then follow the new rows.
TEST_F(ExerciseListTest, ComingBackRereadsTheRowsOnlyAfterTheDatabaseChanged) {
    // The edited storedMusclegroup would be overwritten by a new read. Its survival after the
    // first visit shows the rows were not reread. After the insert, the next return rereads them,
    // and the active search's results include the new row.
    insertExercise("Cable Fly", "Chest");
    insertExercise("Bench", "Chest");
    auto list = showList("Chest", 0);
    search(*list, "fly");
    // A mark that a new read would replace.
    list->exerciseListArray->front().storedMusclegroup = "read once";
    const auto visitDetail = [&] {
        ASSERT_TRUE(driver_->tapText("Cable Fly")) << driver_->lastResult().reason;
        settle();
        ASSERT_TRUE(driver_->back());
        settle();
    };

    visitDetail();
    EXPECT_EQ(list->exerciseListArray->front().storedMusclegroup, "read once");
    EXPECT_THAT(namesIn(*results(*list)), ElementsAre("Cable Fly"));

    insertExercise("Arnold Fly", "Chest", "PMMMMM", "101");
    visitDetail();
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Arnold Fly", "Bench", "Cable Fly"));
    EXPECT_THAT(namesIn(*results(*list)), ElementsAre("Arnold Fly", "Cable Fly"));
}

// Another program holds the file, readers shut out, as the list opens: it says that it could not
// read its exercises instead of showing none. Coming back once the lock has gone reads them.
TEST_F(ExerciseListTest, AListThatCouldNotReadItsExercisesSaysSoAndReadsThemOnItsReturn) {
    // While the lock is held the list shows no rows and the read failure text. Pushing a screen
    // and going back after the lock is released reads the rows and clears the message.
    insertExercise("Bench", "Chest");
    std::shared_ptr<ExerciseListViewController> list;
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        list = showList("Chest", 0);
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_THAT(namesIn(*list->tableView()), ElementsAre());
    }
    waitOutStatusMessages();
    auto navigation = list->navigationController();
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    ASSERT_TRUE(driver_->back());
    settle();
    EXPECT_THAT(namesIn(*list->tableView()), ElementsAre("Bench"));
    EXPECT_EQ(statusMessage(), "");
}
