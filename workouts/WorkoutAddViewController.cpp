/*
 * Creates a new workout, shows and renames an existing one with its description, or copies one
 * with all its rows under a new name. viewDidLoad reads the stored names, the description with the
 * id of the workout's own row, and the trained muscles, and records any failed read in the unread
 * flags. saveWorkout reads again whatever failed, then takes exactly one path: new, copy or
 * rename. Each path builds its statements and hands them to WatchedWrite::run together with checks
 * that hold the name free and the workout unchanged, so nothing is written when the data moved
 * since it was read. close then leaves the screen.
 */
#include "workouts/WorkoutAddViewController.h"

#include <algorithm>
#include <utility>

#include "core/CustomTextField.h"
#include "core/KVDatabase.h"
#include "core/KVImageUtility.h"
#include "core/KVReview.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "core/SQLiteStatement.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "workouts/WorkoutOwnRow.h"
#include "workouts/WorkoutRowEntry.h"

namespace {

// The image view comes back with only its frame set; content mode and resizing are set by the
// caller.
std::shared_ptr<platform::ImageView> imageViewWithFrame(platform::Rect frame) {
    auto imageView = platform::ImageView::create();
    imageView->setFrame(frame);
    return imageView;
}

// The notification named on every workout-table statement here. The logs rename in
// updateTableWorkoutwithName carries none.
constexpr const char* kWorkoutChanges = "iOSworkoutChanges";
constexpr const char* kWorkoutExistsKey = "WorkoutExists";
constexpr const char* kWorkoutExistsText =
    "Workout with this name already exists. Please choose another name.";
constexpr double kFormMargin = 15;
constexpr double kFieldHeight = 40;
constexpr double kDescriptionHeight = 120;

platform::Font fieldFont() {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false));
}

}  // namespace

WorkoutAddViewController::WorkoutAddViewController() = default;
WorkoutAddViewController::~WorkoutAddViewController() = default;

// MARK: Statements

