/*
 * Drives a screen that logs sets for one exercise at a time out of parallel hand-over lists
 * (names, muscle groups, separators, superset marks, ids, targets), all indexed by swipeIndex.
 * loadView creates the controls. viewDidLoad styles them, wires the button actions, gestures and
 * weakly held notification observers, and reads the day's history through fillSectionArrayByDate
 * into sectionArray. Swiping or a superset step changes swipeIndex, clears the fields and history,
 * reads them again for dateForDB and slides the row's controls across. The date picker sets
 * dateForDB and dateChanged, which decide the day a saved set belongs to. Turning the phone opens
 * or closes the exercise graph.
 */
#include "logging/ExerciseAddLogViewController.h"

#include <cstdlib>

#include "body/GraphController.h"
#include "core/CQScale.h"
#include "core/IOS7BorderedRevertColorButton.h"
#include "core/KVApplicationState.h"
#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/KVExerciseCheck.h"
#include "core/KVOpenWorkout.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/ReadFailure.h"
#include "exercises/ExerciseDetailViewController.h"
#include "logging/BreakTimerButton.h"
#include "logging/SetLogRules.h"
#include "logging/VXUnitTextField.h"
#include "logging/WorkoutTimerButton.h"
#include "logging/WorkoutTimerControls.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "workouts/WorkoutStatements.h"

namespace {

// Duration of each half of the slide between rows.
constexpr double kExerciseSlideDuration = 0.2;
// Height used for the preferred content size when the screen is shown in a popover.
constexpr double kPopoverHeight = 600;

// Returns a copy of the colour with only its alpha replaced.
platform::Color withAlpha(platform::Color color, double alpha) {
    color.alpha = alpha;
    return color;
}

}  // namespace

ExerciseAddLogViewController::ExerciseAddLogViewController() = default;

ExerciseAddLogViewController::~ExerciseAddLogViewController() {
    // Ends orientation notifications only if this controller began them, so a stopped or
    // never-started observation is not ended twice.
    if (generatesOrientationNotifications_) {
        platform::DeviceOrientationSensor::endGeneratingNotifications();
    }
}

std::shared_ptr<ExerciseAddLogViewController> ExerciseAddLogViewController::self() {
    return sharedAs<ExerciseAddLogViewController>();
}

// Registers a member handler under a weak reference, so notifications reaching a destroyed
// controller do nothing. The token is kept in observations_.
void ExerciseAddLogViewController::observe(
    const std::string& name, void (ExerciseAddLogViewController::*handler)(const platform::Notification&)) {
    std::weak_ptr<ExerciseAddLogViewController> weak = self();
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, [weak, handler](const platform::Notification& notification) {
            if (auto strong = weak.lock()) {
                (strong.get()->*handler)(notification);
            }
        }));
}

// MARK: Hand-over lists

std::optional<std::string> ExerciseAddLogViewController::entry(const std::vector<std::string>& list,
                                                               std::size_t index) {
    // Bounds-checked lookup. For a list of 3, index 3 gives nullopt rather than reading past the
    // end.
    return index < list.size() ? std::optional(list[index]) : std::nullopt;
}

std::optional<std::string> ExerciseAddLogViewController::currentEntry(
    const std::vector<std::string>& list) const {
    // Every current* accessor reads the same swipeIndex, which keeps the hand-over lists parallel.
    return entry(list, swipeIndex);
}

std::optional<std::string> ExerciseAddLogViewController::currentSuperset() const {
    // No superset list at all gives nullopt, which matches neither "YES" nor "NO".
    return supersetArray ? entry(*supersetArray, swipeIndex) : std::nullopt;
}

std::string ExerciseAddLogViewController::currentExerciseName() const {
    return currentEntry(exerciseListForWorkout).value_or("");
}

std::string ExerciseAddLogViewController::currentMusclegroup() const {
    return currentEntry(exerciseMusclegroupArray).value_or("");
}

bool ExerciseAddLogViewController::currentRowIsSeparator() const {
    // Only an entry of exactly "YES" marks a separator row. A missing entry does not.
    return currentEntry(separatorArray) == std::optional<std::string>("YES");
}

