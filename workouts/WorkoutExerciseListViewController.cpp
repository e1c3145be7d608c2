/*
 * Shows one workout's rows, exercises and header separators, in a table, and lets the user reorder
 * and delete them, mark supersets, set targets and rest times, share a picture, and start logging.
 * Rows are read into exercisesForWorkoutArray, and supersetArray is kept index by index beside it;
 * reloadTable refreshes both, plus todayLogs, and redraws. Row writes in commitEditingStyle,
 * moveRowAtIndexPath and timerDoneButtonPressed open the connection, run one watched batch, close
 * it, and then update the held rows or read them again. Table editing and three modes (targets,
 * rest time, supersets) each swap the right bar button and change how cells are drawn. A timer bar
 * at the bottom shows only outside editing and only when an exercise exists.
 */
#include "workouts/WorkoutExerciseListViewController.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "body/GraphController.h"
#include "core/CQScale.h"
#include "core/KVApplicationState.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVOpenWorkout.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/ReadFailure.h"
#include "core/SQLiteStatement.h"
#include "core/SettingsChange.h"
#include "core/WatchedWrite.h"
#include "exercises/ExerciseDetailViewController.h"
#include "exercises/ExerciseViewController.h"
#include "exercises/KVExerciseIconCache.h"
#include "exercises/KVExerciseIconGenerator.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/KVWorkoutTimerView.h"
#include "logging/TorsaAddLogViewControllerCollection.h"
#include "logging/WorkoutTimerControls.h"
#include "platform/components/DropDownMenu.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Device.h"
#include "platform/services/ActivityType.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewRenderer.h"
#include "workouts/SeparatorAddViewController.h"
#include "workouts/SupersetCheck.h"
#include "workouts/TargetSetsRepsViewController.h"
#include "workouts/WorkoutOwnRow.h"
#include "workouts/WorkoutStatements.h"

namespace {

// Builds the accessory picture for mode cells; the caller sets its image and content mode.
std::shared_ptr<platform::ImageView> modeImageViewWithFrame(platform::Rect frame) {
    auto imageView = platform::ImageView::create();
    imageView->setFrame(frame);
    return imageView;
}

// Notification name attached to the delete and reorder statements built here.
constexpr const char* kRowsChanged = "iOSworkoutExercisesChanges";
constexpr const char* kOutsideWorkoutName = "sommmmme workkkkkout";
// Separate reuse identifiers keep header cells and exercise cells from being dequeued for each
// other's rows.
constexpr const char* kContentCell = "Cell";
constexpr const char* kHeaderCell = "HeaderCell";
// Heights before dynamic-type scaling; kBarHeight is the timer bar's height when it shows.
constexpr double kExerciseRowHeight = 44;
constexpr double kSeparatorHeight = 25;
constexpr double kBarHeight = 44;
constexpr platform::Size kPencilSize{59, 44};
constexpr platform::Size kModePictureSize{59, 29};
// Form-sheet size in points before CQScale::factor() is applied.
constexpr double kSheetWidth = 300;
constexpr double kHeaderSheetHeight = 110;
constexpr double kTargetSheetHeight = 244;
// Wait before the superset rule is checked again after a reorder.
constexpr double kSupersetCheckDelay = 1.0;
constexpr const char* kScreenshotFile = "screenshot.png";
constexpr const char* kProductWebAddress = "https://kelvaro.app";
constexpr const char* kActivityPrefix = "com.apple.UIKit.activity.";

// Records how a share of the workout's picture ended; nothing depends on it.
void logShareAnalytics(std::string activityType, bool completed) {
    // The platform prefix is swapped for readable text: kActivityPrefix followed by "Mail" becomes
    // "Share Workout with Mail".
    if (activityType.rfind(kActivityPrefix, 0) == 0) {
        activityType.replace(0, std::string(kActivityPrefix).size(), "Share Workout with ");
    }
    platform::Analytics::logEvent("Sharing", {{activityType, completed ? "done" : "canceled"}});
    platform::Analytics::logEvent(
        "Sharing General",
        {{"Content", "Workout"}, {"Completeion Workout", completed ? "Shared" : "Canceled"}});
    if (!completed) {
        return;
    }
    // Only completed shares get here. Method and content type name one of two services when the
    // activity text contains that name; otherwise they are "Other" and the raw type.
    const bool facebook = activityType.find("Facebook") != std::string::npos;
    const bool twitter = activityType.find("Twitter") != std::string::npos;
    platform::Analytics::logEvent("Share",
                                  {{"method", facebook  ? "Facebook"
                                              : twitter ? "Twitter"
                                                        : "Other"},
                                   {"contentName", "Logs Sharing"},
                                   {"contentType", facebook  ? "Facebook Post"
                                                   : twitter ? "Tweet"
                                                             : activityType},
                                   {"contentId", KVDefaults::group().stringForKey("UUID").value_or("")}});
}

// Chooses between the two variants throughout: timer bar, superset entry, target wording and which
// screen a row opens.
bool isTorsa() {
    return KVConstants::sharedInstance().isKelvaroTorsa();
}

// With dynamic type on, a 44-point height grows or shrinks with the user's text size; otherwise it
// stays as given.
double scaledHeight(double height) {
    return KVStyle::usesDynamicType() ? platform::FontMetrics::defaultMetrics().scaledValue(height) : height;
}

platform::Font contentFont(double size) {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(size, false));
}

// A missing picture appends nothing; a found one is a 12-point square attachment offset one point
// on y.
void appendPicture(platform::AttributedString& text, const char* name) {
    if (auto picture = platform::Image::named(name)) {
        text.appendAttachment(*picture, platform::Rect::make(0, -1, 12, 12));
    }
}

// Pulls one field from every entry, headers included, in row order, so index i in the result is
// row i of the table.
std::vector<std::string> column(const std::vector<WorkoutRowEntry>& entries, WorkoutRowEntry::Index index) {
    std::vector<std::string> values;
    values.reserve(entries.size());
    for (const auto& entry : entries) {
        values.push_back(entry[index]);
    }
    return values;
}

// The order for a row added at the end of the workout, from its stored rows: a move renumbers
// the stored rows but not the order texts of the rows held. The rows held serve when the read fails.
long nextStoredOrder(SQLiteConnection& db, const std::string& workoutName,
                     const std::vector<WorkoutRowEntry>& held) {
    // Opens and closes the shared connection itself; addExercise and insertSeparator call it while
    // the connection is closed.
    db.open(KVDatabase::databasePath());
    auto stored = SQLiteStatement::checkedRows(db.handle(), WorkoutStatements::listQuery(workoutName),
                                               WorkoutRowEntry::fromListQuery);
    db.close();
    return WorkoutRowEntry::nextOrder(std::move(stored).valueOr(held));
}

}  // namespace

// supersetArray starts as an empty vector, so its dereferences in this class never meet null.
WorkoutExerciseListViewController::WorkoutExerciseListViewController()
    : supersetArray(std::make_shared<std::vector<std::string>>()) {}

WorkoutExerciseListViewController::~WorkoutExerciseListViewController() = default;

// MARK: Rows

void WorkoutExerciseListViewController::openDB() {
    // Paired with closeDB around each batch of reads or writes in this class.
    db.open(KVDatabase::databasePath());
}

void WorkoutExerciseListViewController::closeDB() {
    db.close();
}

bool WorkoutExerciseListViewController::getExerciseFromTableWorkoutForWorkoutWithName(
    const std::string& name) {
    // Needs the connection open. Both reads run before either result is checked, so a failure of
    // either leaves the held rows, id and marks unchanged.
    auto entries = SQLiteStatement::checkedRows(db.handle(), WorkoutStatements::listQuery(name),
                                                WorkoutRowEntry::fromListQuery);
    const auto ownRow = WorkoutOwnRow::idOf(db.handle(), name);
    if (entries.failed() || ownRow.failed()) {
        return false;
    }
    // workoutRowID_ goes to the picker, the header editor and the superset check as the workout's
    // id.
    workoutRowID_ = *ownRow;
    exercisesForWorkoutArray = *std::move(entries);
    // Marks are rebuilt from the rows, so after a read supersetArray[i] belongs to
    // exercisesForWorkoutArray[i].
    supersetArray->clear();
    for (const auto& entry : exercisesForWorkoutArray) {
        // broken accumulates across reads: any broken row sets it, and only viewWillAppear clears
        // it, after showing the alert.
        broken = broken || entry.isBroken();
        supersetArray->push_back(entry[WorkoutRowEntry::kSuperset]);
    }
    return true;
}

