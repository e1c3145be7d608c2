/*
 * Shows the exercises of one muscle group from the EXERCISE table, in the main table and, filtered
 * by the search text, in the search results table. The rows are read into exercise objects (and,
 * for the Arms group outside Torsa, also into three sub-lists by primary muscle); sourceArray
 * picks the rows of a table and section, and every data source call, selection, delete and preview
 * goes through it. readState_ holds what the last read came from, so the list is read again only
 * when that changed. In workout picking a row toggles a pick kept in three parallel vectors, and
 * Save writes the picks that still stand as workout rows in one watched transaction; in the
 * catalogue a row opens its detail, or its editor while editing. Every database step opens the
 * screen's connection and closes it straight after.
 */
#include "exercises/ExerciseListViewController.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

#include "body/GraphController.h"
#include "core/KVApplicationState.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVExerciseCheck.h"
#include "core/KVExerciseRow.h"
#include "core/KVExerciseRowWriter.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "core/ReadFailure.h"
#include "core/SQLiteStatement.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "exercises/ExerciseAddViewController.h"
#include "exercises/ExerciseDetailViewController.h"
#include "exercises/KVCatalogueMode.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainedFile.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PatternView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/SplitViewController.h"
#include "workouts/WorkoutStatements.h"

namespace {

// The row height before dynamic type scales it in heightForRowAtIndexPath.
constexpr double kRowHeight = 55;
constexpr double kArmsHeaderHeight = 25;
constexpr double kArmsHeaderLabelHeight = 20;
// configureCell reads the icon or image text with these only when the exercise object carries
// none.
constexpr const char* kStoredIconQuery = "SELECT icon FROM EXERCISE WHERE name = ?";
constexpr const char* kStoredImageQuery = "SELECT image FROM EXERCISE WHERE name = ?";
// The Arms sections in order: section 0 Biceps, 1 Triceps, 2 Forearms, as sourceArray's switch
// expects; each is also the localisation key of its header.
constexpr std::array<const char*, 3> kArmsSectionKeys = {"Biceps", "Triceps", "Forearms"};

// Under this constant the Arms group is listed in one section and its headers get no text.
bool isTorsa() {
    return KVConstants::sharedInstance().isKelvaroTorsa();
}

// The regular font of that size, following the content size setting.
platform::Font listFont(double size) {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(size, false));
}

// A style value of 1 gives the dark keyboard; every other value gives the light one.
platform::KeyboardAppearance keyboardAppearance() {
    return KVStyle::keyboardAppearance() == 1 ? platform::KeyboardAppearance::Dark
                                              : platform::KeyboardAppearance::Light;
}