bool WorkoutAddViewController::getAllWorkoutNamesFromTableWorkout() {
    // A failed read leaves allWorkoutNamesArray as it was and only sets the flag, so later
    // duplicate checks use the last names that were read.
    auto names = SQLiteStatement::checkedRows(db.handle(), WorkoutStatements::workoutNames(),
                                              [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    workoutNamesUnread_ = names.failed();
    if (!workoutNamesUnread_) {
        allWorkoutNamesArray = *std::move(names);
    }
    return !workoutNamesUnread_;
}

bool WorkoutAddViewController::getWorkoutDescriptionFromTableWorkout(const std::string& name) {
    auto descriptions = SQLiteStatement::checkedRows(
        db.handle(), WorkoutStatements::workoutDescription(name), [](const SQLiteStatement& row) {
            return std::pair{row.textOrEmpty(0), WorkoutOwnRow::idFrom(row.textOrEmpty(1))};
        });
    descriptionUnread_ = descriptions.failed();
    if (descriptionUnread_) {
        return false;
    }
    // Cleared first so that a workout with no own row leaves no id from an earlier read.
    // openedWorkout then checks against kNone and finds no workout.
    openedWorkoutID_.reset();
    if (!descriptions->empty()) {
        // With several rows the last one supplies both the text and the id.
        descriptionTextView->setText(descriptions->back().first);
        openedWorkoutID_ = descriptions->back().second;
    }
    return true;
}

WatchedStatement WorkoutAddViewController::setOrderinTableWorkout(long position,
                                                                  const std::string& withWorkoutName) {
    return {WorkoutStatements::setWorkoutOrder(position, withWorkoutName), kWorkoutChanges};
}

WatchedStatement WorkoutAddViewController::insertRecordIntoTableWorkoutWithName(
    const std::string& name, const std::string& andDescription) {
    return {WorkoutStatements::insertWorkout(name, andDescription), kWorkoutChanges};
}

bool WorkoutAddViewController::getExerciseFromTableWorkoutForWorkoutWithName(const std::string& name) {
    auto rows = SQLiteStatement::checkedRows(
        db.handle(), WorkoutStatements::copyRowsSource(name), [](const SQLiteStatement& statement) {
            WorkoutStatements::CopiedRow row;
            row.exerciseName = statement.textOrEmpty(WorkoutRowEntry::kName);
            row.orderNr = statement.textOrEmpty(WorkoutRowEntry::kOrderNr);
            row.isSeparator = statement.textOrEmpty(WorkoutRowEntry::kIsSeparator);
            row.musclegroup = statement.textOrEmpty(WorkoutRowEntry::kMusclegroup);
            row.targetSets = statement.textOrEmpty(WorkoutRowEntry::kTargetSets);
            row.targetReps = statement.textOrEmpty(WorkoutRowEntry::kTargetReps);
            // A separator gets the fixed id "id". Any other row whose id column is null gets
            // WorkoutRowEntry::kBrokenID, so the copy still has a value in that column.
            row.exerciseID =
                row.isSeparator == "YES"
                    ? "id"
                    : statement.textColumn(WorkoutRowEntry::kExerciseID).value_or(WorkoutRowEntry::kBrokenID);
            return row;
        });
    if (rows.failed()) {
        return false;
    }
    exercisesForWorkoutArray = *std::move(rows);
    return true;
}

// The copy's rows are not sent to the watch one by one: the copy is announced with the workout
// list's notification after them, so the watch's copy holds them too.
WatchedStatement WorkoutAddViewController::insertWorkoutWithName(const std::string& name,
                                                                 const WorkoutStatements::CopiedRow& row,
                                                                 const std::string& description) {
    WorkoutStatements::CopiedRow copied = row;
    if (row.isSeparator == "YES") {
        // A separator is rebuilt from its name and order alone, with empty targets and fixed
        // values in its other fields, so nothing else of the source row carries over.
        copied = {row.exerciseName, row.orderNr, "YES", "musclegroup", "", "", "id"};
    } else {
        copied.isSeparator = "NO";
    }
    return {WorkoutStatements::insertCopiedRow(name, copied, description), kWorkoutChanges};
}

std::vector<WatchedStatement> WorkoutAddViewController::updateTableWorkoutwithName(
    const std::string& name, const std::string& andDescription) {
    const std::string oldName = workoutName.value_or("");
    // The workout rows and their log rows are renamed from the name the editor opened with. An
    // empty old name stands in when none was set.
    return {{WorkoutStatements::renameWorkout(name, andDescription, oldName), kWorkoutChanges, true},
            {WorkoutStatements::renameWorkoutLogs(name, oldName), std::nullopt}};
}

// MARK: Actions

void WorkoutAddViewController::checkIfWorkoutExists() {
    const std::string text = workoutNameTextfield->text();
    // An exact match against every stored name, the opened workout's own name included. For
    // example, a copy that keeps the source's name is refused.
    isApproved = std::find(allWorkoutNamesArray.begin(), allWorkoutNamesArray.end(), text) ==
                 allWorkoutNamesArray.end();
}

void WorkoutAddViewController::saveWorkout() {
    const std::string name = workoutNameTextfield->text();
    // An empty name is refused before the database is opened.
    if (name.empty()) {
        KVStatusMessage::show("WNempty", "Please enter workout name");
        return;
    }
    db.open(KVDatabase::databasePath());
    // Both reads must succeed before any path runs, and short-circuiting skips the description
    // when the names fail. On failure the connection is closed here, because the paths below never
    // close it.
    if (!readNamesIfUnread() || !readDescriptionIfUnread()) {
        db.close();
        WriteFailure::tell();
        return;
    }
    // A new workout takes the first branch even when copyWorkout is set.
    if (workoutNameEmpty) {
        saveNewWorkout(name);
    } else if (copyWorkout) {
        saveCopy(name);
    } else {
        saveRename(name);
    }
    db.close();
    KVReview::defaultReview().logEvent(0);
}

bool WorkoutAddViewController::readNamesIfUnread() {
    if (!workoutNamesUnread_) {
        return true;
    }
    if (!getAllWorkoutNamesFromTableWorkout()) {
        return false;
    }
    // The name is checked again only when it differs from the opened one. The workout's own name
    // is in the list, so checking it would refuse a rename that keeps the name.
    if (workoutNameTextfield->text() != workoutName.value_or("")) {
        checkIfWorkoutExists();
    }
    return true;
}

// A rename or a copy stores the description shown: one the screen could not read is read first,
// so that an empty field never replaces the stored text. A description typed meanwhile stays.
bool WorkoutAddViewController::readDescriptionIfUnread() {
    if (!descriptionUnread_) {
        return true;
    }
    // Captured before the read, because a successful read replaces the field's text with the
    // stored description.
    const std::string typed = descriptionTextView->text();
    if (!getWorkoutDescriptionFromTableWorkout(workoutName.value_or(""))) {
        return false;
    }
    if (!typed.empty()) {
        descriptionTextView->setText(typed);
    }
    return true;
}

// The names were checked against those read as the screen opened; another tab may have given a
// workout the name since.
WatchedCheck WorkoutAddViewController::nameFree(const std::string& name) {
    return {WorkoutStatements::workoutNameFree(name), kWorkoutExistsKey, kWorkoutExistsText};
}

// A workout that stood under its name as the editor opened is the one it read; none is found for one
// that did not.
WatchedCheck WorkoutAddViewController::openedWorkout() const {
    return {WorkoutStatements::sameWorkout(openedWorkoutID_.value_or(WorkoutOwnRow::kNone),
                                           workoutName.value_or(""))};
}

std::vector<WatchedStatement> WorkoutAddViewController::renumberStoredWorkouts() const {
    std::vector<WatchedStatement> statements;
    // Positions start at 1 in the order the names were read. Three stored workouts, for example,
    // become 1, 2 and 3.
    for (std::size_t position = 0; position < allWorkoutNamesArray.size(); ++position) {
        statements.push_back(setOrderinTableWorkout(long(position) + 1, allWorkoutNamesArray[position]));
    }
    return statements;
}

void WorkoutAddViewController::saveNewWorkout(const std::string& name) {
    // isApproved starts false for a new workout and turns true only once editing the field ran
    // checkIfWorkoutExists with a name no stored workout has.
    if (!isApproved) {
        KVStatusMessage::show(kWorkoutExistsKey, kWorkoutExistsText);
        return;
    }
    auto statements = renumberStoredWorkouts();
    statements.push_back(insertRecordIntoTableWorkoutWithName(name, descriptionTextView->text()));
    // The renumbering and the insert run together, and both stand only if no workout holds the
    // name as they are written.
    if (!WatchedWrite::run(db, statements, {nameFree(name)})) {
        return;
    }
    KVStatusMessage::show("WorkoutSaved", "Workout saved");
    platform::Analytics::logEvent("Selected View: Workout -> New Workout Created");
    close();
}

void WorkoutAddViewController::saveCopy(const std::string& name) {
    // Checked again here: for an existing workout isApproved starts true even while the field
    // still shows the source's own name, which a copy must not reuse.
    checkIfWorkoutExists();
    if (!isApproved) {
        KVStatusMessage::show(kWorkoutExistsKey, kWorkoutExistsText);
        return;
    }
    auto navigation = navigationController();
    // The overlay covers the navigation controller's view when there is one, so the bar buttons
    // are covered too.
    auto overlayHost = navigation ? navigation->view() : view();
    platform::ProgressOverlay::showAddedTo(overlayHost, true);
    // The source rows are read from the opened name. If they can't be read, the overlay comes down
    // and nothing is written.
    if (!getExerciseFromTableWorkoutForWorkoutWithName(workoutName.value_or(""))) {
        platform::ProgressOverlay::hideFor(*overlayHost, true);
        WriteFailure::tell();
        return;
    }
    auto statements = renumberStoredWorkouts();
    const std::string description = descriptionTextView->text();
    statements.push_back(insertRecordIntoTableWorkoutWithName(name, description));
    for (const auto& row : exercisesForWorkoutArray) {
        // Each source row is inserted under the new name with the description shown now.
        statements.push_back(insertWorkoutWithName(name, row, description));
    }
    // A source renamed or deleted meanwhile, or another workout under its name, is not copied.
    const bool written = WatchedWrite::run(db, statements, {openedWorkout(), nameFree(name)});
    // The overlay comes down whether or not the write went through. Only a successful copy closes
    // the screen.
    platform::ProgressOverlay::hideFor(*overlayHost, true);
    if (written) {
        close();
    }
}

void WorkoutAddViewController::saveRename(const std::string& name) {
    if (!isApproved) {
        KVStatusMessage::show(kWorkoutExistsKey, kWorkoutExistsText);
        return;
    }
    // The workout's own name, kept, is no other's.
    std::vector<WatchedCheck> checks{openedWorkout()};
    // With the name unchanged only the workout itself is checked. A new name must also be free.
    if (name != workoutName.value_or("")) {
        checks.push_back(nameFree(name));
    }
    if (!WatchedWrite::run(db, updateTableWorkoutwithName(name, descriptionTextView->text()), checks)) {
        return;
    }
    KVStatusMessage::show("WNupdated", "Workout name updated");
    platform::Analytics::logEvent("Selected View: Workout -> Workout Edited");
    close();
}

// A new workout made on a phone sits in a navigation controller of its own, presented modally.
void WorkoutAddViewController::close() {
    auto navigation = navigationController();
    // A new workout on a phone whose navigation controller was presented is dismissed as a whole.
    // Otherwise the editor is popped, and only if something lies below it in the stack.
    if (workoutNameEmpty && !KVStyle::isTablet() && navigation && navigation->presentingViewController()) {
        navigation->dismissViewController(true);
        return;
    }
    if (navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
    }
}

void WorkoutAddViewController::cancelWorkout() {
    auto navigation = navigationController();
    // A presented stack is dismissed, even when this editor was pushed onto it.
    if (navigation && navigation->presentingViewController()) {
        navigation->dismissViewController(true);
    } else if (navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
    }
}

void WorkoutAddViewController::setFieldsEditable(bool editable) {
    workoutNameTextfield->setEnabled(editable);
    descriptionTextView->setEditable(editable);
    // Editable fields take the cell background, locked ones blend into the view.
    const auto background = editable ? KVStyle::cellBackgroundColor() : KVStyle::backgroundColor();
    workoutNameTextfield->setBackgroundColor(background);
    descriptionTextView->setBackgroundColor(background);
}

void WorkoutAddViewController::startEditingWorkout() {
    // When both fields are already editable the Save button is in place, and returning keeps it
    // from being built again.
    if (workoutNameTextfield->isEnabled() && descriptionTextView->isEditable()) {
        return;
    }
    std::weak_ptr<WorkoutAddViewController> weak = sharedAs<WorkoutAddViewController>();
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Save, [weak] {
            if (auto self = weak.lock()) {
                self->saveWorkout();
            }
        }));
    setFieldsEditable(true);
}