std::string ExerciseAddLogViewController::currentWorkoutName() const {
    return workoutName.value_or("");
}

// Empty when the current row has no workout row id. Otherwise it is a single check built from that
// id and the current workout and exercise names.
std::vector<WatchedCheck> ExerciseAddLogViewController::currentWorkoutRow() const {
    const auto rowID = currentEntry(workoutRowIDsArray);
    if (!rowID) {
        return {};
    }
    return {
        {WorkoutStatements::sameRow(std::atol(rowID->c_str()), currentWorkoutName(), currentExerciseName())}};
}

// Falls back to the check for the exercise that was read when there is no workout row. With
// neither, the list is empty.
std::vector<WatchedCheck> ExerciseAddLogViewController::newSetRestsOn() const {
    auto checks = currentWorkoutRow();
    if (checks.empty() && exerciseRead) {
        checks.push_back({KVExerciseCheck::sameRow(*exerciseRead)});
    }
    return checks;
}

// MARK: Building

void ExerciseAddLogViewController::loadView() {
    // The base view is made first, so buildControls has a root to add to and viewDidLoad finds
    // every control created.
    platform::ViewController::loadView();
    buildControls();
}

void ExerciseAddLogViewController::buildControls() {
    auto root = view();
    exerciseNameLabel = platform::Label::create();
    weightTextField = VXUnitTextField::create();
    repsTextField = VXUnitTextField::create();
    notesTextField = CustomTextField::create();
    plusLabel = platform::Label::create();
    addButton = platform::Button::create(platform::ButtonType::Custom);
    dateButton = platform::Button::create(platform::ButtonType::Custom);
    workoutTimerButton = WorkoutTimerButton::create({});
    breakTimerButton = BreakTimerButton::create({});
    logListTableView = platform::TableView::create({}, platform::TableViewStyle::Plain);
    for (const auto& control : std::vector<std::shared_ptr<platform::View>>{
             exerciseNameLabel, weightTextField, repsTextField, addButton, workoutTimerButton, dateButton,
             breakTimerButton, notesTextField, plusLabel, logListTableView}) {
        root->addSubview(control);
    }
}

// Every frame is the same design rectangle multiplied by one CQScale factor. With a factor of 1.2,
// the weight field lands at x 18, y 57.6, 108 by 44.4. The table starts 20 scaled points below the
// notes field and takes the rest of the height, never less than 0.
void ExerciseAddLogViewController::layoutControls() {
    auto scaled = [](double x, double y, double w, double h) {
        const double f = CQScale::factor();
        return platform::Rect::make(x * f, y * f, w * f, h * f);
    };
    exerciseNameLabel->setFrame(scaled(15, 10, 290, 30));
    weightTextField->setFrame(scaled(15, 48, 90, 37));
    repsTextField->setFrame(scaled(115, 48, 90, 37));
    addButton->setFrame(scaled(215, 48, 90, 37));
    // The plus label sits exactly over the add button.
    plusLabel->setFrame(addButton->frame());
    workoutTimerButton->setFrame(scaled(15, 93, 90, 37));
    dateButton->setFrame(scaled(115, 93, 90, 37));
    breakTimerButton->setFrame(scaled(215, 93, 90, 37));
    notesTextField->setFrame(scaled(15, 138, 290, 37));
    const auto bounds = view()->bounds();
    const double y = notesTextField->frame().maxY() + 20 * CQScale::factor();
    logListTableView->setFrame(
        platform::Rect::make(0, y, bounds.width(), std::max(0.0, bounds.height() - y)));
    logListTableView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                          platform::AutoresizingFlexibleHeight);
}