// The integer at the start of a text, as the platform's integer value of a string reads it:
// leading blanks, an optional sign, digits; 0 without digits, clamped on overflow.
long long integerValue(const std::string& text) {
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    // The sign is noted before it is skipped: "+12" gives 12, " -7x" gives -7, "abc" gives 0.
    bool negative = position < text.size() && text[position] == '-';
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        ++position;
    }
    long long value = 0;
    for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position) {
        int digit = text[position] - '0';
        // Checks before multiplying that value * 10 + digit stays within LLONG_MAX: with value
        // 922337203685477580, digit 7 still fits (giving LLONG_MAX) while digit 8 clamps.
        if (value > (LLONG_MAX - digit) / 10) {
            return negative ? LLONG_MIN : LLONG_MAX;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace

// A plain-style table.
ExerciseListViewController::ExerciseListViewController()
    : platform::TableViewController(platform::TableViewStyle::Plain) {}

ExerciseListViewController::~ExerciseListViewController() = default;

// MARK: Reading

// The search's results are positions in the rows, so they are found again with every read.
void ExerciseListViewController::reloadTable() {
    // The state is taken before the read, so a database change landing during the read leaves the
    // stamp behind and the next check reads again.
    readState_ = currentReadState();
    openDB();
    // The table name is ignored by the read; on a failure the rows are left unread and the lists
    // empty.
    const bool read = getAllRowsFromTableExercise("Exercise", muscleGroup);
    closeDB();
    // The filter's positions are recomputed from the new rows; without a search bar the empty text
    // is used.
    filterContentForSearchText(mySearchBar ? mySearchBar->text() : "", "");
    tableView()->reloadData();
    if (searchDisplayController) {
        searchDisplayController->searchResultsTableView()->reloadData();
    }
    // Told only after both tables have shown whatever was read.
    if (!read) {
        ReadFailure::tell();
    }
}

// Whether it read. An unread list (never read, or the last read failed) always reads, so a failed
// read is tried again on every appearance.
bool ExerciseListViewController::reloadTableIfOutdated() {
    if (exerciseListArray && readState_ == currentReadState()) {
        return false;
    }
    reloadTable();
    return true;
}

// The database's change stamp, the first preferred language ("" when there is none) and the muscle
// group; a change of any of them makes the list outdated.
ExerciseListViewController::ReadState ExerciseListViewController::currentReadState() const {
    const auto languages = platform::Locale::preferredLanguages();
    return {DatabaseChangeStamp::of(KVDatabase::databasePath()), languages.empty() ? "" : languages.front(),
            muscleGroup};
}

// The table name is ignored: the rows always come from EXERCISE. kAllMuscleGroups means no where
// clause; the rows are ordered by upper-cased name, so case does not affect the order.
bool ExerciseListViewController::getAllRowsFromTableExercise(const std::string& /*tableName*/,
                                                             const std::string& withMusclegroup) {
    std::string where;
    if (withMusclegroup != kAllMuscleGroups) {
        where = " where musclegroup = '" + KVStyle::normalizeString(withMusclegroup) + "'";
    }
    // A stored picture stays in the database until its row is shown.
    const std::string query =
        KVExerciseRow::selectStatement(KVExerciseRow::Pictures::namesOnly) + where + " ORDER BY upper(name)";
    // Cleared first, so a failure at any later step leaves the list unread and
    // reloadTableIfOutdated reads again.
    forgetAllRows();
    // Room for every row at once: growing by doubling would hold two copies of the rows for a moment.
    // After the count failed the rows are not tried: they would only wait for the same lock.
    const auto rowCount =
        SQLiteStatement::checkedFirstRow(db.handle(), "SELECT count(*) FROM EXERCISE" + where,
                                         [](const SQLiteStatement& row) { return row.intColumn(0); });
    if (rowCount.failed()) {
        return false;
    }
    // A negative or NULL count reserves nothing.
    const auto rows = std::size_t(std::max(0, rowCount->value_or(0)));
    exerciseListArray.emplace();
    exerciseListArray->reserve(rows);
    exerciseObjectsArray.reserve(rows);
    SQLiteStatement statement(db.handle(), query);
    int result = SQLITE_ROW;
    // Any result other than SQLITE_ROW ends the loop and is judged after it.
    while ((result = statement.step()) == SQLITE_ROW) {
        auto row = KVExerciseRow::fromStatement(statement);
        // Every row enters exerciseListArray, blocked ones too; only rows that are not blocked
        // become exercise objects shown in the tables.
        exerciseListArray->push_back(ExerciseListRow{row.name, row.musclegroup});
        if (blockExercisesForNinfaWithID(row.id)) {
            continue;
        }
        // The row's texts are moved into the exercise; the primary muscle is copied because
        // appendShownExercise still needs it.
        auto exercise = Exercise::exerciseWithName(
            std::move(row.name), std::move(row.musclegroup), row.primary_muscle,
            std::move(row.secondary_muscle), std::move(row.icon), std::move(row.id), std::move(row.image));
        // A NULL column leaves the exercise without icon text, so configureCell reads the column
        // again when the row is shown.
        if (statement.isNull(KVExerciseRow::columnOf(&KVExerciseRow::icon))) {
            exercise.icon.reset();
        }
        if (statement.isNull(KVExerciseRow::columnOf(&KVExerciseRow::image))) {
            exercise.image.reset();
        }
        appendShownExercise(row.primary_muscle, std::move(exercise));
    }
    // A step that ended in an error drops the rows read so far: the list is either complete or
    // unread.
    if (result != SQLITE_DONE) {
        forgetAllRows();
        return false;
    }
    return true;
}

// Empties every list and points the search filter at the emptied objects array again.
void ExerciseListViewController::forgetAllRows() {
    exerciseListArray.reset();
    exerciseObjectsArray.clear();
    bicepsObjectsArray.clear();
    tricepsObjectsArray.clear();
    forearmsObjectsArray.clear();
    searchFilter_.setExercises(&exerciseObjectsArray);
}

// Outside Arms, or under Torsa, the exercise goes only into the single list.
void ExerciseListViewController::appendShownExercise(const std::string& primary, Exercise exercise) {
    if (muscleGroup != "Arms" || isTorsa()) {
        exerciseObjectsArray.push_back(std::move(exercise));
        return;
    }
    // For Arms the full list keeps a copy for the search, and one sub-list gets the exercise by
    // primary muscle; any primary that is neither biceps nor triceps, empty included, lands in
    // forearms.
    exerciseObjectsArray.push_back(exercise);
    if (primary == "Biceps Brachii") {
        bicepsObjectsArray.push_back(exercise);
    } else if (primary == "Triceps Brachii") {
        tricepsObjectsArray.push_back(exercise);
    } else {
        forearmsObjectsArray.push_back(exercise);
    }
}

// The table name is ignored. False only when the read failed; a missing row gives empty details
// and true.
bool ExerciseListViewController::getExerciseFromTableExercise(const std::string& /*tableName*/,
                                                              const std::string& withName) {
    const auto row = KVExerciseRow::withNameChecked(db.handle(), withName);
    if (row.failed()) {
        return false;
    }
    exerciseDetails = *row ? (*row)->texts() : std::vector<std::string>{};
    return true;
}

// Blocks only under the two constants checked here. The ID is parsed with integerValue, so leading
// blanks and trailing text are tolerated and a non-numeric ID gives 0, which is never blocked.
bool ExerciseListViewController::blockExercisesForNinfaWithID(const std::string& exerciseID) {
    auto& constants = KVConstants::sharedInstance();
    if (!constants.isKelvaroNinfaVelde() && !constants.isKelvaroNinfaOstra()) {
        return false;
    }
    long long value = integerValue(exerciseID);
    // Two inclusive ranges: "90008" and "200163" are blocked, "90080" is not.
    return (value >= 90008 && value <= 90079) || (value >= 200001 && value <= 200163);
}

// MARK: The screen's connection

std::filesystem::path ExerciseListViewController::filePath() {
    return KVDatabase::databasePath();
}

// Opens the screen's connection; each caller pairs it with closeDB.
void ExerciseListViewController::openDB() {
    db.open(filePath());
}

void ExerciseListViewController::closeDB() {
    db.close();
}

// MARK: Editing and deleting

void ExerciseListViewController::startEeditingTable() {
    setEditing(true, true);
    searchDisplayController->searchResultsTableView()->setEditing(true, true);
    // The buttons' actions hold the screen weakly, as the screen holds the buttons.
    std::weak_ptr<ExerciseListViewController> weak = sharedAs<ExerciseListViewController>();
    rightButton = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak] {
        if (auto self = weak.lock()) {
            self->stopEeditingTable();
        }
    });
    navigationItem()->setRightBarButtonItem(rightButton, true);
    leftButton = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Add, [weak] {
        if (auto self = weak.lock()) {
            self->addExercise();
        }
    });
    navigationItem()->setLeftBarButtonItem(leftButton, true);
}

// Leaves editing in both tables, puts a new Edit button back and removes the Add button.
void ExerciseListViewController::stopEeditingTable() {
    setEditing(false, true);
    searchDisplayController->searchResultsTableView()->setEditing(false, true);
    rightButton = makeEditButton();
    navigationItem()->setRightBarButtonItem(rightButton, true);
    navigationItem()->setLeftBarButtonItem(nullptr, true);
}