std::string WorkoutExerciseListViewController::todayDayKey() {
    // The local calendar day as "yyyy-MM-dd" text, used as the key of the done-today query.
    return platform::DateFormatter("yyyy-MM-dd", platform::TimeZone::local())
        .stringFromDate(platform::Clock::now());
}

bool WorkoutExerciseListViewController::getAllLogsForTodayandWorkout(const std::string& name) {
    // Each result row gives its first column as text; todayLogs is replaced only when the whole
    // read succeeds.
    auto names = SQLiteStatement::checkedRows(db.handle(), WorkoutStatements::doneToday(name, todayDayKey()),
                                              [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    if (names.failed()) {
        return false;
    }
    todayLogs = *std::move(names);
    return true;
}

SQLiteConnection::RowWrite WorkoutExerciseListViewController::deleteExerciseFromTableWorkoutwithName(
    const std::string& exerciseName, long workoutID) {
    // The delete runs only while the check still finds the same id, workout and name; callers tell
    // Changed from NoRowChanged and from other outcomes.
    return WatchedWrite::attempt(
        db, {{WorkoutStatements::deleteRow(exerciseName, workoutID), kRowsChanged, true}},
        {{WorkoutStatements::sameRow(workoutID, workoutName, exerciseName)}});
}

WatchedStatement WorkoutExerciseListViewController::setOrderinTableWorkoutForExercise(long order,
                                                                                      long withID) {
    // Only builds the statement; moveRowAtIndexPath batches one per row into a single watched
    // write.
    return {WorkoutStatements::setRowOrder(order, withID), kRowsChanged, true};
}

void WorkoutExerciseListViewController::resetCacheOfSectionShowLevel() {
    // A fresh map replaces the held pointer, so section levels recorded earlier are gone for
    // logging screens opened afterwards.
    cacheOfSectionShowLevel = std::make_shared<std::map<std::string, std::string>>();
}

void WorkoutExerciseListViewController::reloadTable() {
    // Both reads share one open connection. If the rows read but today's logs fail, the rows are
    // new while todayLogs keeps its old names.
    openDB();
    // After the first read failed the second is not tried: it would only wait for the same lock.
    const bool read = getExerciseFromTableWorkoutForWorkoutWithName(workoutName) &&
                      getAllLogsForTodayandWorkout(workoutName);
    closeDB();
    // tableView is null until loadView has run.
    if (tableView) {
        tableView->reloadData();
    }
    // Runs after the reload because the bar's height depends on whether any exercise row is held.
    updateWorkoutTimerViewHeight();
    if (!read) {
        ReadFailure::tell();
    }
}

void WorkoutExerciseListViewController::setMenuEnabled(bool enabled) {
    if (rightButton) {
        rightButton->setEnabled(enabled);
    }
}

// Bounds check for indexes into exercisesForWorkoutArray; negative rows and rows at or past the
// end are rejected.
bool WorkoutExerciseListViewController::isRow(long row) const {
    return row >= 0 && row < long(exercisesForWorkoutArray.size());
}

// MARK: Buttons and editing

std::shared_ptr<platform::BarButtonItem> WorkoutExerciseListViewController::makeItem(
    platform::BarButtonSystemItem systemItem, void (WorkoutExerciseListViewController::*action)()) {
    // The closure holds a weak pointer, so a bar button never keeps the controller alive, and a
    // tap after the controller is gone does nothing.
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    return platform::BarButtonItem::withSystemItem(systemItem, [weak, action] {
        if (auto self = weak.lock()) {
            (self.get()->*action)();
        }
    });
}

std::shared_ptr<platform::BarButtonItem> WorkoutExerciseListViewController::makeMenuButton() {
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    auto action = [weak] {
        if (auto self = weak.lock()) {
            self->WorkoutAction();
        }
    };
    // Without the image, the menu button falls back to an ellipsis title.
    auto picture = platform::Image::named("727-more");
    auto button =
        picture ? platform::BarButtonItem::withImage(*picture, platform::BarButtonItemStyle::Plain, action)
                : platform::BarButtonItem::withTitle("…", platform::BarButtonItemStyle::Plain, action);
    button->view()->setAccessibilityIdentifier("workoutMenu");
    return button;
}

void WorkoutExerciseListViewController::registerPreviews() {
    // Registers at most once, because previewingContext_ stays set until unregisterPreviews; it
    // registers only where KVStyle offers previews.
    if (KVStyle::offersPreviews() && !previewingContext_) {
        previewingContext_ = registerForPreviewing(sharedAs<platform::PreviewingDelegate>(), tableView);
    }
}

void WorkoutExerciseListViewController::unregisterPreviews() {
    if (previewingContext_) {
        unregisterForPreviewing(previewingContext_);
        previewingContext_.reset();
    }
}

void WorkoutExerciseListViewController::startEeditingTable() {
    // Editing swaps the menu for Done, adds an Add button on the left, and turns previews off
    // until editing stops.
    tableView->setEditing(true, true);
    rightButton =
        makeItem(platform::BarButtonSystemItem::Done, &WorkoutExerciseListViewController::stopEeditingTable);
    navigationItem()->setRightBarButtonItem(rightButton);
    unregisterPreviews();
    leftButton =
        makeItem(platform::BarButtonSystemItem::Add, &WorkoutExerciseListViewController::addExercise);
    navigationItem()->setLeftBarButtonItem(leftButton);
    // Visible rows are redrawn so their heights and accessories fit editing; this also shrinks the
    // timer bar to zero.
    reloadCells();
}

void WorkoutExerciseListViewController::stopEeditingTable() {
    // Undoes startEeditingTable step by step: the menu returns, previews register again, and the
    // left button goes away.
    tableView->setEditing(false, true);
    rightButton = makeMenuButton();
    navigationItem()->setRightBarButtonItem(rightButton);
    registerPreviews();
    leftButton.reset();
    navigationItem()->setLeftBarButtonItem(nullptr);
    reloadCells();
}

void WorkoutExerciseListViewController::reloadCells() {
    // Only visible rows reload; other rows take the new look when cellForRowAtIndexPath builds
    // them.
    tableView->beginUpdates();
    tableView->reloadRowsAtIndexPaths(tableView->indexPathsForVisibleRows(),
                                      platform::TableViewRowAnimation::Middle);
    tableView->endUpdates();
    updateWorkoutTimerViewHeight();
}

void WorkoutExerciseListViewController::WorkoutAction() {
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    // Each menu entry calls its method through a weak pointer, as makeItem does.
    auto item = [weak](const char* key, const char* fallback, const char* picture,
                       void (WorkoutExerciseListViewController::*action)()) {
        return platform::DropDownMenu::Item{platform::LocalizedUI(key, fallback),
                                            platform::Image::named(picture), [weak, action] {
                                                if (auto self = weak.lock()) {
                                                    (self.get()->*action)();
                                                }
                                            }};
    };
    // Only the target entry's wording depends on isTorsa(); both wordings start target editing.
    std::vector<platform::DropDownMenu::Item> items = {
        item("Edit", "Edit", "704-compose_orange", &WorkoutExerciseListViewController::startEeditingTable),
        item("AddExercises", "Add Exercises", "709-plus_orange",
             &WorkoutExerciseListViewController::addExercise),
        item("AddnewHeader", "Add new header", "831-stack-2_orange",
             &WorkoutExerciseListViewController::insertSeparator),
        isTorsa() ? item("TargetSetsTime", "Target sets and time", "784-target_orange",
                         &WorkoutExerciseListViewController::startEnteringTargets)
                  : item("TargetSetsReps", "Target sets and reps", "784-target_orange",
                         &WorkoutExerciseListViewController::startEnteringTargets),
        item("Break Timer", "Break Timer", "timer-orange",
             &WorkoutExerciseListViewController::startEnteringBreakTime)};
    // The superset entry exists only when isTorsa() is false, and its title comes from
    // LocalizedCatalogue instead of LocalizedUI.
    if (!isTorsa()) {
        items.push_back(
            {platform::LocalizedCatalogue("Superset"), platform::Image::named("843-link-orange"), [weak] {
                 if (auto self = weak.lock()) {
                     self->startEnteringSupersets();
                 }
             }});
    }
    items.push_back(
        item("Share", "Share", "702-share_orange", &WorkoutExerciseListViewController::actionSheetShare));
    // menu is kept so viewWillDisappear can dismiss it; it is shown only when a navigation
    // controller exists.
    menu = platform::DropDownMenu::create(std::move(items));
    menu->setAlignment(platform::DropDownMenuAlignment::Right);
    menu->setStyle(KVStyle::checkIfDarkTheme() ? platform::DropDownMenuStyle::DarkGradient
                                               : platform::DropDownMenuStyle::Translucent);
    menu->setCloseImage(platform::Image::named("closex"));
    if (auto navigation = navigationController()) {
        menu->showFromNavigationController(navigation);
    }
}

void WorkoutExerciseListViewController::addExercise() {
    auto groups = std::make_shared<ExerciseViewController>();
    // The title, when set, takes precedence over workoutName as the name handed to the picker.
    groups->setWorkoutName(title().value_or(workoutName));
    groups->setWorkoutID(workoutRowID_);
    groups->setTabBarItem(platform::TabBarItem::create("", std::nullopt, std::nullopt, 11));
    groups->navigationItem()->setHidesBackButton(true);
    // order_nr on the shared application state receives the order for a row added at the end; it
    // is read from the database, falling back to the held rows.
    if (auto delegate = KVApplicationState::shared()) {
        delegate->order_nr = nextStoredOrder(db, workoutName, exercisesForWorkoutArray);
    }
    if (auto navigation = navigationController()) {
        navigation->pushViewController(groups, true);
    }
    // Editing starts after the push, so the list is already editing when the user returns to it.
    if (!tableView->isEditing()) {
        startEeditingTable();
    }
}

void WorkoutExerciseListViewController::presentFormSheet(
    const std::shared_ptr<platform::ViewController>& editor, double height, std::function<void()> shown) {
    // The backdrop is black at 70 percent opacity without blur; it is written through the
    // reference the presenter class returns, before each sheet.
    auto& background = platform::FormSheetPresenter::backgroundAppearance();
    background.color = platform::Color::white(0, 0.7);
    background.blurEffect = false;
    background.blurRadius = 5;
    const double factor = CQScale::factor();
    // The size is scaled by the layout factor: width 300 and kTargetSheetHeight 244 at factor 1.5
    // give a 450 by 366 sheet. The editor is wrapped in its own navigation controller.
    auto sheet = platform::FormSheetPresenter::create({kSheetWidth * factor, height * factor},
                                                      platform::NavigationController::create(editor));
    sheet->setShadowRadius(2);
    // Tapping the backdrop does not dismiss the sheet.
    sheet->setShouldDismissOnBackgroundViewTap(false);
    sheet->setShouldCenterVertically(true);
    sheet->presentFromViewController(sharedAs<platform::ViewController>(), true, std::move(shown));
}

void WorkoutExerciseListViewController::insertSeparator() {
    auto editor = std::make_shared<SeparatorAddViewController>();
    editor->setEditing(false, false);
    // The order places the new header after the last stored row.
    editor->setOrderNumber(
        static_cast<unsigned long>(nextStoredOrder(db, workoutName, exercisesForWorkoutArray)));
    editor->setWorkoutName(workoutName);
    editor->setWorkoutID(workoutRowID_);
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    // Once the sheet is up, the list enters editing unless it already is. Its Add button then
    // inserts another header, not an exercise.
    presentFormSheet(editor, kHeaderSheetHeight, [weak] {
        auto self = weak.lock();
        if (!self || self->tableView->isEditing()) {
            return;
        }
        self->tableView->setEditing(true, true);
        self->rightButton = self->makeItem(platform::BarButtonSystemItem::Done,
                                           &WorkoutExerciseListViewController::stopEeditingTable);
        self->navigationItem()->setRightBarButtonItem(self->rightButton);
        self->leftButton = self->makeItem(platform::BarButtonSystemItem::Add,
                                          &WorkoutExerciseListViewController::insertSeparator);
        self->navigationItem()->setLeftBarButtonItem(self->leftButton);
        self->reloadCells();
    });
}

void WorkoutExerciseListViewController::showSeparatorEditor(long row) {
    // The caller checks isRow before calling; the row is not checked again here.
    const auto& entry = exercisesForWorkoutArray[std::size_t(row)];
    auto editor = std::make_shared<SeparatorAddViewController>();
    editor->setSeparatorString(entry.name());
    // Unlike insertSeparator, the sheet gets the header's text and id and is put in editing.
    editor->setSeparatorID(entry.workoutID());
    editor->setWorkoutName(workoutName);
    editor->setEditing(true, false);
    presentFormSheet(editor, kHeaderSheetHeight, {});
}

void WorkoutExerciseListViewController::showTargetEditor(long row) {
    const auto& entry = exercisesForWorkoutArray[std::size_t(row)];
    // The sheet is filled from the row: name, muscle group, current targets and the row's workout
    // id. The caller checks the row.
    auto editor = std::make_shared<TargetSetsRepsViewController>();
    editor->setExerciseNameString(entry.name());
    editor->setExerciseMusclegroupString(entry[WorkoutRowEntry::kMusclegroup]);
    editor->setSetsString(entry[WorkoutRowEntry::kTargetSets]);
    editor->setRepsString(entry[WorkoutRowEntry::kTargetReps]);
    editor->setExerciseID(entry.workoutID());
    editor->setWorkoutName(workoutName);
    presentFormSheet(editor, kTargetSheetHeight, {});
}

// MARK: Sharing, graph, notifications

bool WorkoutExerciseListViewController::makeScreenshot() {
    // Renders the table at the device's scale, then encodes it as PNG.
    const auto picture =
        platform::ViewRenderer::contentImage(*tableView, platform::Device::current().scale, true);
    const auto bytes = picture.pngData();
    // An empty PNG leaves the file untouched and returns false.
    if (bytes.empty()) {
        return false;
    }
    return platform::FileContents::replace(
        platform::FileLocations::documents() / kScreenshotFile,
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        platform::FileContents::Durability::Atomic);
}

void WorkoutExerciseListViewController::actionSheetShare() {
    // The result is ignored. The picture is read back from the file below, and when none loads,
    // only the text and the address are shared.
    makeScreenshot();
    std::vector<platform::ActivityItem> items;
    std::string message = platform::LocalizedUI("WorkoutShareMessage",
                                                "Here is my workout \"%@\". Created with Kelvaro for iOS");
    // Only the first "%@" is replaced: with workoutName "Legs", the quotes in the message hold
    // Legs.
    if (auto marker = message.find("%@"); marker != std::string::npos) {
        message.replace(marker, 2, workoutName);
    }
    items.push_back(platform::ActivityItem::withText(message));
    if (auto picture =
            platform::Image::contentsOfFile(platform::FileLocations::documents() / kScreenshotFile)) {
        items.push_back(platform::ActivityItem::withImage(*picture));
    }
    items.push_back(platform::ActivityItem::withURL(kProductWebAddress));
    auto sheet = platform::ActivityViewController::create(std::move(items));
    // Assigning to a contact and copying are left out of the offered activities.
    sheet->setExcludedActivityTypes(
        {platform::ActivityType::assignToContact, platform::ActivityType::copyToPasteboard});
    // Analytics only; the outcome changes nothing on screen.
    sheet->setCompletionWithItemsHandler(
        [](const std::optional<std::string>& activityType, bool completed,
           const std::optional<std::string>&) { logShareAnalytics(activityType.value_or(""), completed); });
    // On a tablet the sheet is a popover anchored at the right bar button, with no arrow.
    if (KVStyle::isTablet()) {
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = sheet->popoverPresentationController();
        popover->setBarButtonItem(rightButton);
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
    }
    presentViewController(sheet, true);
}

void WorkoutExerciseListViewController::loadGraphForExercise(const std::string& exerciseName) {
    // A null result leaves any earlier popover in popoverController.
    if (auto popover = GraphController::presentForExercise(exerciseName, *this)) {
        popoverController = popover;
    }
}

void WorkoutExerciseListViewController::receivedNotification(const platform::Notification& notification) {
    // The graph notification carries the exercise name as a std::string; any other object type is
    // ignored.
    if (notification.name == "loadGraphWorkoutExerciseList") {
        if (const auto* name = std::any_cast<std::string>(&notification.object)) {
            loadGraphForExercise(*name);
        }
        return;
    }
    // Every other name routed here, nLogAdded and DismissPopOver, reloads the rows.
    reloadTable();
}

// MARK: Modes

bool WorkoutExerciseListViewController::isModeActive() const {
    // When any flag is set, cellForRowAtIndexPath draws content cells through configureModeCell.
    return targetEditingActive || breakTimeEditingActive || supersetEditingActive;
}

void WorkoutExerciseListViewController::enterMode(bool& flag,
                                                  void (WorkoutExerciseListViewController::*leave)()) {
    // flag is one of the three mode members, passed by reference so one helper serves them all;
    // leave becomes the Done button's action.
    flag = true;
    tableView->setEditing(false, true);
    rightButton = makeItem(platform::BarButtonSystemItem::Done, leave);
    navigationItem()->setRightBarButtonItem(rightButton);
    // Back stays hidden until Done leaves the mode.
    navigationItem()->setHidesBackButton(true, true);
    unregisterPreviews();
    reloadCells();
}

void WorkoutExerciseListViewController::leaveMode(bool& flag) {
    flag = false;
    tableView->setEditing(false, true);
    // The menu button replaces Done, and previews come back, as after editing.
    rightButton = makeMenuButton();
    navigationItem()->setRightBarButtonItem(rightButton);
    navigationItem()->setHidesBackButton(false, true);
    registerPreviews();
    reloadCells();
}

void WorkoutExerciseListViewController::startEnteringTargets() {
    enterMode(targetEditingActive, &WorkoutExerciseListViewController::stopEnteringTargets);
}

void WorkoutExerciseListViewController::stopEnteringTargets() {
    leaveMode(targetEditingActive);
}

void WorkoutExerciseListViewController::startEnteringBreakTime() {
    enterMode(breakTimeEditingActive, &WorkoutExerciseListViewController::stopEnteringBreakTime);
}

// Leaving turns the rest times on everywhere, even when none was saved.
void WorkoutExerciseListViewController::stopEnteringBreakTime() {
    breakTimeEditingActive = false;
    // The defaults export runs only when SettingsChange::save returns true.
    if (SettingsChange::save(KVDefaults::group(), "LastBreaktimer", true)) {
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    }
    leaveMode(breakTimeEditingActive);
}

void WorkoutExerciseListViewController::startEnteringSupersets() {
    enterMode(supersetEditingActive, &WorkoutExerciseListViewController::stopEnteringSupersets);
}

void WorkoutExerciseListViewController::stopEnteringSupersets() {
    supersetEditingActive = false;
    // Marks are counted by text: {YES, NO, YES} has two and goes to the superset check.
    auto& marks = *supersetArray;
    if (std::count(marks.begin(), marks.end(), "YES") >= 2) {
        supersetCheck();
    } else if (!marks.empty()) {
        // With fewer than two YES marks, every mark is written as NO: {YES, NO, NO} becomes {NO,
        // NO, NO}. An empty list writes nothing.
        std::fill(marks.begin(), marks.end(), "NO");
        writeSupersets(marks);
    }
    leaveMode(supersetEditingActive);
}

void WorkoutExerciseListViewController::supersetCheck() {
    // Skipped when marks are not one per row, say three marks for four rows, and when fewer than
    // two rows exist.
    if (supersetArray->size() < 2 || supersetArray->size() != exercisesForWorkoutArray.size()) {
        return;
    }
    // A copy taken before the rule runs lets only rows whose mark changed be redrawn.
    const auto before = *supersetArray;
    SupersetCheck::applyRule(*supersetArray);
    redrawRowsWhoseMarkChanged(before);
    writeSupersets(*supersetArray);
}

void WorkoutExerciseListViewController::redrawRowsWhoseMarkChanged(const std::vector<std::string>& before) {
    std::vector<platform::IndexPath> changed;
    // Rows are compared up to the shorter list, all in section 0.
    for (std::size_t row = 0; row < before.size() && row < supersetArray->size(); ++row) {
        if (before[row] != (*supersetArray)[row]) {
            changed.push_back({0, long(row)});
        }
    }
    // With no changed row, or no table yet, nothing reloads.
    if (tableView && !changed.empty()) {
        tableView->reloadRowsAtIndexPaths(changed, platform::TableViewRowAnimation::None);
    }
}

void WorkoutExerciseListViewController::writeSupersets(const std::vector<std::string>& marks) {
    // Unwritten, the marks go back to the stored ones.
    if (!SupersetCheck::write(workoutName, exercisesForWorkoutArray, marks)) {
        reloadTable();
    }
}

long WorkoutExerciseListViewController::preselectedRestRow(const std::string& storedSeconds,
                                                           long defaultRow) {
    // A row with no stored time uses defaultRow, clamped into the picker's range.
    if (storedSeconds.empty()) {
        return std::clamp(defaultRow, 0L, kRestRows - 1);
    }
    // Text that is not a number reads as 0 and clamps to row 0. Four steps' worth of seconds gives
    // row 4 − 1 = 3, and values past the last row clamp to kRestRows − 1.
    const long seconds = std::strtol(storedSeconds.c_str(), nullptr, 10);
    return std::clamp(seconds / kRestStep - 1, 0L, kRestRows - 1);
}

std::string WorkoutExerciseListViewController::restRowLabel(long row) {
    // Row r stands for (r + 1) steps: row 0 is one kRestStep, and row 3 is four.
    const long seconds = (row + 1) * kRestStep;
    const std::string secondsWord = platform::LocalizedUI("SecondsShort", "Sec.");
    const std::string minutesWord = platform::LocalizedUI("Min", "Min.");
    const std::string plain = std::to_string(seconds) + " " + secondsWord;
    // Every fourth step adds whole minutes: row 3 shows 1 Min., and row 7 shows 2 Min.
    if ((row + 1) % 4 == 0) {
        return plain + " - " + std::to_string((row + 1) / 4) + " " + minutesWord;
    }
    // Half minutes show from row 5 on, at rows 5, 9, 13 and so on: row 5 adds 1, the locale's
    // decimal separator and 5; row 9 adds 2, the separator and 5.
    if (row >= 5 && row % 4 == 1) {
        const std::string halfMinute =
            std::to_string((row + 1) / 4) + platform::Locale::current().decimalSeparator + "5";
        return plain + " - " + halfMinute + " " + minutesWord;
    }
    return plain;
}

std::string WorkoutExerciseListViewController::restRowTitle(long row) {
    const long seconds = (row + 1) * kRestStep;
    const std::string secondsWord = platform::LocalizedUI("SecondsShort", "Sec.");
    const std::string plain = std::to_string(seconds) + " " + secondsWord;
    // Unlike restRowLabel, titles add whole minutes only at these five rows and never show half
    // minutes.
    if (row == 3 || row == 7 || row == 11 || row == 15 || row == 19) {
        return plain + " - " + std::to_string((row + 1) / 4) + " " + platform::LocalizedUI("Min", "Min.");
    }
    return plain;
}

std::optional<std::string> WorkoutExerciseListViewController::titleForRow(platform::PickerView&, long row,
                                                                          long) {
    return restRowTitle(row);
}

std::shared_ptr<platform::View> WorkoutExerciseListViewController::viewForRow(
    platform::PickerView&, long row, long, std::shared_ptr<platform::View> reusingView) {
    // A reused label is kept; any other reused view is replaced by a new 304 by 44 label.
    auto label = std::dynamic_pointer_cast<platform::Label>(reusingView);
    if (!label) {
        label = platform::Label::create(platform::Rect::make(0, 0, 304, 44));
    }
    label->setText(restRowLabel(row));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(KVStyle::pickerViewTextColor());
    label->setFont(contentFont(22));
    label->setBackgroundColor(platform::Color::clear());
    return label;
}

void WorkoutExerciseListViewController::setBreakTimerSecondsForExercise() {
    // One picker at a time, and only for a valid row that didSelectRowAtIndexPath stored in
    // selectedRow.
    if (timerPickerView || !isRow(selectedRow)) {
        return;
    }
    auto tabs = tabBarController();
    // On a phone with tabs, the picker is placed in the tab bar controller's view; on a tablet, or
    // without tabs, in this view.
    auto host = !KVStyle::isTablet() && tabs ? tabs->view() : view();
    timerPickerView = PKHPickerContainerView::initWithinView(host, false);
    timerPickerView->pickerView->setDataSource(sharedAs<platform::PickerViewDataSource>());
    timerPickerView->pickerView->setDelegate(sharedAs<platform::PickerViewDelegate>());
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    auto cancel = makeItem(platform::BarButtonSystemItem::Cancel,
                           &WorkoutExerciseListViewController::timerCancelButtonPressed);
    auto space = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::FlexibleSpace);
    auto save = platform::BarButtonItem::withTitle(platform::LocalizedUI("Save", "Save"),
                                                   platform::BarButtonItemStyle::Plain, [weak] {
                                                       if (auto self = weak.lock()) {
                                                           self->timerDoneButtonPressed();
                                                       }
                                                   });
    timerPickerView->setToolbarItems({cancel, space, save});
    host->addSubview(timerPickerView);
    timerPickerView->showPickerContainerView();
    // A row with no stored time preselects the saved TimerRow default.
    const long defaultRow = long(KVDefaults::group().integerForKey("TimerRow"));
    timerPickerView->pickerView->selectRow(
        preselectedRestRow(
            exercisesForWorkoutArray[std::size_t(selectedRow)][WorkoutRowEntry::kLastBreaktimer], defaultRow),
        0, false);
}

void WorkoutExerciseListViewController::timerDoneButtonPressed() {
    if (!timerPickerView) {
        return;
    }
    // The inverse of preselectedRestRow: picker row r gives (r + 1) × kRestStep seconds.
    const long seconds = (timerPickerView->pickerView->selectedRowInComponent(0) + 1) * kRestStep;
    if (isRow(selectedRow)) {
        const auto& entry = exercisesForWorkoutArray[std::size_t(selectedRow)];
        openDB();
        // Every row of the exercise takes the time, while the row picked is the one read.
        (void)WatchedWrite::run(
            db, {{WorkoutStatements::setRestTime(seconds, entry.name(), workoutName), std::nullopt, true}},
            {{WorkoutStatements::sameRow(entry.workoutID(), workoutName, entry.name())}});
        // The write's result is discarded; reloadTable below shows whatever the database now
        // holds.
        closeDB();
    }
    // The picker is hidden and released even when the stored row is no longer valid.
    timerPickerView->hidePickerContainerView();
    timerPickerView.reset();
    reloadTable();
}

// Cancel writes nothing and only removes the picker.
void WorkoutExerciseListViewController::timerCancelButtonPressed() {
    if (timerPickerView) {
        timerPickerView->hidePickerContainerView();
        timerPickerView.reset();
    }
}

// MARK: Timer bar and the end of a training

bool WorkoutExerciseListViewController::hasTimerBar() const {
    // The timer bar, its notifications and its height adjustments exist only when isTorsa() is
    // false.
    return !isTorsa();
}

void WorkoutExerciseListViewController::updateWorkoutTimerViewHeight() {
    if (!hasTimerBar() || !workoutTimerView || !tableView) {
        return;
    }
    double height = 0;
    // While editing, the bar has height 0. Outside editing it is 44 points when at least one row
    // is not a header; a workout of headers only shows no bar.
    if (!tableView->isEditing()) {
        const bool hasExercise =
            std::any_of(exercisesForWorkoutArray.begin(), exercisesForWorkoutArray.end(),
                        [](const WorkoutRowEntry& entry) { return !entry.isSeparator(); });
        height = hasExercise ? kBarHeight : 0;
    }
    // The bottom inset matches the bar, so the last rows scroll clear of it.
    tableView->setContentInset({0, 0, height, 0});
    const auto bounds = view()->bounds();
    // The bar is pinned to the bottom: in bounds 375 by 600 it gets frame (0, 556, 375, 44), or
    // (0, 600, 375, 0) when hidden.
    workoutTimerView->setFrame(platform::Rect::make(0, bounds.height() - height, bounds.width(), height));
    workoutTimerView->layoutIfNeeded();
}

void WorkoutExerciseListViewController::didTapStartButtonInWorkoutTimerView(KVWorkoutTimerView&) {
    // Which start call runs depends on whether the timer already runs: the first start goes
    // through startWorkoutTimerNotify.
    if (!WorkoutTimerControls::workoutTimerRuns()) {
        WorkoutTimerControls::startWorkoutTimerNotify();
    } else {
        WorkoutTimerControls::startWorkoutTimer();
    }
    // Logging then opens for the first exercise, as if its pencil were tapped: rows {header,
    // Squat, Row} open row 1.
    auto first = std::find_if(exercisesForWorkoutArray.begin(), exercisesForWorkoutArray.end(),
                              [](const WorkoutRowEntry& entry) { return !entry.isSeparator(); });
    if (first != exercisesForWorkoutArray.end()) {
        accessoryButtonTappedForRowWithIndexPath(*tableView,
                                                 {0, long(first - exercisesForWorkoutArray.begin())});
    }
}

void WorkoutExerciseListViewController::didTapStopButtonInWorkoutTimerView(KVWorkoutTimerView&) {
    // Stopping needs confirmation; Cancel does nothing, and only OK calls
    // workoutTimerStoppedNotify.
    auto alert = platform::AlertController::create(platform::LocalizedUI("Stop timer?", "Stop timer?"),
                                                   std::nullopt, platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"),
                                                   platform::AlertActionStyle::Default,
                                                   [weak](platform::AlertAction&) {
                                                       if (auto self = weak.lock()) {
                                                           self->workoutTimerStoppedNotify();
                                                       }
                                                   }));
    presentViewController(alert, true);
}