void ExerciseAddLogViewController::applyColours() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    logListTableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    exerciseNameLabel->setBackgroundColor(withAlpha(KVStyle::textFieldBackgroundColor(), 0.99));
    exerciseNameLabel->setTextColor(KVStyle::orangeColor());
    for (const auto& field :
         std::vector<std::shared_ptr<platform::TextField>>{weightTextField, repsTextField, notesTextField}) {
        field->setBackgroundColor(KVStyle::textFieldBackgroundColor());
        field->setTextColor(KVStyle::textFieldColorForAddLog());
        // A keyboard appearance value of 1 selects the dark keyboard. Any other value gives the
        // default.
        field->traits().keyboardAppearance = KVStyle::keyboardAppearance() == 1
                                                 ? platform::KeyboardAppearance::Dark
                                                 : platform::KeyboardAppearance::Default;
    }
    // Checked because viewDidLoad calls applyColours before titleLabel is created, and footerView
    // may never be set.
    if (titleLabel) {
        titleLabel->setTextColor(KVStyle::cellTextColor());
    }
    if (footerView) {
        footerView->setBackgroundColor(KVStyle::headerBackgroundColor());
    }
}

// Sets up the screen once. The order matters: the fonts are set before layoutControls and
// applyColours, and the title label is created afterwards, which is why applyColours checks for
// it.
void ExerciseAddLogViewController::viewDidLoad() {
    if (KVStyle::isTablet() && navigationController()) {
        navigationController()->navigationBar()->setBackgroundColor(KVStyle::navigationBarBackgroundColor());
    }
    observe(KVStyle::kStyleDidChangeNotification, &ExerciseAddLogViewController::receiveNotification);
    observe("WKworkoutTimerStarted", &ExerciseAddLogViewController::receiveNotification);
    observe("WKworkoutTimerStopped", &ExerciseAddLogViewController::receiveNotification);
    std::weak_ptr<ExerciseAddLogViewController> weak = self();
    // The registered closure gives a brand name only while this controller exists and sits inside
    // a parent. Otherwise it gives nullopt.
    openWorkout_ = KVOpenWorkout::registerName([weak]() -> std::optional<std::string> {
        auto strong = weak.lock();
        if (!strong || !strong->parentViewController()) {
            return std::nullopt;
        }
        return WorkoutTimerControls::brandName(strong->currentWorkoutName());
    });
    KVStatusMessage::registerGreyOrangeStyle();
    platform::Analytics::logEvent("Selected View: Add Logs");
    logListTableView->setDataSource(sharedAs<platform::TableViewDataSource>());
    logListTableView->setDelegate(sharedAs<platform::TableViewDelegate>());
    logListTableView->setAllowsSelectionDuringEditing(true);
    logListTableView->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    logListTableView->setTableFooterView(platform::View::create());
    logListTableView->setRowHeight(44);
    rightButton = platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Edit, action(&ExerciseAddLogViewController::startEditingTable));
    navigationItem()->setRightBarButtonItem(rightButton);
    plusLabel->setTextColor(platform::Color::rgb(0.749, 0.749, 0.749, 1));
    for (const auto& field :
         std::vector<std::shared_ptr<platform::TextField>>{weightTextField, repsTextField}) {
        field->traits().keyboardType = platform::KeyboardType::DecimalPad;
        field->setClearsOnBeginEditing(true);
        field->setDelegate(sharedAs<platform::TextFieldDelegate>());
    }
    notesTextField->setDelegate(sharedAs<platform::TextFieldDelegate>());
    setupUnitMenu();
    notesTextField->setClearButtonMode(platform::TextFieldViewMode::Always);
    const auto font = KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(17, true));
    for (const auto& field :
         std::vector<std::shared_ptr<platform::TextField>>{weightTextField, repsTextField, notesTextField}) {
        field->setFont(font);
    }
    exerciseNameLabel->setFont(font);
    layoutControls();
    applyColours();
    addButton->setAccessibilityIdentifier("addLogButton");
    addButton->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
    IOS7BorderedRevertColorButton::apply(*addButton);
    addButton->addAction(platform::ControlEvent::TouchUpInside,
                         action(&ExerciseAddLogViewController::addLog));
    applyPlusButtonImages();
    workoutTimerButton->addAction(platform::ControlEvent::TouchUpInside,
                                  action(&ExerciseAddLogViewController::workoutTimerButtonClick));
    breakTimerButton->addAction(platform::ControlEvent::TouchUpInside,
                                action(&ExerciseAddLogViewController::breakTimerButtonClick));
    dateButton->titleLabel()->setFont(font);
    dateButton->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
    IOS7BorderedRevertColorButton::apply(*dateButton);
    dateButton->addAction(platform::ControlEvent::TouchUpInside,
                          action(&ExerciseAddLogViewController::changeDateInDateButton));
    // The button shows dateForDB as it stands before any date is picked.
    dateButton->setTitle(dateButtonTitle(dateForDB), platform::ControlStateNormal);
    titleLabel = platform::Label::create();
    titleLabel->setBackgroundColor(platform::Color::clear());
    titleLabel->setNumberOfLines(0);
    titleLabel->setTextColor(KVStyle::cellTextColor());
    titleLabel->setTextAlignment(platform::TextAlignment::Center);
    navigationItem()->setTitleView(titleLabel);
    applyTitle();
    exerciseNameLabel->setText(currentExerciseName());
    exerciseNameLabel->setAccessibilityIdentifier("exerciseNameLabel");
    exerciseNameLabel->setCornerRadius(4);
    exerciseNameLabel->setClipsToBounds(true);
    exerciseNameLabel->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::TapGestureRecognizer>(
        [weak = std::weak_ptr(self())](platform::GestureRecognizer&) {
            if (auto strong = weak.lock()) {
                strong->showExerciseDetailsWithName();
            }
        });
    exerciseNameLabel->addGestureRecognizer(tap);
    if (!KVStyle::isTablet()) {
        // On phones, a left swipe shows the next row and a right swipe the previous one. Tablets
        // get no swipes.
        for (const auto& [direction, method] :
             {std::pair{platform::SwipeDirectionLeft, &ExerciseAddLogViewController::swipeToNextExercise},
              std::pair{platform::SwipeDirectionRight,
                        &ExerciseAddLogViewController::swipeToPreviousExercise}}) {
            auto swipe = std::make_shared<platform::SwipeGestureRecognizer>(
                [run = action(method)](platform::GestureRecognizer&) { run(); });
            swipe->direction = direction;
            view()->addGestureRecognizer(swipe);
        }
    }
    logListTableView->reloadData();
    observe(platform::FormSheetPresenter::willDismissNotification,
            &ExerciseAddLogViewController::receiveNotification);
    observe("DismissPopOver", &ExerciseAddLogViewController::receiveNotification);
    observe("WKaddLogChanges", &ExerciseAddLogViewController::receiveNotification);
    observe(KVConnectivityService::kFinishImportUserDefaults,
            &ExerciseAddLogViewController::receiveNotification);
    if (!KVStyle::isTablet()) {
        observeDeviceOrientation();
    }
    // -1 means no superset chain start is recorded. supersetSwipe and swipeBackToExerciseWithIndex
    // read and reset it.
    supersetFirstIndex = -1;
    feedbackgenerator.prepare();
    setPreferredContentSize({view()->bounds().width(), kPopoverHeight});
}