// A new Edit item each time, whose action starts editing.
std::shared_ptr<platform::BarButtonItem> ExerciseListViewController::makeEditButton() {
    std::weak_ptr<ExerciseListViewController> weak = sharedAs<ExerciseListViewController>();
    return platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Edit, [weak] {
        if (auto self = weak.lock()) {
            self->startEeditingTable();
        }
    });
}

// Editing ends without animation before the editor for a new exercise is pushed.
void ExerciseListViewController::addExercise() {
    auto editor = std::make_shared<ExerciseAddViewController>();
    editor->setTitle(platform::LocalizedUI("NewExercise", "New Exercise"));
    setEditing(false, false);
    searchDisplayController->searchResultsTableView()->setEditing(false, false);
    rightButton = makeEditButton();
    navigationItem()->setRightBarButtonItem(rightButton);
    navigationItem()->setLeftBarButtonItem(nullptr);
    pushOntoStack(editor);
}

// The exercise's row and its workout rows go, or (when the database refuses, or the exercise no
// longer stands as the list read it) none; the watch is told only of a delete that happened.
SQLiteConnection::RowWrite ExerciseListViewController::deleteExerciseFromTableExerciseAndTableWorkoutWithName(
    const std::string& name) {
    // The exercise as the list read it is the check's reference; a name not among the shown
    // objects carries only its name into the check.
    Exercise read;
    read.name = name;
    if (const auto shown = std::find_if(exerciseObjectsArray.begin(), exerciseObjectsArray.end(),
                                        [&name](const Exercise& exercise) { return exercise.name == name; });
        shown != exerciseObjectsArray.end()) {
        read = *shown;
    }
    // The exercise's row is deleted first, then the workout rows holding its name, which are
    // recorded under kWorkoutExercisesChanges.
    return WatchedWrite::attempt(
        db,
        {{KVExerciseRowWriter::deleteStatement(name), std::nullopt, true},
         {KVWorkoutRowWriter::deleteExerciseRowsStatement(name), std::string(kWorkoutExercisesChanges)}},
        {{KVExerciseCheck::sameRow(read)}},
        {"ExerciseNotDeleted", "The exercise could not be deleted. Please try again."});
}

// Only a Delete of a row within the tapped table's source acts; anything else returns.
void ExerciseListViewController::commitEditingStyle(platform::TableView& tableView,
                                                    platform::TableViewCellEditingStyle editingStyle,
                                                    const platform::IndexPath& indexPath) {
    const auto source = sourceArray(tableView, indexPath.section);
    if (editingStyle != platform::TableViewCellEditingStyle::Delete || indexPath.row < 0 ||
        std::size_t(indexPath.row) >= source.size()) {
        return;
    }
    const std::string name = source[std::size_t(indexPath.row)].name.value_or("");
    openDB();
    const auto outcome = deleteExerciseFromTableExerciseAndTableWorkoutWithName(name);
    closeDB();
    // Only Changed means the delete happened.
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        // Changed, renamed or deleted meanwhile: the list shows the exercises as they now stand.
        if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
            // NoRowChanged means the check found the exercise no longer as read, so the list is
            // read again; any other outcome leaves the list as it stands.
            reloadTable();
        }
        return;
    }
    KVStatusMessage::show("ExerciseDelete",
                          "If you added this exercise to a workout it was also removed there!");
    // The exercise leaves the lists before the table deletes its row, so the row counts already
    // match the deletion.
    forgetExercise(name);
    tableView.deleteRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::Fade);
    // The other table is reloaded, so both show the same exercises.
    if (isResultsTable(tableView)) {
        this->tableView()->reloadData();
    } else {
        searchDisplayController->searchResultsTableView()->reloadData();
    }
    // The picture goes only after the database delete happened.
    removeDocumentsPicture(name);
}

// A deleted exercise leaves every list of the screen, and the picking selection, at once.
void ExerciseListViewController::forgetExercise(const std::string& name) {
    auto hasName = [&name](const Exercise& exercise) { return exercise.name == name; };
    for (auto* exercises :
         {&exerciseObjectsArray, &bicepsObjectsArray, &tricepsObjectsArray, &forearmsObjectsArray}) {
        std::erase_if(*exercises, hasName);
    }
    // The read rows are matched by their stored name.
    if (exerciseListArray) {
        std::erase_if(*exerciseListArray,
                      [&name](const ExerciseListRow& row) { return row.storedName == name; });
    }
    // The filter is bound to the objects array again and its positions recomputed, because the
    // erase moved the positions of later exercises.
    searchFilter_.setExercises(&exerciseObjectsArray);
    filterContentForSearchText(mySearchBar->text(), "");
    // A picked exercise that is deleted is no longer saved into the workout.
    forgetPick(name);
}

// Only a regular file of a plain name inside Documents is removed, never a path that a name could
// form.
void ExerciseListViewController::removeDocumentsPicture(const std::string& name) {
    if (const auto file =
            platform::ContainedFile::regularFileIn(platform::FileLocations::documents(), name, ".png")) {
        // A failure to remove the file is ignored.
        std::error_code ignored;
        std::filesystem::remove(*file, ignored);
    }
}

// MARK: Workout picking

