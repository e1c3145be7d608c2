/*
 * Runs the workouts list: one entry row leading to the personal workout, then one row per workout
 * read from the workouts' own rows. workoutNameArray and workoutIDArray are parallel: index i in
 * both describes the same workout, and each refill, delete and move changes both together. In
 * browse mode rows open, edit, copy, delete and reorder; with addingToWorkout set, a tap checks
 * one workout and Save adds the exercise held in exerciseArray to it. Each read or write opens db,
 * runs and closes it; writes go through WatchedWrite::attempt with sameWorkout checks, and a
 * NoRowChanged outcome reloads the list from storage.
 */
#include "workouts/WorkoutViewController.h"

#include <algorithm>
#include <utility>

#include "catalog/KVCatalogManager.h"
#include "core/KVApplicationState.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVExerciseCheck.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "core/SQLiteStatement.h"
#include "core/WatchedWrite.h"
#include "generator/PersonalWorkoutViewController.h"
#include "generator/TQFitnessTestController.h"
#include "generator/TQWorkoutGenerator.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewRowAction.h"
#include "workouts/WorkoutAddViewController.h"
#include "workouts/WorkoutExerciseListViewController.h"
#include "workouts/WorkoutOwnRow.h"
#include "workouts/WorkoutStatements.h"

namespace {

// Base row height, scaled by the font metrics when dynamic type is on.
constexpr double kWorkoutRowHeight = 45;
constexpr double kHeaderHeight = 30;
// Passed with every workout write statement built here.
constexpr const char* kWorkoutChanges = "iOSworkoutChanges";
// Reuse identifiers of the workout rows and of the entry row.
constexpr const char* kWorkoutCell = "Cell";
constexpr const char* kEntryCell = "alertCellIdentifier";

platform::Font rowFont() {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(17, false));
}

template <typename Self>
std::function<void()> weakAction(const std::shared_ptr<Self>& self, void (Self::*method)()) {
    // The action holds only a weak pointer, so a button or completion block does not keep the
    // controller alive; once the controller is gone the call does nothing.
    std::weak_ptr<Self> weak = self;
    return [weak, method] {
        if (auto strong = weak.lock()) {
            (strong.get()->*method)();
        }
    };
}

template <typename Entry>
void moveEntry(std::vector<Entry>& entries, long from, long to) {
    // Removes at from, then inserts at to in the shortened vector, so to is the final index:
    // [a,b,c,d] with from 0 and to 2 becomes [b,c,a,d]. Both indices must lie inside the vector.
    auto moved = std::move(entries[std::size_t(from)]);
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, std::move(moved));
}

}  // namespace

WorkoutViewController::WorkoutViewController(platform::TableViewStyle style)
    : platform::TableViewController(style) {}

WorkoutViewController::~WorkoutViewController() = default;

// MARK: Statements

void WorkoutViewController::loadData() {
    db.open(KVDatabase::databasePath());
    const bool read = getAllWorkoutsFromTableWorkout();
    db.close();
    // The table reloads even after a failed read, showing the emptied list before the failure is
    // told.
    tableView()->reloadData();
    if (!read) {
        ReadFailure::tell();
    }
}

bool WorkoutViewController::getAllWorkoutsFromTableWorkout() {
    auto workouts = SQLiteStatement::checkedRows(
        db.handle(), WorkoutStatements::workoutNames(), [](const SQLiteStatement& row) {
            return std::pair{row.textOrEmpty(0), WorkoutOwnRow::idFrom(row.textOrEmpty(1))};
        });
    const bool read = !workouts.failed();
    // Both arrays are cleared even when the read failed; valueOr({}) then adds nothing, so they
    // stay the same length.
    workoutNameArray.clear();
    workoutIDArray.clear();
    for (auto& [name, id] : std::move(workouts).valueOr({})) {
        workoutNameArray.push_back(std::move(name));
        workoutIDArray.push_back(id);
    }
    return read;
}

SQLiteConnection::RowWrite WorkoutViewController::deleteWorkoutFromTableWorkoutWithName(
    const std::string& name, long workoutID) {
    // The delete only applies while the own row still carries that id under that name.
    return WatchedWrite::attempt(db, {{WorkoutStatements::deleteWorkout(name), kWorkoutChanges, true}},
                                 {{WorkoutStatements::sameWorkout(workoutID, name)}});
}