void WorkoutExerciseListViewController::workoutTimerStoppedNotify() {
    WorkoutTimerControls::workoutTimerStoppedNotify(sharedAs<platform::ViewController>(), workoutName);
}

void WorkoutExerciseListViewController::requestHealthAuthorization() {
    // Nothing is asked where health data is unavailable.
    if (!platform::HealthStore::isHealthDataAvailable()) {
        return;
    }
    // The store is created once and kept in healthStore.
    if (!healthStore) {
        healthStore = std::make_shared<platform::HealthStore>();
    }
    // Requests the workout type and active energy burned as the first set and nothing as the
    // second; the answer is ignored.
    healthStore->requestAuthorization({platform::HealthObjectType::workoutType(),
                                       platform::HealthObjectType::quantityTypeForIdentifier(
                                           platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)},
                                      {}, [](bool, const std::optional<std::string>&) {});
}

// MARK: Hand-off

std::string WorkoutExerciseListViewController::targetTextForLogging(const WorkoutRowEntry& entry) {
    // Sets "3" and reps "10" give "3\n10"; only sets "3" gives "3"; both empty give the localized
    // LOGS word.
    const auto& sets = entry[WorkoutRowEntry::kTargetSets];
    const auto& reps = entry[WorkoutRowEntry::kTargetReps];
    if (sets.empty() && reps.empty()) {
        return platform::LocalizedUI("LOGS", "LOGS");
    }
    if (sets.empty()) {
        return reps;
    }
    if (reps.empty()) {
        return sets;
    }
    return sets + "\n" + reps;
}