// The checked exercises that still stand as the list showed them go into the workout, in the
// same transaction as the checks that they and the workout stand; one renamed or deleted meanwhile
// is left out and named. When none stands nothing is written and the picking stays open.
void ExerciseListViewController::popToMusclegroup() {
    // The rows give the checked exercises their muscle groups.
    if (!exerciseListArray) {
        ReadFailure::tell();
        return;
    }
    openDB();
    // The positions of the picks whose rows are still found as picked; nullopt when a lookup
    // failed.
    const auto standing = standingPicks();
    if (!standing) {
        closeDB();
        WriteFailure::tell();
        return;
    }
    // Every pick changed meanwhile: nothing is written, the picks are dropped and the list read
    // again. With no picks at all the write goes on with only the workout check.
    if (standing->empty() && !exercisesToSave.empty()) {
        closeDB();
        WriteFailure::tellChangedMeanwhile();
        forgetPicksExcept({});
        reloadTable();
        return;
    }
    auto delegate = KVApplicationState::shared();
    // Order numbers continue from the delegate's order_nr: with firstOrder 4 and two standing
    // picks the rows get "4" and "5", and order_nr becomes 6.
    const long firstOrder = delegate ? delegate->order_nr : 0;
    const std::string workout = workoutName.value_or("");
    std::vector<WatchedStatement> statements;
    // The workout itself must still stand as this screen knows it, by ID and name.
    std::vector<WatchedCheck> checks = {{WorkoutStatements::sameWorkout(workoutID, workout)}};
    for (const std::size_t index : *standing) {
        const Exercise& exercise = exercisesSeenToSave[index];
        // Each row takes the workout, the picked name, the next order number, "NO", the exercise's
        // muscle group and its ID; positions come from standing, so left-out picks take no number.
        statements.push_back(
            {KVWorkoutRowWriter::pickedExerciseStatement(KVWorkoutRow::contentRow(
                 workout, exercisesToSave[index], std::to_string(firstOrder + long(statements.size())), "NO",
                 exercise.musclegroup.value_or(""), "", "", exercisesIDsToSave[index], "")),
             std::string(kWorkoutExercisesChanges)});
        // Each exercise written is checked in the same transaction as stand it was seen.
        checks.push_back({KVExerciseCheck::sameRow(exercise)});
    }
    // Unwritten, the picking stays open with its checks, to be saved again.
    const bool written = WatchedWrite::run(db, statements, checks);
    closeDB();
    if (!written) {
        return;
    }
    // The left-out names are told only after the write succeeded.
    tellPicksLeftOut(*standing);
    // A later Save of the same picking visit numbers its rows after these.
    if (delegate) {
        delegate->order_nr = firstOrder + long(statements.size());
    }
    returnToMusclegroups();
}

// Changed from findRow means the exercise is found as it was seen when picked; any other outcome
// but Failed leaves the pick out.
std::optional<std::vector<std::size_t>> ExerciseListViewController::standingPicks() {
    std::vector<std::size_t> standing;
    for (std::size_t index = 0; index < exercisesSeenToSave.size(); ++index) {
        const auto found = db.findRow(KVExerciseCheck::sameRow(exercisesSeenToSave[index]));
        if (found == SQLiteConnection::RowWrite::Failed) {
            return std::nullopt;
        }
        if (found == SQLiteConnection::RowWrite::Changed) {
            standing.push_back(index);
        }
    }
    return standing;
}

// Names the picks whose positions are not in standing, and tells them only when there is at least
// one.
void ExerciseListViewController::tellPicksLeftOut(const std::vector<std::size_t>& standing) {
    std::vector<std::string> leftOut;
    for (std::size_t index = 0; index < exercisesToSave.size(); ++index) {
        if (std::find(standing.begin(), standing.end(), index) == standing.end()) {
            leftOut.push_back(exercisesToSave[index]);
        }
    }
    if (!leftOut.empty()) {
        WriteFailure::tellNaming(kPicksLeftOutKey, kPicksLeftOutText, leftOut);
    }
}

// Keeps the picks at the positions given, in their order.
void ExerciseListViewController::forgetPicksExcept(const std::vector<std::size_t>& kept) {
    std::vector<std::string> names;
    std::vector<std::string> ids;
    std::vector<Exercise> seen;
    for (const std::size_t index : kept) {
        names.push_back(exercisesToSave[index]);
        ids.push_back(exercisesIDsToSave[index]);
        seen.push_back(exercisesSeenToSave[index]);
    }
    exercisesToSave = std::move(names);
    exercisesIDsToSave = std::move(ids);
    exercisesSeenToSave = std::move(seen);
}

// The three pick vectors are parallel, so the same position leaves each of them; only the first
// pick of that name is removed.
void ExerciseListViewController::forgetPick(const std::string& name) {
    const auto picked = std::find(exercisesToSave.begin(), exercisesToSave.end(), name);
    if (picked == exercisesToSave.end()) {
        return;
    }
    const auto index = picked - exercisesToSave.begin();
    exercisesToSave.erase(picked);
    exercisesIDsToSave.erase(exercisesIDsToSave.begin() + index);
    exercisesSeenToSave.erase(exercisesSeenToSave.begin() + index);
}

// On tablets the split view's second controller, when it is a navigation controller, goes back one
// screen.
void ExerciseListViewController::returnToMusclegroups() {
    if (KVCatalogueMode::isTablet()) {
        auto split = splitViewController();
        auto detail =
            split && split->viewControllers().size() > 1
                ? std::dynamic_pointer_cast<platform::NavigationController>(split->viewControllers()[1])
                : nullptr;
        if (detail) {
            detail->popViewController(true);
        }
        return;
    }
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    const auto& stack = navigation->viewControllers();
    // On phones a stack deeper than three goes back to its third controller: with five
    // controllers, stack[2] is shown; otherwise one screen back.
    if (stack.size() > 3) {
        navigation->popToViewController(stack[2], true);
    } else {
        navigation->popViewController(true);
    }
}

// The checkmark of a visible cell flips at once; a cell off screen gets its mark from
// configureCell when it is built.
void ExerciseListViewController::toggleCheck(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath, const Exercise& exercise) {
    const std::string name = exercise.name.value_or("");
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    const bool picked =
        std::find(exercisesToSave.begin(), exercisesToSave.end(), name) != exercisesToSave.end();
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (cell) {
        cell->setAccessoryType(picked ? platform::TableViewCellAccessoryType::None
                                      : platform::TableViewCellAccessoryType::Checkmark);
    }
    if (picked) {
        forgetPick(name);
        return;
    }
    exercisesToSave.push_back(name);
    exercisesIDsToSave.push_back(exercise.exerciseID.value_or(""));
    exercisesSeenToSave.push_back(exercise);
    openDB();
    // The row's rowid is stored with the pick only when it could be read; otherwise the pick keeps
    // the exercise as the list saw it.
    if (auto rowid = KVExerciseCheck::readRowid(db.handle(), exercise); !rowid.empty()) {
        exercisesSeenToSave.back().rowid = std::move(rowid);
    }
    closeDB();
}