void ExerciseAddLogViewController::applyTitle() {
    // The target is shown only when it exists, differs from the localized "LOGS" text and the
    // row's separator entry is exactly "NO". Otherwise the title is empty.
    const auto target = currentEntry(targetSetsReps);
    const bool shows = target && *target != platform::LocalizedUI("LOGS", "LOGS") &&
                       currentEntry(separatorArray) == std::optional<std::string>("NO");
    titleLabel->setFont(KVStyle::regularFontWithSize(12, true));
    titleLabel->setText(shows ? *target : "");
    titleLabel->sizeToFit();
}

void ExerciseAddLogViewController::applyPlusButtonImages() {
    // Superset images are used only for rows marked exactly "YES".
    const bool superset = currentSuperset() == std::optional<std::string>("YES");
    addButton->setImage(platform::Image::named(superset ? "709-plus_orange_superset" : "709-plus_orange"),
                        platform::ControlStateNormal);
    addButton->setImage(platform::Image::named(superset ? "709-plus-white_superset" : "709-plus-white"),
                        platform::ControlStateHighlighted);
}

void ExerciseAddLogViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Each appearance reads the day's history again, then reports if it could not be read.
    reloadData();
    tellIfHistoryUnread();
}

void ExerciseAddLogViewController::tellIfHistoryUnread() {
    if (historyUnread_) {
        ReadFailure::tell();
    }
}