WatchedStatement WorkoutViewController::setOrderinTableWorkout(long position,
                                                               const std::string& withWorkoutName) {
    // Only builds the statement; moveRowAtIndexPath runs all of them as one attempt.
    return {WorkoutStatements::setWorkoutOrder(position, withWorkoutName), kWorkoutChanges, true};
}

SQLiteConnection::RowWrite WorkoutViewController::insertExerciseIntoWorkoutWithName(
    const std::string& name, long workoutID, const std::string& exerciseName, const std::string& musclegroup,
    const std::string& exerciseID) {
    // Guarded twice: the workout must still be the one read, and the exercise must still be the
    // row readExerciseRow captured.
    return WatchedWrite::attempt(
        db,
        {{WorkoutStatements::insertExerciseAtEnd(name, exerciseName, musclegroup, exerciseID),
          kWorkoutChanges}},
        {{WorkoutStatements::sameWorkout(workoutID, name)},
         {KVExerciseCheck::sameRow(exerciseArray, exerciseRow)}});
}

// The exercise is added only while it is the row read as the screen opened.
void WorkoutViewController::readExerciseRow() {
    db.open(KVDatabase::databasePath());
    // Runs once, from viewDidLoad in adding mode; addExerciseToWorkout checks against this row.
    exerciseRow = KVExerciseCheck::readRowid(db.handle(), exerciseArray);
    db.close();
}

// MARK: Buttons

void WorkoutViewController::setEditButtons() {
    auto self = sharedAs<WorkoutViewController>();
    // Browse mode: Edit on the right, Add on the left.
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Edit, weakAction(self, &WorkoutViewController::startEeditingTable)));
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Add, weakAction(self, &WorkoutViewController::insertNewWorkout)));
}

void WorkoutViewController::startEeditingTable() {
    setEditing(true, true);
    auto self = sharedAs<WorkoutViewController>();
    // Done replaces Edit while editing; previews stay off until stopEeditingTable registers them
    // again.
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, weakAction(self, &WorkoutViewController::stopEeditingTable)));
    unregisterPreviews();
}

void WorkoutViewController::stopEeditingTable() {
    setEditing(false, true);
    setEditButtons();
    registerPreviews();
}

void WorkoutViewController::registerPreviews() {
    // The check keeps a second registration from replacing a live one.
    if (KVStyle::offersPreviews() && !previewingContext_) {
        previewingContext_ = registerForPreviewing(sharedAs<platform::PreviewingDelegate>(), tableView());
    }
}

void WorkoutViewController::unregisterPreviews() {
    if (previewingContext_) {
        unregisterForPreviewing(previewingContext_);
        previewingContext_.reset();
    }
}

void WorkoutViewController::insertNewWorkout() {
    auto editor = std::make_shared<WorkoutAddViewController>();
    // The editor gets the current names of every workout.
    editor->setWorkoutNameArray(workoutNameArray);
    editor->setTitle(platform::LocalizedUI("New", "New"));
    // A tablet pushes the editor; a phone presents it in its own navigation controller.
    if (KVStyle::isTablet()) {
        pushOntoStack(editor);
    } else {
        presentViewController(platform::NavigationController::create(editor), true);
    }
    // Adding a workout ends editing mode.
    if (isEditing()) {
        stopEeditingTable();
    }
}

void WorkoutViewController::addExerciseToWorkout() {
    // A checked index at or past the list's end shows a hint and writes nothing.
    if (selectedIndex >= long(workoutNameArray.size())) {
        KVStatusMessage::show("AlertSelectWorkout", "Please select workout first");
        return;
    }
    // A short exerciseArray yields empty strings; indices 0, 1 and 9 go in as exercise name,
    // muscle group and exercise id.
    auto field = [this](std::size_t index) {
        return index < exerciseArray.size() ? exerciseArray[index] : "";
    };
    db.open(KVDatabase::databasePath());
    const auto outcome = insertExerciseIntoWorkoutWithName(
        workoutName, workoutIDArray[std::size_t(selectedIndex)], field(0), field(1), field(9));
    db.close();
    // A workout renamed or deleted meanwhile: the list shows the workouts as they now stand, none checked.
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        selectedIndex = kNothingChecked;
        loadData();
    }
    // Only Changed confirms and leaves the screen; any other outcome stays here without a message.
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        return;
    }
    KVStatusMessage::show("AlertExerciseAdded", "Exercise was added to workout");
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// MARK: The personal-workout entry