// MARK: Notifications and the progress graph

void ExerciseListViewController::receivedNotification(const platform::Notification& notification) {
    // The popover is dismissed only when it is still presented; its reference goes either way, and
    // the list is read again only if outdated.
    if (notification.name == kDismissPopOverNotification) {
        if (popoverController && popoverController->presentingViewController()) {
            popoverController->dismissViewController(true);
        }
        popoverController.reset();
        reloadTableIfOutdated();
        return;
    }
    if (notification.name != kLoadGraphExerciseListNotification) {
        return;
    }
    // A graph request whose object is not a string name is ignored.
    if (const auto* name = std::any_cast<std::string>(&notification.object)) {
        loadGraphForExercise(*name);
    }
}

void ExerciseListViewController::loadGraphForExercise(const std::string& exerciseName) {
    // The popover is kept only when one was presented; otherwise the previous reference stays.
    if (auto popover = GraphController::presentForExercise(exerciseName, *this)) {
        popoverController = popover;
    }
}

void ExerciseListViewController::styleDidChangeNotification() {
    // The search text outlives the rebuilt search bar; the search ends without animation before
    // the bar and its results table are replaced.
    const std::string searchText = mySearchBar->text();
    searchDisplayController->setActive(false, false);
    if (auto navigation = navigationController()) {
        navigation->view()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    }
    setUpSearch();
    // The previewing is registered again, on the new results table, only if it had been registered
    // before.
    if (!previewingContexts_.empty()) {
        registerPreviewing();
    }
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
    mySearchBar->setText(searchText);
    mySearchBar->traits().keyboardAppearance = keyboardAppearance();
}

void ExerciseListViewController::exerciseImageDidChangeNotification() {
    // Every cached icon goes, so each row draws its icon again.
    iconCache->removeAllIcons();
    tableView()->reloadData();
}

// MARK: Icons and search

void ExerciseListViewController::startExerciseIconGeneratorWithCondition(
    const std::shared_ptr<KVExerciseIconGeneratorCondition>& condition,
    const platform::IndexPath& forIndexPath) {
    // Passed on to the icon cache, which draws the icon for that row.
    iconCache->startExerciseIconGeneratorWithCondition(condition, forIndexPath);
}

void ExerciseListViewController::filterContentForSearchText(const std::string& searchText,
                                                            const std::string& /*scope*/) {
    // The scope is ignored; the positions index exerciseObjectsArray and are read by sourceArray
    // for the results table.
    filteredExercisePositions = searchFilter_.positionsMatching(searchText);
}

// MARK: Lifecycle

void ExerciseListViewController::viewDidLoad() {
    std::weak_ptr<ExerciseListViewController> weak = sharedAs<ExerciseListViewController>();
    // The icon cache must exist before setUpSearch, which also shows it in the results table; it
    // names a row through the main table.
    iconCache = KVExerciseIconCache::create(tableView(), [weak](const platform::IndexPath& indexPath) {
        auto self = weak.lock();
        return self ? self->exerciseNameInTable(*self->tableView(), indexPath) : std::nullopt;
    });
    platform::Analytics::logEvent("Selected View: Exercise List");
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Each observer holds the screen weakly and does nothing once it is gone.
    observations_.push_back(center.addObserver(KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
        if (auto self = weak.lock()) {
            self->styleDidChangeNotification();
        }
    }));
    observations_.push_back(center.addObserver(kExerciseImageDidChangeNotification, [weak](const auto&) {
        if (auto self = weak.lock()) {
            self->exerciseImageDidChangeNotification();
        }
    }));
    for (const char* name : {kDismissPopOverNotification, kLoadGraphExerciseListNotification}) {
        observations_.push_back(center.addObserver(name, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) {
                self->receivedNotification(notification);
            }
        }));
    }
    KVStatusMessage::registerGreyOrangeStyle();
    if (auto navigation = navigationController()) {
        navigation->view()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    }
    setUpSearch();
    // Both right buttons are built before setRightButtonForMode picks one for the mode.
    rightButton = makeEditButton();
    rightButton2 = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Save, [weak] {
        if (auto self = weak.lock()) {
            self->popToMusclegroup();
        }
    });
    setRightButtonForMode();
    mySearchBar->setBackgroundColor(platform::Color::lightGray());
    filteredExercisePositions.clear();
    // A new screen starts with no picks.
    forgetPicksExcept({});
    tableView()->setAllowsSelectionDuringEditing(true);
    searchDisplayController->searchResultsTableView()->setAllowsSelectionDuringEditing(true);
    tableView()->reloadData();
    registerPreviewing();
}

// A firm press previews a row of the list, and of the search results that lie over it; only on
// phones with force touch.
void ExerciseListViewController::registerPreviewing() {
    const auto& device = platform::Device::current();
    if (device.systemMajorVersion() < 9 || !device.forceTouchAvailable || KVCatalogueMode::isTablet()) {
        return;
    }
    // Earlier contexts are unregistered first, so a call after a style change does not register a
    // table twice.
    for (const auto& context : previewingContexts_) {
        unregisterForPreviewing(context);
    }
    const auto delegate = sharedAs<platform::PreviewingDelegate>();
    previewingContexts_ = {
        registerForPreviewing(delegate, tableView()),
        registerForPreviewing(delegate, searchDisplayController->searchResultsTableView())};
}