void WorkoutAddViewController::stopEditingWorkout() {
    std::weak_ptr<WorkoutAddViewController> weak = sharedAs<WorkoutAddViewController>();
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Edit, [weak] {
            if (auto self = weak.lock()) {
                self->startEditingWorkout();
            }
        }));
    setFieldsEditable(false);
}

void WorkoutAddViewController::backgroundTouched() {
    descriptionTextView->resignFirstResponder();
}

bool WorkoutAddViewController::shouldReturn(platform::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

// MARK: Lifecycle

void WorkoutAddViewController::loadView() {
    platform::ViewController::loadView();
    // Before layout the bounds may be empty, and a width of 375 is assumed then. That width gives
    // an inner width of 345, the description at y 70, and the pictures at y 205, each 165 wide and
    // 330 high, the second at x 195.
    const double width = view()->bounds().width() > 0 ? view()->bounds().width() : 375;
    const double inner = width - 2 * kFormMargin;
    workoutNameTextfield =
        CustomTextField::create(platform::Rect::make(kFormMargin, kFormMargin, inner, kFieldHeight));
    descriptionTextView = platform::TextView::create(
        platform::Rect::make(kFormMargin, 2 * kFormMargin + kFieldHeight, inner, kDescriptionHeight));
    const double pictureTop = 3 * kFormMargin + kFieldHeight + kDescriptionHeight;
    const double pictureWidth = (inner - kFormMargin) / 2;
    muscleImageView =
        imageViewWithFrame(platform::Rect::make(kFormMargin, pictureTop, pictureWidth, pictureWidth * 2));
    muscleImageView2 = imageViewWithFrame(
        platform::Rect::make(2 * kFormMargin + pictureWidth, pictureTop, pictureWidth, pictureWidth * 2));
    for (const auto& picture : {muscleImageView, muscleImageView2}) {
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        picture->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    }
    workoutNameTextfield->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    descriptionTextView->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    view()->addSubview(workoutNameTextfield);
    view()->addSubview(descriptionTextView);
    view()->addSubview(muscleImageView);
    view()->addSubview(muscleImageView2);
}

void WorkoutAddViewController::applyStyle() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    workoutNameTextfield->setTextColor(KVStyle::orangeColor());
    workoutNameTextfield->setAttributedPlaceholder(
        platform::AttributedString(platform::LocalizedUI("WNplaceholder", "enter workout name"), std::nullopt,
                                   KVStyle::placeholderColor()));
    descriptionTextView->setTextColor(KVStyle::cellTextColor());
    descriptionTextView->setPlaceholder(
        platform::LocalizedUI("DescriptionPlaceholder", "Add description here…"));
}