std::optional<platform::Date> WorkoutViewController::nextDateForFitnessTest() {
    return TQFitnessTestController::nextDateForFitnessTest();
}

void WorkoutViewController::personalWorkoutTorsa() {
    // With no stored date the test counts as due now. A due date still ahead makes secondsSince
    // negative, so a workout is generated directly; otherwise the stored test results and goal are
    // removed and the test is shown.
    const auto due = nextDateForFitnessTest().value_or(platform::Clock::now());
    TQWorkoutGenerator generator;
    if (platform::Clock::now().secondsSince(due) < 0) {
        generator.prepare();
        generator.generate();
        loadData();
        return;
    }
    auto& group = KVDefaults::group();
    for (const char* key : {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"}) {
        group.removeObjectForKey(key);
    }
    group.synchronize();
    auto delegate = KVApplicationState::shared();
    // Stays empty when there is no application state.
    std::weak_ptr<platform::ViewController> root;
    if (delegate) {
        root = delegate->tabBarController();
    }
    // The member keeps the test controller alive while it shows.
    fitnessTestController = std::make_shared<TQFitnessTestController>(root);
    fitnessTestController->show();
    fitnessTestController->setCompletionBlock(
        weakAction(sharedAs<WorkoutViewController>(), &WorkoutViewController::loadData));
}

void WorkoutViewController::willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {
    if (auto navigation = navigationController()) {
        // The overlay goes on the navigation view; the save callback below hides it.
        platform::ProgressOverlay::showAddedTo(navigation->view(), true);
    }
}

bool WorkoutViewController::shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {
    std::weak_ptr<WorkoutViewController> weak = sharedAs<WorkoutViewController>();
    // The manager's answer is returned as the decision; its callback reloads the list and then
    // hides overlays until hideFor finds none left, clearing any stacked by repeated saves.
    return KVCatalogManager::sharedManager().personalWorkoutIsRestoring(false, 0, false, [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->loadData();
        if (auto navigation = self->navigationController()) {
            while (platform::ProgressOverlay::hideFor(*navigation->view(), true)) {
            }
        }
    });
}

// MARK: Notifications

void WorkoutViewController::styleDidChangeNotification() {
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
}

void WorkoutViewController::receivedNotification(const platform::Notification& notification) {
    // A generated workout reloads the list; every other notification is treated as a quick action.
    if (notification.name == "WorkoutGeneratedSuccessfully") {
        loadData();
        return;
    }
    // Only a dictionary object with a quickActionNumber opens a row, and only if that row is
    // inside the list.
    const auto* info = std::any_cast<platform::Dictionary>(&notification.object);
    if (!info) {
        return;
    }
    auto number = info->find("quickActionNumber");
    if (number == info->end()) {
        return;
    }
    const long row = long(number->second.integerValue());
    if (row >= 0 && row < long(workoutNameArray.size())) {
        openWorkout(row);
    }
}

// MARK: Lifecycle

void WorkoutViewController::viewDidLoad() {
    // Observers capture a weak pointer, and the tokens stay in observations_ for the controller's
    // life.
    std::weak_ptr<WorkoutViewController> weak = sharedAs<WorkoutViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
        if (auto self = weak.lock()) {
            self->styleDidChangeNotification();
        }
    }));
    for (const char* name : {"quickActionPerformed", "WorkoutGeneratedSuccessfully"}) {
        observations_.push_back(center.addObserver(name, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) {
                self->receivedNotification(notification);
            }
        }));
    }
    platform::Analytics::logEvent("Selected View: Workout");
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    const double width = view()->bounds().width();
    tableView()->setTableHeaderView(platform::View::create(platform::Rect::make(0, 0, width, 0.01)));
    tableView()->setTableFooterView(platform::View::create(platform::Rect::make(0, 0, width, 0.01)));
    KVStatusMessage::registerGreyOrangeStyle();
    // Adding mode reads the exercise row and shows Save instead of the edit buttons.
    if (addingToWorkout) {
        readExerciseRow();
        navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
            platform::BarButtonSystemItem::Save,
            weakAction(sharedAs<WorkoutViewController>(), &WorkoutViewController::addExerciseToWorkout)));
    } else {
        setEditButtons();
    }
    tableView()->setAllowsSelectionDuringEditing(true);
    setTitle(platform::LocalizedUI("WORKOUTS", "Workouts"));
    // Nothing is checked until the user taps a workout.
    selectedIndex = kNothingChecked;
    registerPreviews();
}

void WorkoutViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    // Reloads on every appearance, so changes made in pushed screens show on return.
    loadData();
}

void WorkoutViewController::viewDidAppear(bool animated) {
    platform::TableViewController::viewDidAppear(animated);
    tableView()->reloadData();
}

unsigned WorkoutViewController::supportedInterfaceOrientations() const {
    // Tablets allow landscape only, phones portrait only.
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscape
                               : platform::InterfaceOrientationMaskPortrait;
}

// MARK: Table

bool WorkoutViewController::isWorkoutRow(const platform::IndexPath& indexPath) const {
    // Guards every index into workoutNameArray from a table index path.
    return indexPath.section == kWorkoutsSection && indexPath.row >= 0 &&
           indexPath.row < long(workoutNameArray.size());
}

long WorkoutViewController::numberOfSections(platform::TableView&) {
    return 2;
}

long WorkoutViewController::numberOfRowsInSection(platform::TableView&, long section) {
    // The entry section has one row; any other section lists the workouts.
    return section == kEntrySection ? 1 : long(workoutNameArray.size());
}

std::shared_ptr<platform::TableViewCell> WorkoutViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    if (indexPath.section == kEntrySection) {
        auto cell = tableView.dequeueReusableCell(kEntryCell);
        if (!cell) {
            cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kEntryCell);
        }
        cell->setBackgroundColor(KVStyle::cellBackgroundColor());
        auto label = cell->textLabel();
        // The entry text depends on which variant isKelvaroTorsa reports.
        label->setText(KVConstants::sharedInstance().isKelvaroTorsa()
                           ? platform::LocalizedUI("PersonalWorkoutEntryTorsa",
                                                   "Take the fitness test for your personal workout")
                           : platform::LocalizedUI("PersonalWorkoutEntry", "Create your personal workout"));
        label->setNumberOfLines(2);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(KVStyle::orangeColor());
        label->setFont(rowFont());
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    auto cell = tableView.dequeueReusableCell(kWorkoutCell);
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kWorkoutCell);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    }
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    auto label = cell->textLabel();
    // A row outside the list gets an empty label instead of an out-of-range read.
    label->setText(isWorkoutRow(indexPath) ? workoutNameArray[std::size_t(indexPath.row)] : "");
    label->setTextColor(KVStyle::cellTextColor());
    label->setFont(rowFont());
    label->setAdjustsFontForContentSizeCategory(KVStyle::usesDynamicType());
    cell->imageView()->setImage(platform::Image::named("809-clipboard"));
    cell->imageView()->setRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    cell->imageView()->setTintColor(KVStyle::cellImageColor());
    // Reused cells get their accessory set every time, so only the row at selectedIndex shows the
    // checkmark.
    if (addingToWorkout) {
        cell->setAccessoryType(indexPath.row == selectedIndex
                                   ? platform::TableViewCellAccessoryType::Checkmark
                                   : platform::TableViewCellAccessoryType::None);
    } else {
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DetailButton);
    }
    return cell;
}

std::optional<double> WorkoutViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                     const platform::IndexPath&) {
    return KVStyle::usesDynamicType() ? platform::FontMetrics::defaultMetrics().scaledValue(kWorkoutRowHeight)
                                      : kWorkoutRowHeight;
}

std::optional<double> WorkoutViewController::heightForHeaderInSection(platform::TableView&, long) {
    return kHeaderHeight;
}