void ExerciseListViewController::setUpSearch() {
    // A new search bar, display controller and results background on each call; the bar starts at
    // zero height and takes its own height from sizeToFit.
    mySearchBar = platform::SearchBar::create(platform::Rect::make(0, 0, tableView()->bounds().width(), 0));
    mySearchBar->sizeToFit();
    mySearchBar->setDelegate(sharedAs<platform::SearchBarDelegate>());
    searchDisplayController = platform::SearchDisplayController::create(mySearchBar, weak_from_this());
    searchDisplayController->setDelegate(sharedAs<platform::SearchDisplayDelegate>());
    searchDisplayController->setSearchResultsDataSource(sharedAs<platform::TableViewDataSource>());
    searchDisplayController->setSearchResultsDelegate(sharedAs<platform::TableViewDelegate>());
    auto results = searchDisplayController->searchResultsTableView();
    std::weak_ptr<ExerciseListViewController> weak = sharedAs<ExerciseListViewController>();
    // The results table is held weakly by its row-naming function, which names nothing once the
    // screen or the table is gone.
    iconCache->showAlsoIn(results,
                          [weak, table = std::weak_ptr(results)](
                              const platform::IndexPath& indexPath) -> std::optional<std::string> {
                              auto self = weak.lock();
                              auto shown = table.lock();
                              return self && shown ? self->exerciseNameInTable(*shown, indexPath)
                                                   : std::nullopt;
                          });
    results->setTableFooterView(platform::View::create());
    resultsBackground = platform::PatternView::create(tableView()->bounds());
    resultsBackground->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    results->setBackgroundView(resultsBackground);
    mySearchBar->setBarTintColor(KVStyle::backgroundColor());
    mySearchBar->traits().keyboardAppearance = keyboardAppearance();
    // The search bar is the list's header, so it scrolls with the rows.
    tableView()->setTableHeaderView(mySearchBar);
}

// While a search is shown the title waits aside, as the right button does, until the search ends.
void ExerciseListViewController::setTitle(std::optional<std::string> title) {
    platform::TableViewController::setTitle(title);
    if (searchDisplayController && searchDisplayController->isActive()) {
        titleToShowAfterSearch = std::move(title);
        navigationItem()->setTitle(std::nullopt);
    }
}

// While a search is shown the button waits aside until the search ends.
void ExerciseListViewController::setRightButtonForMode() {
    std::shared_ptr<platform::BarButtonItem> button;
    // A mode other than picking or catalogue gets no right button.
    const long tag = KVCatalogueMode::tag(*this);
    if (tag == KVCatalogueMode::kWorkoutPicking) {
        button = rightButton2;
    } else if (tag == KVCatalogueMode::kCatalogue) {
        button = rightButton;
    }
    if (searchDisplayController && searchDisplayController->isActive()) {
        barButtonItemToShowAfterSearch = button;
        return;
    }
    navigationItem()->setRightBarButtonItem(button);
}

// The rows are read again only when what they were read from changed (coming back from an
// exercise's detail reads nothing).
void ExerciseListViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    reloadTableIfOutdated();
    // The results table may have been replaced since the last appearance, so selection while
    // editing is allowed on it again.
    searchDisplayController->searchResultsTableView()->setAllowsSelectionDuringEditing(true);
    setRightButtonForMode();
}

// Editing ends when the screen leaves, so it comes back with the Edit button.
void ExerciseListViewController::viewWillDisappear(bool animated) {
    platform::TableViewController::viewWillDisappear(animated);
    if (tableView()->isEditing()) {
        stopEeditingTable();
    }
    takeSearchOverlaysAway();
}

void ExerciseListViewController::viewDidAppear(bool animated) {
    platform::TableViewController::viewDidAppear(animated);
    // The results set aside by takeSearchOverlaysAway are put back.
    bringSearchResultsBack();
}

// The search's results and dimming lie beside the list's view, so they would stay over the next
// screen: a search without text ends, the results of one with text wait for the list's return.
void ExerciseListViewController::takeSearchOverlaysAway() {
    if (!searchDisplayController->isActive()) {
        return;
    }
    if (mySearchBar->text().empty()) {
        searchDisplayController->setActive(false, false);
        return;
    }
    searchDisplayController->searchResultsTableView()->removeFromSuperview();
}

// Only when a search with text is active, the list has a superview and the results are not already
// in one; they go directly above the list's view.
void ExerciseListViewController::bringSearchResultsBack() {
    auto results = searchDisplayController->searchResultsTableView();
    auto host = view()->superview();
    if (searchDisplayController->isActive() && !mySearchBar->text().empty() && host &&
        !results->superview()) {
        host->insertSubviewAbove(results, view());
    }
}

// Tablets show the list in landscape only, phones in portrait only.
unsigned ExerciseListViewController::supportedInterfaceOrientations() const {
    return KVCatalogueMode::isTablet() ? platform::InterfaceOrientationMaskLandscape
                                       : platform::InterfaceOrientationMaskPortrait;
}

// MARK: Both tables

bool ExerciseListViewController::isResultsTable(const platform::TableView& tableView) const {
    // The tables are told apart by identity, not by contents.
    return searchDisplayController && &tableView == searchDisplayController->searchResultsTableView().get();
}

bool ExerciseListViewController::showsArmsSections(const platform::TableView& tableView) const {
    // The results table always has one section.
    return muscleGroup == "Arms" && !isTorsa() && !isResultsTable(tableView);
}

ExerciseRows ExerciseListViewController::sourceArray(platform::TableView& tableView, long section) {
    // Any section past 1 maps to forearms.
    if (showsArmsSections(tableView)) {
        switch (section) {
            case 0:
                return ExerciseRows(bicepsObjectsArray);
            case 1:
                return ExerciseRows(tricepsObjectsArray);
            default:
                return ExerciseRows(forearmsObjectsArray);
        }
    }
    // The results table sees the full list through the search's positions; the main table sees it
    // whole.
    return isResultsTable(tableView) ? ExerciseRows(exerciseObjectsArray, &filteredExercisePositions)
                                     : ExerciseRows(exerciseObjectsArray);
}