void WorkoutExerciseListViewController::openTorsaPager(long row, bool withSupersets) {
    // Every column holds one value per row, headers included, so setSelectedIndex(row) points at
    // the same entry in the pager.
    auto pager = std::make_shared<TorsaAddLogViewControllerCollection>();
    pager->setArrayOfExerciseNames(column(exercisesForWorkoutArray, WorkoutRowEntry::kName));
    pager->setArrayOfExerciseMuscleGroups(column(exercisesForWorkoutArray, WorkoutRowEntry::kMusclegroup));
    pager->setArrayOfExerciseIDs(column(exercisesForWorkoutArray, WorkoutRowEntry::kExerciseID));
    pager->setArrayOfTargetSets(column(exercisesForWorkoutArray, WorkoutRowEntry::kTargetSets));
    // Superset marks are passed only from the pencil button, not from a plain row tap.
    if (withSupersets) {
        pager->setArrayOfSuperSets(column(exercisesForWorkoutArray, WorkoutRowEntry::kSuperset));
    }
    pager->setSelectedIndex(row);
    pager->setSelectedWorkoutName(workoutName);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(pager, true);
    }
}

void WorkoutExerciseListViewController::openExerciseDetail(long row) {
    const auto& entry = exercisesForWorkoutArray[std::size_t(row)];
    // A broken row opens nothing.
    if (entry.isBroken()) {
        return;
    }
    if (auto delegate = KVApplicationState::shared()) {
        // The exercise name is set on the shared application state; the detail controller itself
        // gets only the workout name and a title.
        delegate->exerciseNameForDB = entry.name();
    }
    auto detail = std::make_shared<ExerciseDetailViewController>();
    detail->workoutName = workoutName;
    detail->setTitle(platform::LocalizedUI("ExerciseDetails", "Exercise Details"));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(detail, true);
    }
}