// The tablet's detail shows the first workout once per list.
void WorkoutViewController::willDisplayCell(platform::TableView& tableView, platform::TableViewCell&,
                                            const platform::IndexPath& indexPath) {
    // Only in browse mode on a tablet, for the first workout row, and only while cellSelected is
    // still false.
    if (!KVStyle::isTablet() || addingToWorkout || cellSelected || indexPath.section != kWorkoutsSection ||
        indexPath.row != 0) {
        return;
    }
    cellSelected = true;
    tableView.selectRowAtIndexPath(indexPath, false, platform::TableViewScrollPosition::None);
    // Calling the handler directly opens the workout; the handler then deselects the row again.
    didSelectRowAtIndexPath(tableView, indexPath);
}

void WorkoutViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                    const platform::IndexPath& indexPath) {
    // Selection is never kept; adding mode marks its choice with a checkmark.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == kEntrySection) {
        // The entry row does nothing in adding mode.
        if (addingToWorkout) {
            return;
        }
        if (KVConstants::sharedInstance().isKelvaroTorsa()) {
            personalWorkoutTorsa();
            return;
        }
        // Other variants present the questionnaire, with this controller as its delegate.
        auto questionnaire =
            std::make_shared<PersonalWorkoutViewController>(platform::TableViewStyle::Grouped);
        questionnaire->setDelegate(sharedAs<PersonalWorkoutViewControllerDelegate>());
        presentViewController(platform::NavigationController::create(questionnaire), true);
        return;
    }
    if (!isWorkoutRow(indexPath)) {
        return;
    }
    if (addingToWorkout) {
        // Adding mode remembers the name and checks the row instead of opening it.
        workoutName = workoutNameArray[std::size_t(indexPath.row)];
        checkWorkout(tableView, indexPath);
        return;
    }
    openWorkout(indexPath.row);
}

void WorkoutViewController::checkWorkout(platform::TableView& tableView,
                                         const platform::IndexPath& indexPath) {
    // The cell is null for an offscreen row, and oldCell is weak, so a freed cell is skipped;
    // tapping the checked row again keeps its checkmark.
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    auto previous = oldCell.lock();
    if (previous && previous != cell) {
        previous->setAccessoryType(platform::TableViewCellAccessoryType::None);
    }
    if (cell) {
        cell->setAccessoryType(platform::TableViewCellAccessoryType::Checkmark);
    }
    oldCell = cell;
    // selectedIndex lets cellForRowAtIndexPath draw the checkmark again when the row scrolls back.
    selectedIndex = indexPath.row;
}

void WorkoutViewController::openWorkout(long row) {
    // The row must be inside the list; each caller checks this first.
    workoutName = workoutNameArray[std::size_t(row)];
    // While editing, a tap opens the editor; otherwise a tablet fills its detail and a phone
    // pushes the exercise list.
    if (tableView()->isEditing()) {
        showEditorForWorkout(workoutName);
        return;
    }
    platform::Analytics::logEvent("Selected View: Workout -> Workout Selected");
    if (KVStyle::isTablet()) {
        showWorkoutInTabletDetail(workoutName);
        return;
    }
    auto list = std::make_shared<WorkoutExerciseListViewController>();
    list->setWorkoutName(workoutName);
    list->setTitle(workoutName);
    pushOntoStack(list);
}

std::shared_ptr<platform::NavigationController> WorkoutViewController::tabletDetailNavigation() const {
    auto split = splitViewController();
    // Null when there is no split view, it holds fewer than two controllers, or the second is not
    // a navigation controller.
    if (!split || split->viewControllers().size() < 2) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<platform::NavigationController>(split->viewControllers()[1]);
}

void WorkoutViewController::showWorkoutInTabletDetail(const std::string& name) {
    auto detail = tabletDetailNavigation();
    if (!detail) {
        return;
    }
    // Popping to the root leaves the exercise list at the front of the detail stack.
    if (detail->viewControllers().size() > 1) {
        detail->popToRootViewController(false);
    }
    auto list =
        std::dynamic_pointer_cast<WorkoutExerciseListViewController>(detail->viewControllers().front());
    if (!list) {
        return;
    }
    // The section cache is reset before the new workout's name is set and the table reloaded.
    list->resetCacheOfSectionShowLevel();
    list->setWorkoutName(name);
    list->setTitle(name);
    list->setMenuEnabled(true);
    list->reloadTable();
}