std::optional<std::string> ExerciseListViewController::exerciseNameInTable(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    const auto source = sourceArray(table, indexPath.section);
    // A row outside the source gives no name.
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= source.size()) {
        return std::nullopt;
    }
    return source[std::size_t(indexPath.row)].name;
}

long ExerciseListViewController::numberOfSections(platform::TableView& tableView) {
    return showsArmsSections(tableView) ? long(kArmsSectionKeys.size()) : 1;
}

long ExerciseListViewController::numberOfRowsInSection(platform::TableView& tableView, long section) {
    return long(sourceArray(tableView, section).size());
}

std::shared_ptr<platform::TableViewCell> ExerciseListViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    // Cells are made once and reused; the selection style and icon corners are set only when a
    // cell is made, the background on every use.
    auto cell = tableView.dequeueReusableCell("Cell");
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
        cell->imageView()->setCornerRadius(10);
        cell->imageView()->setClipsToBounds(true);
    }
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    configureCell(*cell, tableView, indexPath);
    return cell;
}

// A reused cell is cleared first, so that a row never shows another exercise's name or icon.
void ExerciseListViewController::configureCell(platform::TableViewCell& cell, platform::TableView& tableView,
                                               const platform::IndexPath& indexPath) {
    cell.textLabel()->setText("");
    cell.imageView()->setImage(std::nullopt);
    cell.setAccessoryType(platform::TableViewCellAccessoryType::None);
    const auto source = sourceArray(tableView, indexPath.section);
    // An unread list, or a row outside the source, leaves the cell blank.
    if (!exerciseListArray || indexPath.row < 0 || std::size_t(indexPath.row) >= source.size()) {
        return;
    }
    const Exercise& exercise = source[std::size_t(indexPath.row)];
    const std::string name = exercise.name.value_or("");
    auto label = cell.textLabel();
    label->setText(name);
    label->setTextColor(KVStyle::cellTextColor());
    label->setFont(listFont(17));
    label->setAdjustsFontForContentSizeCategory(KVStyle::usesDynamicType());
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    cell.setAccessoryView(nullptr);
    // Checkmarks appear only while picking for a workout.
    if (KVCatalogueMode::tag(*this) == KVCatalogueMode::kWorkoutPicking &&
        std::find(exercisesToSave.begin(), exercisesToSave.end(), name) != exercisesToSave.end()) {
        cell.setAccessoryType(platform::TableViewCellAccessoryType::Checkmark);
    }
    // The image text is read only when the icon text is exactly "icon": an exercise with icon
    // "icon" and no image text reads the image column; any other icon gives no image.
    const std::string icon = exercise.icon ? *exercise.icon : storedPictureText(kStoredIconQuery, name);
    const std::string image = icon != "icon"   ? ""
                              : exercise.image ? *exercise.image
                                               : storedPictureText(kStoredImageQuery, name);
    iconCache->showIconInCell(cell, name, icon, image, indexPath);
}

// Read on a connection of its own: a cell may be built while the screen's connection is in use.
std::string ExerciseListViewController::storedPictureText(const char* query, const std::string& name) const {
    SQLiteConnection connection;
    // Read-only; a connection that cannot open, or no row for the name, gives "".
    if (!connection.open(KVDatabase::databasePath(), SQLITE_OPEN_READONLY)) {
        return "";
    }
    SQLiteStatement statement(connection.handle(), query);
    statement.bindText(1, name);
    return statement.stepRow() ? statement.textOrEmpty(0) : "";
}

std::optional<double> ExerciseListViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) {
    // 55 points, scaled by the default font metrics while dynamic type is in use.
    return KVStyle::usesDynamicType() ? platform::FontMetrics::defaultMetrics().scaledValue(kRowHeight)
                                      : kRowHeight;
}

std::optional<double> ExerciseListViewController::heightForHeaderInSection(platform::TableView& tableView,
                                                                           long) {
    // Only the Arms group has headers, and the results table has none unless under Torsa.
    if (muscleGroup != "Arms" || (isResultsTable(tableView) && !isTorsa())) {
        return 0.0;
    }
    return kArmsHeaderHeight;
}

std::shared_ptr<platform::View> ExerciseListViewController::viewForHeaderInSection(
    platform::TableView& tableView, long section) {
    if (muscleGroup != "Arms" || (isResultsTable(tableView) && !isTorsa())) {
        return nullptr;
    }
    auto label =
        platform::Label::create(platform::Rect::make(0, 0, view()->bounds().width(), kArmsHeaderLabelHeight));
    // Under Torsa the header stays without text.
    if (!isTorsa() && section >= 0 && std::size_t(section) < kArmsSectionKeys.size()) {
        const char* key = kArmsSectionKeys[std::size_t(section)];
        label->setText(platform::LocalizedUI(key, key));
    }
    label->setTextColor(KVStyle::orangeColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(KVStyle::backgroundColor());
    label->setFont(listFont(18));
    label->setAdjustsFontForContentSizeCategory(KVStyle::usesDynamicType());
    return label;
}

void ExerciseListViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                         const platform::IndexPath& indexPath) {
    // The main table's row is deselected, then, in the catalogue, the tapped table's row too.
    this->tableView()->deselectRowAtIndexPath(indexPath, true);
    const auto source = sourceArray(tableView, indexPath.section);
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= source.size()) {
        return;
    }
    // A copy, because the source is only a view of the lists.
    const Exercise exercise = source[std::size_t(indexPath.row)];
    const long tag = KVCatalogueMode::tag(*this);
    if (tag == KVCatalogueMode::kCatalogue) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        if (tableView.isEditing()) {
            // While editing a tap opens the editor; otherwise the detail. Other modes than
            // catalogue and picking do nothing.
            showExerciseEditor(exercise);
        } else {
            pushOntoStack(exerciseDetailFor(exercise));
        }
    } else if (tag == KVCatalogueMode::kWorkoutPicking) {
        toggleCheck(tableView, indexPath, exercise);
    }
}