void WorkoutExerciseListViewController::openSetLogging(long row) {
    const auto& entry = exercisesForWorkoutArray[std::size_t(row)];
    // On a phone a broken row opens nothing; a tablet opens logging for it too.
    if (!KVStyle::isTablet() && entry.isBroken()) {
        return;
    }
    if (!cacheOfSectionShowLevel) {
        resetCacheOfSectionShowLevel();
    }
    // try_emplace keeps an existing level, and a name seen for the first time gets "1".
    cacheOfSectionShowLevel->try_emplace(entry.name(), "1");
    auto log = std::make_shared<ExerciseAddLogViewController>();
    log->cacheOfSectionShowLevel = cacheOfSectionShowLevel;
    log->workoutName = workoutName;
    log->swipeIndex = static_cast<unsigned long>(row);
    log->exerciseListForWorkout = column(exercisesForWorkoutArray, WorkoutRowEntry::kName);
    log->separatorArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kIsSeparator);
    log->exerciseMusclegroupArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kMusclegroup);
    log->exerciseIDsArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kExerciseID);
    log->workoutRowIDsArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kWorkoutID);
    log->lastWeightArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kLastWeight);
    log->lastRepsArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kLastReps);
    log->lastNoteArray = column(exercisesForWorkoutArray, WorkoutRowEntry::kLastNote);
    log->usePreviousLogsFlag = true;
    log->targetSetsReps.clear();
    // One target text per row, headers included, so its indexes line up with the other columns.
    for (const auto& each : exercisesForWorkoutArray) {
        log->targetSetsReps.push_back(targetTextForLogging(each));
    }
    log->supersetArray = supersetArray;
    log->dateChanged = false;
    log->dateForDB = KVStyle::currentDateWithOffset();
    // A tablet shows logging in a popover beside the row; a phone pushes it onto the navigation
    // stack.
    if (KVStyle::isTablet()) {
        auto navigation = platform::NavigationController::create(log);
        navigation->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = navigation->popoverPresentationController();
        // The anchor is a 10-point strip 50 points left of the row's right edge: a row at (0, 88,
        // 768, 44) gives (718, 88, 10, 44).
        const auto rowRect = tableView->rectForRowAtIndexPath({0, row});
        popover->setSourceView(tableView);
        popover->setSourceRect(
            platform::Rect::make(rowRect.maxX() - 50, rowRect.minY(), 10, rowRect.height()));
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionRight);
        popoverController = navigation;
        presentViewController(navigation, true);
        return;
    }
    if (auto navigation = navigationController()) {
        navigation->pushViewController(log, true);
    }
}