// Asks for health access for workouts and active energy whenever the view appears and health data
// is available. The store is captured by the callback so it outlives the request, and the result
// is ignored.
void ExerciseAddLogViewController::viewDidAppear(bool) {
    if (!platform::HealthStore::isHealthDataAvailable()) {
        return;
    }
    auto store = std::make_shared<platform::HealthStore>();
    store->requestAuthorization({platform::HealthObjectType::workoutType(),
                                 platform::HealthObjectType::quantityTypeForIdentifier(
                                     platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)},
                                {}, [store](bool, const std::optional<std::string>&) {});
}

void ExerciseAddLogViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
}

unsigned ExerciseAddLogViewController::supportedInterfaceOrientations() const {
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscape
                               : platform::InterfaceOrientationMaskPortrait;
}

// Reads the history for dateForDB again, redraws the table and refreshes the placeholders for the
// current row's unit.
void ExerciseAddLogViewController::reloadData() {
    fillSectionArrayByDate(dateForDB);
    logListTableView->reloadData();
    setPlaceholdersForCurrentRow();
}

void ExerciseAddLogViewController::resignFirstResponderForAllFields() {
    for (const auto& field :
         std::vector<std::shared_ptr<platform::TextField>>{weightTextField, repsTextField, notesTextField}) {
        // Null-checked, and only fields being edited are resigned.
        if (field && field->isEditing()) {
            field->resignFirstResponder();
        }
    }
}

void ExerciseAddLogViewController::showExerciseDetailsWithName() {
    // Exercise details open only on phones and only for rows whose separator entry is exactly
    // "NO".
    if (KVStyle::isTablet() || currentEntry(separatorArray) != std::optional<std::string>("NO")) {
        return;
    }
    if (auto delegate = KVApplicationState::shared()) {
        // The shared application state gets the exercise name before the detail screen is created.
        delegate->exerciseNameForDB = currentExerciseName();
    }
    auto detail = std::make_shared<ExerciseDetailViewController>();
    detail->workoutName = currentWorkoutName();
    detail->addLogClick = true;
    detail->setTitle(platform::LocalizedUI("ExerciseDetails", "Exercise Details"));
    auto navigation = platform::NavigationController::create(detail);
    auto presenter = navigationController()
                         ? std::static_pointer_cast<platform::ViewController>(navigationController())
                         : std::static_pointer_cast<platform::ViewController>(self());
    presenter->presentViewController(navigation, true);
}

void ExerciseAddLogViewController::showStatusMessage(const std::string& key, const std::string& defaultText) {
    KVStatusMessage::show(key, defaultText);
}

// MARK: Entry date

std::string ExerciseAddLogViewController::dateButtonTitle(platform::Date date) const {
    // Short date style in GMT, the same zone the saved row's date is formatted in, so the button
    // shows the same day that becomes the row's date key.
    return platform::DateFormatter::withStyles(platform::DateFormatterStyle::Short,
                                               platform::DateFormatterStyle::None, platform::TimeZone::gmt())
        .stringFromDate(date);
}

// Opens the date picker, or does nothing if it is already open. The wheel starts at the current
// date with offset, not at dateForDB.
void ExerciseAddLogViewController::changeDateInDateButton() {
    resignFirstResponderForAllFields();
    if (datePickerView) {
        return;
    }
    auto tabs = tabBarController();
    auto host = !KVStyle::isTablet() && tabs ? tabs->view() : view();
    datePickerView = PKHPickerContainerView::initWithinView(host, true);
    datePickerView->datePicker->setDate(KVStyle::currentDateWithOffset());
    datePickerView->datePicker->addAction(platform::ControlEvent::ValueChanged,
                                          action(&ExerciseAddLogViewController::changeDateInLabel));
    datePickerView->setToolbarItems(
        {platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel,
                                                 action(&ExerciseAddLogViewController::cancelButtonPressed)),
         platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::FlexibleSpace),
         platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done,
                                                 action(&ExerciseAddLogViewController::doneButtonPressed))});
    host->addSubview(datePickerView);
    datePickerView->showPickerContainerView();
    feedbackgenerator.notificationOccurred(platform::NotificationFeedbackType::Success);
    feedbackgenerator.prepare();
}