// The detail reads the exercise named by the application delegate's exerciseNameForDB.
std::shared_ptr<platform::ViewController> ExerciseListViewController::exerciseDetailFor(
    const Exercise& exercise) {
    if (auto delegate = KVApplicationState::shared()) {
        delegate->exerciseNameForDB = exercise.name.value_or("");
    }
    auto detail = std::make_shared<ExerciseDetailViewController>();
    // The detail gets this screen's workout name.
    detail->workoutName = workoutName;
    detail->setTitle(platform::LocalizedUI("ExerciseDetails", "Exercise Details"));
    return detail;
}

// An editor without the stored record would save the exercise as a new one: it opens only on a
// record that could be read.
void ExerciseListViewController::showExerciseEditor(const Exercise& exercise) {
    openDB();
    const bool read = getExerciseFromTableExercise("Exercise", exercise.name.value_or(""));
    closeDB();
    if (!read) {
        ReadFailure::tell();
        return;
    }
    auto editor = std::make_shared<ExerciseAddViewController>();
    editor->setExerciseDetails(exerciseDetails);
    editor->setTitle(platform::LocalizedUI("Edit", "Edit"));
    pushOntoStack(editor);
    // Editing ends only after the editor has been pushed.
    if (tableView()->isEditing()) {
        stopEeditingTable();
    }
}

void ExerciseListViewController::pushOntoStack(const std::shared_ptr<platform::ViewController>& controller) {
    // Without a navigation controller nothing is pushed.
    if (auto navigation = navigationController()) {
        navigation->pushViewController(controller, true);
    }
}

// MARK: Search

void ExerciseListViewController::searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) {
    // Editing ends when a search begins in the catalogue.
    if (KVCatalogueMode::navigationTag(*this) == KVCatalogueMode::kCatalogue && tableView()->isEditing()) {
        stopEeditingTable();
    }
    // The title and right button are kept aside and cleared while the search lasts; setTitle and
    // setRightButtonForMode update these kept values while it is active.
    titleToShowAfterSearch = navigationItem()->title();
    barButtonItemToShowAfterSearch = navigationItem()->rightBarButtonItem();
    navigationItem()->setTitle(std::nullopt);
    navigationItem()->setRightBarButtonItem(nullptr);
    auto results = searchDisplayController->searchResultsTableView();
    // "bg-light" is the normal theme's ground; the dark theme's results keep its table colour.
    resultsBackground->setPatternImage(KVStyle::checkIfDarkTheme() ? std::nullopt
                                                                   : platform::Image::named("bg-light"));
    results->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
}

void ExerciseListViewController::searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) {
    // The title and button kept aside come back when the search ends.
    navigationItem()->setTitle(titleToShowAfterSearch);
    navigationItem()->setRightBarButtonItem(barButtonItemToShowAfterSearch);
}

bool ExerciseListViewController::shouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                                  const std::string& searchString) {
    // The positions are recomputed before the results table reloads, so the reload shows them.
    filterContentForSearchText(searchString, "");
    return true;
}

void ExerciseListViewController::textDidBeginEditing(platform::SearchBar&) {
    // Typing in the search ends editing in the catalogue.
    if (KVCatalogueMode::navigationTag(*this) == KVCatalogueMode::kCatalogue && tableView()->isEditing()) {
        stopEeditingTable();
    }
}

void ExerciseListViewController::searchButtonClicked(platform::SearchBar& searchBar) {
    // Only the keyboard goes; the search and its results stay.
    searchBar.resignFirstResponder();
}

void ExerciseListViewController::cancelButtonClicked(platform::SearchBar&) {
    // Cancelling ends editing in the catalogue and redraws the list.
    if (KVCatalogueMode::navigationTag(*this) == KVCatalogueMode::kCatalogue && tableView()->isEditing()) {
        stopEeditingTable();
    }
    tableView()->reloadData();
}

// MARK: Peek

std::shared_ptr<platform::ViewController>
ExerciseListViewController::previewingContextViewControllerForLocation(platform::PreviewingContext& context,
                                                                       platform::Point location) {
    auto main = tableView();
    // A press on the results table goes straight to its own lookup.
    if (context.sourceView() != main) {
        return searchResultPreview(location);
    }
    auto indexPath = main->indexPathForRowAtPoint(location);
    if (!indexPath) {
        return nullptr;
    }
    // With a search active the press lands on the results lying over the list, so the point is
    // converted into their coordinates.
    if (searchDisplayController->isActive()) {
        auto results = searchDisplayController->searchResultsTableView();
        return searchResultPreview(results->convertPointFromView(location, main.get()));
    }
    const auto source = sourceArray(*main, indexPath->section);
    if (indexPath->row < 0 || std::size_t(indexPath->row) >= source.size()) {
        return nullptr;
    }
    // Building the preview already sets the delegate's exerciseNameForDB.
    return exerciseDetailFor(source[std::size_t(indexPath->row)]);
}

// The point in the results table's coordinates.
std::shared_ptr<platform::ViewController> ExerciseListViewController::searchResultPreview(
    platform::Point location) {
    auto results = searchDisplayController->searchResultsTableView();
    const auto path = results->indexPathForRowAtPoint(location);
    // The results table has one section, so section 0 is its whole source.
    const auto found = sourceArray(*results, 0);
    if (!path || path->row < 0 || std::size_t(path->row) >= found.size()) {
        return nullptr;
    }
    return exerciseDetailFor(found[std::size_t(path->row)]);
}

void ExerciseListViewController::previewingContextCommitViewController(
    platform::PreviewingContext&, const std::shared_ptr<platform::ViewController>& controller) {
    // A preview is pushed only in the catalogue; in other modes it is dropped.
    if (KVCatalogueMode::navigationTag(*this) == KVCatalogueMode::kCatalogue) {
        pushOntoStack(controller);
    }
}