// MARK: Lifecycle

void WorkoutExerciseListViewController::loadView() {
    platform::ViewController::loadView();
    // The table fills the view and resizes with it.
    tableView = platform::TableView::create(view()->bounds(), platform::TableViewStyle::Plain);
    tableView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                   platform::AutoresizingFlexibleHeight);
    view()->addSubview(tableView);
}

void WorkoutExerciseListViewController::viewDidLoad() {
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    // The icon cache maps an index path to a row name; a gone controller or an out-of-range row
    // gives none.
    iconCache = KVExerciseIconCache::create(tableView, [weak](const platform::IndexPath& indexPath) {
        auto self = weak.lock();
        if (!self || !self->isRow(indexPath.row)) {
            return std::optional<std::string>();
        }
        return std::optional<std::string>(self->exercisesForWorkoutArray[std::size_t(indexPath.row)].name());
    });
    // Reports this list's workout name only while the list has a parent and a non-empty name.
    openWorkout_ = KVOpenWorkout::registerName([weak]() -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self || !self->parentViewController() || self->workoutName.empty()) {
            return std::nullopt;
        }
        return self->workoutName;
    });
    auto& center = platform::NotificationCenter::defaultCenter();
    // observe wraps each handler so it runs only while the controller lives; the registration
    // tokens are held in observations_.
    auto observe =
        [&](const char* name,
            std::function<void(WorkoutExerciseListViewController&, const platform::Notification&)> handler) {
            observations_.push_back(
                center.addObserver(name, [weak, handler](const platform::Notification& note) {
                    if (auto self = weak.lock()) {
                        handler(*self, note);
                    }
                }));
        };
    observe(KVStyle::kStyleDidChangeNotification, [](auto& self, const auto&) {
        self.tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
        self.tableView->reloadData();
    });
    observe("KVExerciseImageDidChangeNotification", [](auto& self, const auto&) {
        self.iconCache->removeAllIcons();
        self.tableView->reloadData();
    });
    // Only a check whose object names this workout reloads the rows.
    observe(SupersetCheck::kSupersetsCheckedNotification, [](auto& self, const auto& note) {
        const auto* name = std::any_cast<std::string>(&note.object);
        if (name && *name == self.workoutName) {
            self.reloadTable();
        }
    });
    for (const char* name : {"loadGraphWorkoutExerciseList", "nLogAdded", "DismissPopOver"}) {
        observe(name, [](auto& self, const auto& note) { self.receivedNotification(note); });
    }
    if (KVStyle::isTablet()) {
        // On a tablet, selecting a tab forgets the recorded section levels.
        observe("TabBarControllerDidSelectNotification",
                [](auto& self, const auto&) { self.resetCacheOfSectionShowLevel(); });
    }
    navigationItem()->setBackBarButtonItem(platform::BarButtonItem::withTitle(
        platform::LocalizedUI("BackButton", "Back"), platform::BarButtonItemStyle::Plain, {}));
    rightButton = makeMenuButton();
    // On a tablet the menu starts disabled when no workout name is set; setMenuEnabled can change
    // that later.
    rightButton->setEnabled(!KVStyle::isTablet() || !workoutName.empty());
    navigationItem()->setRightBarButtonItem(rightButton);
    tableView->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableView->setDelegate(sharedAs<platform::TableViewDelegate>());
    tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView->setTableFooterView(platform::View::create());
    // Selection during editing lets a header row be tapped to edit it.
    tableView->setAllowsSelectionDuringEditing(true);
    tableView->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    registerPreviews();
    if (hasTimerBar()) {
        observe("WorkoutTimerDidStartNotification",
                [](auto& self, const auto&) { self.workoutTimerView->setLayoutType(1, true); });
        observe("WorkoutTimerDidStopNotification",
                [](auto& self, const auto&) { self.workoutTimerView->setLayoutType(0, true); });
        // The bar starts just below the view with zero height; updateWorkoutTimerViewHeight gives
        // it its place.
        const auto bounds = view()->bounds();
        workoutTimerView =
            KVWorkoutTimerView::create(platform::Rect::make(0, bounds.height(), bounds.width(), 0));
        workoutTimerView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                              platform::AutoresizingFlexibleTopMargin);
        workoutTimerView->delegate = sharedAs<KVWorkoutTimerViewDelegate>();
        view()->addSubview(workoutTimerView);
        // Layout 1 while the timer runs, 0 when it is stopped; the two notifications above keep it
        // in step.
        workoutTimerView->setLayoutType(WorkoutTimerControls::workoutTimerRuns() ? 1 : 0);
    }
}

void WorkoutExerciseListViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Each appearance reads the rows again, which may set broken.
    reloadTable();
    if (broken) {
        showBrokenAlert();
    }
    // Cleared even when no alert was shown, so only rows read on a later appearance can raise it
    // again.
    broken = false;
}