// Follows the wheel live on the button title only. dateForDB is not changed until Done.
void ExerciseAddLogViewController::changeDateInLabel() {
    if (datePickerView) {
        dateButton->setTitle(dateButtonTitle(datePickerView->datePicker->date()),
                             platform::ControlStateNormal);
    }
}

// Done commits the picked date. With dateChanged set, saves stop replacing dateForDB with the
// current date, and the history is read for the new day.
void ExerciseAddLogViewController::doneButtonPressed() {
    if (!datePickerView) {
        return;
    }
    dateForDB = datePickerView->datePicker->date();
    dateChanged = true;
    dateButton->setTitle(dateButtonTitle(dateForDB), platform::ControlStateNormal);
    datePickerView->hidePickerContainerView();
    datePickerView.reset();
    fillSectionArrayByDate(dateForDB);
    logListTableView->reloadData();
}

// Cancel restores the button title from dateForDB, undoing the live updates changeDateInLabel
// made.
void ExerciseAddLogViewController::cancelButtonPressed() {
    if (datePickerView) {
        datePickerView->hidePickerContainerView();
        datePickerView.reset();
    }
    dateButton->setTitle(dateButtonTitle(dateForDB), platform::ControlStateNormal);
}

// MARK: Moving between rows

std::vector<std::shared_ptr<platform::View>> ExerciseAddLogViewController::rowPageControls() const {
    // Controls hidden on separator rows and moved during the row slide.
    return {weightTextField, repsTextField,    notesTextField,     addButton,       plusLabel,
            dateButton,      breakTimerButton, workoutTimerButton, logListTableView};
}

void ExerciseAddLogViewController::swipeToNextExercise() {
    resignFirstResponderForAllFields();
    // Example: with 5 rows at index 4, only the end-of-list message shows and nothing moves.
    if (swipeIndex + 1 >= exerciseListForWorkout.size()) {
        showStatusMessage("SwipeEnd", "List end");
        return;
    }
    // Direction -1 slides the page out to the left, toward the next row.
    showRow(long(swipeIndex + 1), -1);
}

void ExerciseAddLogViewController::swipeToPreviousExercise() {
    resignFirstResponderForAllFields();
    if (swipeIndex == 0) {
        showStatusMessage("SwipeFirst", "List beginning");
        return;
    }
    showRow(long(swipeIndex - 1), 1);
}

void ExerciseAddLogViewController::swipeBackToExerciseWithIndex(long index) {
    resignFirstResponderForAllFields();
    // Clears the recorded chain start before jumping, so the chain counts as finished.
    supersetFirstIndex = -1;
    showRow(index, 1);
}

// Switches to the row at `index`. It hides the row controls on separators, clears the three fields
// and reads the history for the new row before sliding.
void ExerciseAddLogViewController::showRow(long index, double direction) {
    swipeIndex = static_cast<unsigned long>(index);
    const bool separator = currentRowIsSeparator();
    for (const auto& control : rowPageControls()) {
        control->setHidden(separator);
    }
    exerciseNameLabel->setText(currentExerciseName());
    applyPlusButtonImages();
    applyTitle();
    weightTextField->setText("");
    repsTextField->setText("");
    notesTextField->setText("");
    // The days of the row before are no days of this one, also when this one's cannot be read.
    sectionArray.clear();
    fillSectionArrayByDate(dateForDB);
    logListTableView->reloadData();
    setPlaceholdersForCurrentRow();
    tellIfHistoryUnread();
    // The slide runs after the data is replaced, so the page comes back in already showing the new
    // row.
    slideRowPage(direction);
}