void WorkoutAddViewController::viewDidLoad() {
    std::weak_ptr<WorkoutAddViewController> weak = sharedAs<WorkoutAddViewController>();
    platform::Analytics::logEvent("Selected View: Workout Add");
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->applyStyle();
                // The lock state is read back from the description view, so a style change keeps
                // editing on or off as it was.
                self->setFieldsEditable(self->descriptionTextView->isEditable());
            }
        }));
    KVStatusMessage::registerGreyOrangeStyle();
    applyStyle();
    workoutNameTextfield->setText(workoutName.value_or(""));
    workoutNameTextfield->setDelegate(sharedAs<platform::TextFieldDelegate>());
    workoutNameTextfield->setFont(fieldFont());
    descriptionTextView->setFont(fieldFont());
    descriptionTextView->setBorderWidth(0.5);
    descriptionTextView->setBorderColor(platform::Color::white(2.0 / 3.0));
    descriptionTextView->setCornerRadius(4);
    descriptionTextView->setClipsToBounds(true);
    setFieldsEditable(false);

    auto navigation = navigationController();
    // The editor counts as the root when it has no navigation controller, an empty stack, or is
    // that stack's first controller. As the root it offers Cancel and opens in editing mode.
    const bool firstOfStack = !navigation || navigation->viewControllers().empty() ||
                              navigation->viewControllers().front().get() == this;
    if (firstOfStack) {
        navigationItem()->setLeftBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak] {
                if (auto self = weak.lock()) {
                    self->cancelWorkout();
                }
            }));
        startEditingWorkout();
    } else {
        stopEditingWorkout();
        // On a tablet, a new workout with an empty description is opened straight into editing.
        if (KVStyle::isTablet() && !workoutName && descriptionTextView->text().empty()) {
            startEditingWorkout();
        }
    }

    db.open(KVDatabase::databasePath());
    // A failed names read is not reported here. It leaves workoutNamesUnread_ set, and saveWorkout
    // reads the names again.
    getAllWorkoutNamesFromTableWorkout();
    // Without a workout name there is nothing to read, and the description counts as read.
    const bool descriptionRead = !workoutName || getWorkoutDescriptionFromTableWorkout(*workoutName);
    db.close();
    workoutNameEmpty = workoutNameTextfield->text().empty();
    // An existing name is approved until the user edits it. An empty one waits for a check.
    isApproved = !workoutNameEmpty;
    workoutNameTextfield->addAction(platform::ControlEvent::EditingChanged, [weak] {
        if (auto self = weak.lock()) {
            self->checkIfWorkoutExists();
        }
    });
    auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->backgroundTouched();
        }
    });
    view()->addGestureRecognizer(tap);
    // Both read failures end in the single ReadFailure::tell below.
    const bool musclesRead = showTrainedMuscles();
    if (!descriptionRead || !musclesRead) {
        ReadFailure::tell();
    }
}

bool WorkoutAddViewController::showTrainedMuscles() {
    // A workout without a name shows figures with no muscles marked, without opening the database.
    ReadResult<std::vector<std::string>> muscles = std::vector<std::string>{};
    if (workoutName) {
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        muscles = database.trainedMusclesForWorkoutWithNameChecked(*workoutName);
        database.close();
    }
    // A failed read also shows no muscles marked, and the caller reports the failure.
    const auto shown = muscles.valueOr({});
    muscleImageView->setImage(KVImageUtility::trainedMuscleFrontWithArray(shown));
    muscleImageView2->setImage(KVImageUtility::trainedMuscleBackWithArray(shown));
    return !muscles.failed();
}

void WorkoutAddViewController::viewDidLayoutSubviews() {
    // Keeps the description scrolled to its first line after each layout pass.
    descriptionTextView->setContentOffset({0, 0});
}

unsigned WorkoutAddViewController::supportedInterfaceOrientations() const {
    // Tablets are held in landscape and phones in portrait.
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscape
                               : platform::InterfaceOrientationMaskPortrait;
}