void WorkoutExerciseListViewController::showBrokenAlert() {
    auto alert = platform::AlertController::create(
        platform::LocalizedUI("BrokenWorkoutTitle", "System Error detected"),
        platform::LocalizedUI(
            "BrokenWorkoutMessage",
            "Please delete all marked exercises from your workout and add them again. Otherwise "
            "the app will not work properly. Your logs and other data will not be changed."),
        platform::AlertControllerStyle::Alert);
    alert->addAction(
        platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Cancel));
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    // Posted to the main run loop so the alert comes after the appearance, and is dropped if the
    // list has left the window by then.
    platform::RunLoop::main().post([weak, alert] {
        auto self = weak.lock();
        if (self && self->isViewLoaded() && self->view()->window()) {
            self->presentViewController(alert, true);
        }
    });
}

void WorkoutExerciseListViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    requestHealthAuthorization();
    // Reloads cells once more after appearing, so the pencils and details reflect the current
    // state.
    tableView->reloadData();
}

// The menu lies over the navigation controller's view: it goes with the list.
void WorkoutExerciseListViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (menu) {
        menu->dismissWithoutAnimation();
    }
}

unsigned WorkoutExerciseListViewController::supportedInterfaceOrientations() const {
    // A tablet allows landscape only, and a phone portrait only.
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscape
                               : platform::InterfaceOrientationMaskPortrait;
}

// MARK: Table

long WorkoutExerciseListViewController::numberOfRowsInSection(platform::TableView&, long) {
    return long(exercisesForWorkoutArray.size());
}

std::optional<double> WorkoutExerciseListViewController::heightForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    // Headers shrink to 25 points, scaled, only outside editing; while editing every row is 44
    // points, scaled.
    if (!table.isEditing() && isRow(indexPath.row) &&
        exercisesForWorkoutArray[std::size_t(indexPath.row)][WorkoutRowEntry::kIsSeparator] == "YES") {
        return scaledHeight(kSeparatorHeight);
    }
    return scaledHeight(kExerciseRowHeight);
}

std::shared_ptr<platform::TableViewCell> WorkoutExerciseListViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    const long row = indexPath.row;
    const WorkoutRowEntry empty;
    // A row index past the held rows gets a default entry instead of reading out of range.
    const auto& entry = isRow(row) ? exercisesForWorkoutArray[std::size_t(row)] : empty;
    if (entry[WorkoutRowEntry::kIsSeparator] == "YES") {
        auto header = table.dequeueReusableCell(kHeaderCell);
        if (!header) {
            header = platform::TableViewCell::create(platform::TableViewCellStyle::Value1, kHeaderCell);
            header->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
            // Created once per header cell: no selection highlight and an empty accessory view.
            header->setAccessoryView(platform::View::create());
        }
        header->setBackgroundColor(KVStyle::headerBackgroundColor());
        auto label = header->textLabel();
        label->setText(entry.name());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setFont(contentFont(17));
        label->setTextColor(KVStyle::orangeColor());
        label->setBackgroundColor(platform::Color::clear());
        return header;
    }
    auto cell = table.dequeueReusableCell(kContentCell);
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, kContentCell);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
        // Created once per exercise cell: gray selection and rounded, clipped icons.
        cell->imageView()->setCornerRadius(10);
        cell->imageView()->setClipsToBounds(true);
    }
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    cell->textLabel()->setText(entry.name());
    cell->textLabel()->setTextAlignment(platform::TextAlignment::Left);
    cell->textLabel()->setFont(contentFont(17));
    cell->textLabel()->setTextColor(KVStyle::cellTextColor());
    cell->detailTextLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::lightFontWithSize(13, false)));
    cell->detailTextLabel()->setTextColor(platform::Color::lightGray());
    iconCache->showIconInCell(*cell, entry.name(), entry[WorkoutRowEntry::kIcon],
                              entry[WorkoutRowEntry::kImage], {0, row});
    // Any active mode replaces the pencil with the mode's picture.
    if (isModeActive()) {
        configureModeCell(*cell, entry, row);
    } else {
        configureContentCell(*cell, entry, row);
    }
    return cell;
}

std::string WorkoutExerciseListViewController::restSeconds(const WorkoutRowEntry& entry) const {
    const auto& own = entry[WorkoutRowEntry::kLastBreaktimer];
    // A row without its own time shows the TimerSeconds default; stored "90" shows 90 and the
    // short seconds word.
    const long seconds = own.empty() ? long(KVDefaults::group().integerForKey("TimerSeconds"))
                                     : std::strtol(own.c_str(), nullptr, 10);
    return std::to_string(seconds) + " " + platform::LocalizedUI("SecondsShort", "Sec");
}

std::string WorkoutExerciseListViewController::targetText(const WorkoutRowEntry& entry) const {
    const auto& sets = entry[WorkoutRowEntry::kTargetSets];
    std::string reps = entry[WorkoutRowEntry::kTargetReps];
    // With isTorsa() the reps column holds a time, so the seconds word is appended.
    if (!reps.empty() && isTorsa()) {
        reps += " " + platform::LocalizedUI("SecondsShort", "Sec");
    }
    // Sets "3" and reps "10" give "3 x 10", or "3 x 10 Sec" with isTorsa(); a lone "3" stays "3",
    // and both empty give an empty text.
    if (sets.empty() || reps.empty()) {
        return sets + reps;
    }
    return sets + " x " + reps;
}

void WorkoutExerciseListViewController::configureContentCell(platform::TableViewCell& cell,
                                                             const WorkoutRowEntry& entry, long row) {
    auto pencil = platform::Button::create(platform::ButtonType::Custom, platform::Rect{{0, 0}, kPencilSize});
    // A row counts as a superset only when the row exists, its mark exists, and the mark reads
    // YES.
    const bool superset =
        isRow(row) && std::size_t(row) < supersetArray->size() && (*supersetArray)[std::size_t(row)] == "YES";
    const bool doneToday = std::find(todayLogs.begin(), todayLogs.end(), entry.name()) != todayLogs.end();
    // The picture name is built from parts: an exercise logged today and marked gives
    // "pencil_filled_superset".
    std::string picture = doneToday ? "pencil_filled" : "pencil";
    if (superset) {
        picture += "_superset";
    }
    pencil->setBackgroundImage(platform::Image::named(picture), platform::ControlStateNormal);
    pencil->imageView()->setContentMode(platform::ContentMode::ScaleAspectFit);
    std::weak_ptr<WorkoutExerciseListViewController> weak = sharedAs<WorkoutExerciseListViewController>();
    // Cell and controller are held weakly, and the cell's index path is looked up at tap time,
    // because a reused cell may stand for another row by then.
    std::weak_ptr<platform::TableViewCell> weakCell =
        std::dynamic_pointer_cast<platform::TableViewCell>(cell.shared_from_this());
    pencil->addAction(platform::ControlEvent::TouchUpInside, [weak, weakCell] {
        auto self = weak.lock();
        auto owner = weakCell.lock();
        if (!self || !owner) {
            return;
        }
        if (auto indexPath = self->tableView->indexPathForCell(*owner)) {
            self->accessoryButtonTappedForRowWithIndexPath(*self->tableView, *indexPath);
        }
    });
    cell.setAccessoryView(pencil);

    platform::AttributedString detail;
    // The rest-time part shows only while the LastBreaktimer default is on, which
    // stopEnteringBreakTime turns on.
    if (KVDefaults::group().boolForKey("LastBreaktimer")) {
        appendPicture(detail, "timer-orange");
        detail.append(" " + restSeconds(entry) + " ");
    }
    const std::string targets = targetText(entry);
    // The target part follows only when the row has targets.
    if (!targets.empty()) {
        appendPicture(detail, "784-target_orange");
        detail.append(" " + targets);
    }
    cell.detailTextLabel()->setAttributedText(detail);
}