// Moves the controls one width in `direction`, jumps them to the opposite side and slides them
// back. With width 320 and direction -1 they move to -320, jump +640 to +320, then move -320 back
// to where they started, so frames end unchanged.
void ExerciseAddLogViewController::slideRowPage(double direction) {
    const double width = view()->bounds().width();
    std::vector<std::shared_ptr<platform::View>> sliding = rowPageControls();
    sliding.push_back(exerciseNameLabel);
    sliding.push_back(titleLabel);
    auto moveBy = [sliding](double dx) {
        for (const auto& control : sliding) {
            auto frame = control->frame();
            frame.origin.x += dx;
            control->setFrame(frame);
        }
    };
    platform::View::animate(
        kExerciseSlideDuration, [moveBy, width, direction] { moveBy(direction * width); },
        [moveBy, width, direction](bool) {
            moveBy(-2 * direction * width);
            platform::View::animate(kExerciseSlideDuration,
                                    [moveBy, width, direction] { moveBy(direction * width); });
        });
}

void ExerciseAddLogViewController::supersetSwipe() {
    std::vector<std::optional<std::string>> marks;
    if (supersetArray) {
        marks.assign(supersetArray->begin(), supersetArray->end());
    }
    // Asks SetLogRules for the next superset step from the marks, the current index and the
    // recorded chain start, and keeps the new start.
    const auto step = SetLogRules::supersetStep(marks, swipeIndex, supersetFirstIndex);
    supersetFirstIndex = step.firstIndex;
    if (step.kind == SetLogRules::SupersetStep::Kind::Continue) {
        swipeToNextExercise();
    } else if (step.kind == SetLogRules::SupersetStep::Kind::ChainEnd) {
        // At the chain's end the break timer autostarts if that setting is on, then the screen
        // returns to the chain's first exercise when one was recorded.
        if (KVDefaults::group().boolForKey("TimerAutostart")) {
            startBreakTimerNotify();
        }
        if (supersetFirstIndex != -1) {
            swipeBackToExerciseWithIndex(supersetFirstIndex);
        }
    }
}

void ExerciseAddLogViewController::observeDeviceOrientation() {
    platform::DeviceOrientationSensor::beginGeneratingNotifications();
    // Recorded so that stopObservingDeviceOrientation and the destructor end the sensor
    // notifications only if they were begun.
    generatesOrientationNotifications_ = true;
    std::weak_ptr<ExerciseAddLogViewController> weak = self();
    orientationObservations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        platform::DeviceOrientationSensor::kDidChangeNotification, [weak](const auto& notification) {
            if (auto strong = weak.lock()) {
                strong->didRotate(notification);
            }
        }));
}

void ExerciseAddLogViewController::stopObservingDeviceOrientation() {
    if (generatesOrientationNotifications_) {
        platform::DeviceOrientationSensor::endGeneratingNotifications();
        generatesOrientationNotifications_ = false;
    }
    // Clearing the tokens drops the rotation observers even if notifications were not running.
    orientationObservations_.clear();
}

void ExerciseAddLogViewController::didRotate(const platform::Notification& notification) {
    // Acts only while the "graphRotateSettings" setting is on and for orientation-change
    // notifications.
    if (!KVDefaults::group().boolForKey("graphRotateSettings") ||
        notification.name != platform::DeviceOrientationSensor::kDidChangeNotification) {
        return;
    }
    switch (platform::DeviceOrientationSensor::orientation()) {
        case platform::DeviceOrientation::LandscapeLeft:
        case platform::DeviceOrientation::LandscapeRight:
            // The graph opens only while this view is loaded and in a window, so rotations on
            // hidden screens are ignored.
            if (isViewLoaded() && view()->window()) {
                platform::Analytics::logEvent("Rotated Exercise Details View");
                loadGraph();
            }
            break;
        case platform::DeviceOrientation::Portrait:
        case platform::DeviceOrientation::PortraitUpsideDown:
            // Dismisses on portrait only when the presented controller is the graph, leaving other
            // presented screens open.
            if (std::dynamic_pointer_cast<GraphController>(presentedViewController())) {
                dismissViewController(true);
            }
            break;
        default:
            break;
    }
}

void ExerciseAddLogViewController::loadGraph() {
    // Does nothing while anything is presented, so repeated landscape notifications never stack
    // graphs.
    if (presentedViewController()) {
        return;
    }
    auto graph = std::make_shared<GraphController>();
    graph->setExerciseName(currentExerciseName());
    graph->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
    presentViewController(graph, true);
}