void WorkoutViewController::resetTabletDetail() {
    auto detail = tabletDetailNavigation();
    if (!detail) {
        return;
    }
    if (detail->viewControllers().size() > 1) {
        detail->popToRootViewController(false);
    }
    auto list =
        std::dynamic_pointer_cast<WorkoutExerciseListViewController>(detail->viewControllers().front());
    if (!list) {
        return;
    }
    // Emptied after any delete, whichever workout the detail showed: no title, no name, menu off.
    list->setTitle(std::nullopt);
    list->setWorkoutName("");
    list->setMenuEnabled(false);
    list->reloadTable();
}

void WorkoutViewController::showEditorForWorkout(const std::string& name) {
    auto editor = std::make_shared<WorkoutAddViewController>();
    editor->setWorkoutName(name);
    // Editing ends before the editor is pushed.
    if (isEditing()) {
        stopEeditingTable();
    }
    pushOntoStack(editor);
}

void WorkoutViewController::accessoryButtonTappedForRowWithIndexPath(platform::TableView&,
                                                                     const platform::IndexPath& indexPath) {
    if (!isWorkoutRow(indexPath)) {
        return;
    }
    platform::Analytics::logEvent("Selected View: Workout -> Workout Description Selected");
    showEditorForWorkout(workoutNameArray[std::size_t(indexPath.row)]);
}

void WorkoutViewController::copyWorkout(long row) {
    auto editor = std::make_shared<WorkoutAddViewController>();
    editor->setWorkoutName(workoutNameArray[std::size_t(row)]);
    // The editor is told to copy, and it gets every current workout name.
    editor->setCopyWorkout(true);
    editor->setWorkoutNameArray(workoutNameArray);
    pushOntoStack(editor);
}

void WorkoutViewController::pushOntoStack(const std::shared_ptr<platform::ViewController>& controller) {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(controller, true);
    }
}

bool WorkoutViewController::canEditRowAtIndexPath(platform::TableView&,
                                                  const platform::IndexPath& indexPath) {
    // Only workout rows in browse mode can be edited or moved; the entry row never can.
    return !addingToWorkout && indexPath.section == kWorkoutsSection;
}

bool WorkoutViewController::canMoveRowAtIndexPath(platform::TableView&,
                                                  const platform::IndexPath& indexPath) {
    return !addingToWorkout && indexPath.section == kWorkoutsSection;
}

void WorkoutViewController::commitEditingStyle(platform::TableView& tableView,
                                               platform::TableViewCellEditingStyle style,
                                               const platform::IndexPath& indexPath) {
    if (style == platform::TableViewCellEditingStyle::Delete && isWorkoutRow(indexPath)) {
        deleteWorkoutAtRow(tableView, indexPath.row);
    }
}

void WorkoutViewController::deleteWorkoutAtRow(platform::TableView& tableView, long row) {
    // The name is copied first, since the erase below would invalidate a reference into the array.
    const std::string name = workoutNameArray[std::size_t(row)];
    db.open(KVDatabase::databasePath());
    const auto outcome = deleteWorkoutFromTableWorkoutWithName(name, workoutIDArray[std::size_t(row)]);
    db.close();
    // A workout renamed or deleted meanwhile: the list shows the workouts as they now stand.
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        loadData();
    }
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        return;
    }
    // The same index leaves both arrays and the table, keeping all three in step.
    workoutNameArray.erase(workoutNameArray.begin() + row);
    workoutIDArray.erase(workoutIDArray.begin() + row);
    tableView.deleteRowsAtIndexPaths({{kWorkoutsSection, row}}, platform::TableViewRowAnimation::Fade);
    if (KVStyle::isTablet()) {
        resetTabletDetail();
    }
}

// Moves stay inside the workouts section.
platform::IndexPath WorkoutViewController::targetIndexPathForMoveFromRowAtIndexPath(
    platform::TableView&, const platform::IndexPath&, const platform::IndexPath& proposed) {
    // A proposal in a section before the workouts goes to their first row and one after it to
    // their last; inside, the row is clamped. With three workouts, a proposed row 5 becomes row 2.
    if (proposed.section < kWorkoutsSection) {
        return {kWorkoutsSection, 0};
    }
    const long last = std::max(0L, long(workoutNameArray.size()) - 1);
    if (proposed.section > kWorkoutsSection) {
        return {kWorkoutsSection, last};
    }
    return {kWorkoutsSection, std::clamp(proposed.row, 0L, last)};
}