void WorkoutExerciseListViewController::configureModeCell(platform::TableViewCell& cell,
                                                          const WorkoutRowEntry& entry, long row) {
    std::string picture;
    if (targetEditingActive) {
        picture = "784-target_orange";
        std::string targets = targetText(entry);
        if (targets.empty()) {
            targets = isTorsa() ? platform::LocalizedUI("TargetSetsTime", "Target sets and time")
                                : platform::LocalizedUI("TargetSetsReps", "Target sets and reps");
        }
        // Attributed text is cleared first, so the plain text replaces the icons of the content
        // layout.
        cell.detailTextLabel()->setAttributedText(std::nullopt);
        cell.detailTextLabel()->setText(targets);
    } else if (breakTimeEditingActive) {
        picture = "timer-orange";
        platform::AttributedString detail;
        appendPicture(detail, "timer-orange");
        detail.append(" " + restSeconds(entry) + " ");
        cell.detailTextLabel()->setAttributedText(detail);
    } else {
        const bool marked =
            std::size_t(row) < supersetArray->size() && (*supersetArray)[std::size_t(row)] == "YES";
        picture = marked ? "superset_selected" : "superset_unselected";
        configureContentCell(cell, entry, row);
    }
    auto modePicture = modeImageViewWithFrame(platform::Rect{{0, 0}, kModePictureSize});
    modePicture->setContentMode(platform::ContentMode::ScaleAspectFit);
    modePicture->setImage(platform::Image::named(picture));
    cell.setAccessoryView(modePicture);
}

void WorkoutExerciseListViewController::commitEditingStyle(platform::TableView& table,
                                                           platform::TableViewCellEditingStyle style,
                                                           const platform::IndexPath& indexPath) {
    // Only delete commits of rows still held are handled.
    if (style != platform::TableViewCellEditingStyle::Delete || !isRow(indexPath.row)) {
        return;
    }
    const auto entry = exercisesForWorkoutArray[std::size_t(indexPath.row)];
    openDB();
    const auto outcome = deleteExerciseFromTableWorkoutwithName(entry.name(), entry.workoutID());
    closeDB();
    // A row renamed or deleted meanwhile: the list shows the rows as they now stand.
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        reloadTable();
    }
    // Any outcome other than Changed leaves the held rows and the table as they are.
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        return;
    }
    // The mark is erased at the same index, so marks stay aligned with rows.
    exercisesForWorkoutArray.erase(exercisesForWorkoutArray.begin() + indexPath.row);
    if (std::size_t(indexPath.row) < supersetArray->size()) {
        supersetArray->erase(supersetArray->begin() + indexPath.row);
    }
    table.beginUpdates();
    table.deleteRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::Right);
    table.endUpdates();
    // Deleting the last exercise hides the timer bar.
    updateWorkoutTimerViewHeight();
}

platform::IndexPath WorkoutExerciseListViewController::targetIndexPathForMoveFromRowAtIndexPath(
    platform::TableView&, const platform::IndexPath&, const platform::IndexPath& proposed) {
    // A drop outside section 0 or past the end goes to the last row: with 5 rows, a proposed row 7
    // becomes row 4.
    const long last = std::max(0L, long(exercisesForWorkoutArray.size()) - 1);
    if (proposed.section == 0 && proposed.row >= 0 && proposed.row <= last) {
        return proposed;
    }
    return {0, last};
}

void WorkoutExerciseListViewController::moveRowAtIndexPath(platform::TableView&,
                                                           const platform::IndexPath& from,
                                                           const platform::IndexPath& to) {
    if (!isRow(from.row) || exercisesForWorkoutArray.empty()) {
        return;
    }
    // The move is applied to a copy: moving row 0 to 2 in {A, B, C} gives {B, C, A}. The held rows
    // change only after the write succeeds.
    const long destination = std::clamp(to.row, 0L, long(exercisesForWorkoutArray.size()) - 1);
    auto rows = exercisesForWorkoutArray;
    auto moved = rows[std::size_t(from.row)];
    rows.erase(rows.begin() + from.row);
    rows.insert(rows.begin() + destination, std::move(moved));
    std::vector<WatchedStatement> statements;
    std::vector<WatchedCheck> sameRows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Every row gets its new position as its order, 0 to n − 1, each checked against its id,
        // workout and name.
        statements.push_back(setOrderinTableWorkoutForExercise(long(row), rows[row].workoutID()));
        sameRows.push_back(
            {WorkoutStatements::sameRow(rows[row].workoutID(), workoutName, rows[row].name())});
    }
    openDB();
    // One transaction: the rows are renumbered together, with one write to the disk, while each id
    // is still its row's.
    const auto outcome = WatchedWrite::attempt(db, statements, sameRows);
    closeDB();
    // Refused, the rows held are the stored ones: the table only shows them again. A row deleted or
    // changed meanwhile is not among them: the table is read again.
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        reloadTable();
        return;
    }
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        tableView->reloadData();
        return;
    }
    exercisesForWorkoutArray = std::move(rows);
    // The mark travels with its row: moving row 0 to 2 with marks {YES, NO, NO} gives {NO, NO,
    // YES}.
    if (std::size_t(from.row) < supersetArray->size()) {
        auto mark = (*supersetArray)[std::size_t(from.row)];
        supersetArray->erase(supersetArray->begin() + from.row);
        supersetArray->insert(
            supersetArray->begin() + std::min<long>(destination, long(supersetArray->size())), mark);
    }
    // The superset rule is checked again after kSupersetCheckDelay, for the new order.
    SupersetCheck(workoutName, workoutRowID_, exercisesForWorkoutArray, *supersetArray)
        .runAfter(kSupersetCheckDelay);
}

void WorkoutExerciseListViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                                const platform::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const long row = indexPath.row;
    if (!isRow(row)) {
        return;
    }
    const auto& entry = exercisesForWorkoutArray[std::size_t(row)];
    // While editing, only header rows react, and they open the header editor.
    if (table.isEditing()) {
        if (entry.isSeparator()) {
            showSeparatorEditor(row);
        }
        return;
    }
    if (entry.isSeparator()) {
        return;
    }
    // selectedRow is what the rest-time picker later reads and writes.
    selectedRow = row;
    if (targetEditingActive) {
        showTargetEditor(row);
    } else if (breakTimeEditingActive) {
        setBreakTimerSecondsForExercise();
    } else if (supersetEditingActive) {
        // The mark toggles in memory only, and the accessory is swapped in place;
        // stopEnteringSupersets checks and writes the marks.
        auto& mark = (*supersetArray)[std::size_t(row)];
        mark = mark == "NO" ? "YES" : "NO";
        if (auto cell = table.cellForRowAtIndexPath(indexPath)) {
            auto picture = modeImageViewWithFrame(platform::Rect{{0, 0}, kModePictureSize});
            picture->setContentMode(platform::ContentMode::ScaleAspectFit);
            picture->setImage(
                platform::Image::named(mark == "YES" ? "superset_selected" : "superset_unselected"));
            cell->setAccessoryView(picture);
        }
    } else if (isTorsa()) {
        openTorsaPager(row, false);
    } else {
        openExerciseDetail(row);
    }
}

void WorkoutExerciseListViewController::accessoryButtonTappedForRowWithIndexPath(
    platform::TableView&, const platform::IndexPath& indexPath) {
    if (!isRow(indexPath.row)) {
        return;
    }
    // The pencil opens the pager with superset marks, or set logging.
    if (isTorsa()) {
        openTorsaPager(indexPath.row, true);
    } else {
        openSetLogging(indexPath.row);
    }
}

// MARK: Peek

std::shared_ptr<platform::ViewController>
WorkoutExerciseListViewController::previewingContextViewControllerForLocation(platform::PreviewingContext&,
                                                                              platform::Point location) {
    auto indexPath = tableView->indexPathForRowAtPoint(location);
    // Points outside any held row give no preview.
    if (!indexPath || !isRow(indexPath->row)) {
        return nullptr;
    }
    const auto& entry = exercisesForWorkoutArray[std::size_t(indexPath->row)];
    // Only rows whose separator column reads exactly NO get a preview.
    if (entry[WorkoutRowEntry::kIsSeparator] != "NO") {
        return nullptr;
    }
    if (auto delegate = KVApplicationState::shared()) {
        delegate->exerciseNameForDB = entry.name();
    }
    // The preview gets no data of its own; the name is set on the shared application state above.
    return std::make_shared<ExerciseDetailViewController>();
}

void WorkoutExerciseListViewController::previewingContextCommitViewController(
    platform::PreviewingContext&, const std::shared_ptr<platform::ViewController>&) {
    if (auto navigation = navigationController()) {
        // Commit ignores the previewed controller and pushes a new detail controller.
        navigation->pushViewController(std::make_shared<ExerciseDetailViewController>(), true);
    }
}