void WorkoutViewController::moveRowAtIndexPath(platform::TableView& tableView,
                                               const platform::IndexPath& from,
                                               const platform::IndexPath& to) {
    if (!isWorkoutRow(from) || !isWorkoutRow(to)) {
        return;
    }
    // Works on copies, so the arrays change only once the write is confirmed.
    auto names = workoutNameArray;
    auto ids = workoutIDArray;
    moveEntry(names, from.row, to.row);
    moveEntry(ids, from.row, to.row);
    std::vector<WatchedStatement> statements;
    std::vector<WatchedCheck> sameWorkouts;
    // Every workout gets position index + 1, each guarded by its own sameWorkout check: moving row
    // 0 to 2 in [A,B,C] writes B=1, C=2, A=3.
    for (std::size_t position = 0; position < names.size(); ++position) {
        statements.push_back(setOrderinTableWorkout(long(position) + 1, names[position]));
        sameWorkouts.push_back({WorkoutStatements::sameWorkout(ids[position], names[position])});
    }
    db.open(KVDatabase::databasePath());
    const auto outcome = WatchedWrite::attempt(db, statements, sameWorkouts);
    db.close();
    // A workout renamed or deleted meanwhile: the list shows the workouts as they now stand.
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        loadData();
        return;
    }
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        // The rows go back to their stored order.
        tableView.reloadData();
        return;
    }
    workoutNameArray = std::move(names);
    workoutIDArray = std::move(ids);
}

std::vector<std::shared_ptr<platform::TableViewRowAction>>
WorkoutViewController::editActionsForRowAtIndexPath(platform::TableView&,
                                                    const platform::IndexPath& indexPath) {
    // No actions in adding mode or outside the list.
    if (addingToWorkout || !isWorkoutRow(indexPath)) {
        return {};
    }
    std::weak_ptr<WorkoutViewController> weak = sharedAs<WorkoutViewController>();
    auto remove = platform::TableViewRowAction::create(
        platform::TableViewRowActionStyle::Destructive, platform::LocalizedUI("Delete", "Delete"),
        [weak](platform::TableViewRowAction&, const platform::IndexPath& path) {
            auto self = weak.lock();
            // The path is checked again at tap time, since the list may have changed since the
            // actions were built.
            if (self && self->isWorkoutRow(path)) {
                self->deleteWorkoutAtRow(*self->tableView(), path.row);
            }
        });
    remove->setBackgroundColor(platform::Color::rgb(1, 0, 0));
    auto copy = platform::TableViewRowAction::create(
        platform::TableViewRowActionStyle::Normal, platform::LocalizedUI("Copy", "Copy"),
        [weak](platform::TableViewRowAction&, const platform::IndexPath& path) {
            auto self = weak.lock();
            if (self && self->isWorkoutRow(path)) {
                self->copyWorkout(path.row);
            }
        });
    copy->setBackgroundColor(platform::Color::white(2.0 / 3.0, 1));
    return {remove, copy};
}

// MARK: Peek

std::shared_ptr<platform::ViewController> WorkoutViewController::previewingContextViewControllerForLocation(
    platform::PreviewingContext&, platform::Point location) {
    auto indexPath = tableView()->indexPathForRowAtPoint(location);
    // No preview while editing or outside the list.
    if (!indexPath || !isWorkoutRow(*indexPath) || tableView()->isEditing()) {
        return nullptr;
    }
    // The preview controller is kept so a commit can change it before it is pushed.
    workoutDescriptionView = std::make_shared<WorkoutAddViewController>();
    workoutDescriptionView->setWorkoutName(workoutNameArray[std::size_t(indexPath->row)]);
    return workoutDescriptionView;
}

void WorkoutViewController::previewingContextCommitViewController(
    platform::PreviewingContext&, const std::shared_ptr<platform::ViewController>& controller) {
    if (workoutDescriptionView) {
        // The stored preview loses its left bar button before the committed controller is pushed.
        workoutDescriptionView->navigationItem()->setLeftBarButtonItem(nullptr);
    }
    pushOntoStack(controller);
}
