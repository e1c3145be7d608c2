/*
 * Shows one exercise read from the database: its name, muscle group, picture, front and back
 * muscle figures and description. viewDidLoad reads the row into exerciseArray and builds the
 * views, and viewWillAppear reads and shows it again, so every display step checks whether
 * exerciseArray holds kRecordColumns entries. On phones the three content parts share one frame
 * and the segmented control picks which one is visible; tablets lay them out side by side. The
 * bar's menu button opens a drop-down of edit, add-log, add-to-workout and graph actions, which
 * first retry a failed read and then push or present another screen. On phones, orientation
 * notifications open the graph in landscape and close it in portrait when the rotate setting is
 * on.
 */
#include "exercises/ExerciseDetailViewController.h"

#include <algorithm>
#include <cmath>

#include "body/GraphController.h"
#include "core/KVApplicationState.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVExerciseCheck.h"
#include "core/KVExercisePicture.h"
#include "core/KVExerciseRow.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "core/SQLiteConnection.h"
#include "exercises/ExerciseAddViewController.h"
#include "exercises/KVExerciseRecord.h"
#include "logging/ExerciseAddLogViewController.h"
#include "platform/components/DropDownMenu.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PreviewAction.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "workouts/WorkoutViewController.h"

using namespace KVExerciseRecord;

namespace {

constexpr double kMargin = 10;
constexpr double kPictureHeight = 285;
constexpr double kGraphWidth = 700;
constexpr double kGraphHeight = 320;
// Key in the app group's user defaults that didRotate reads; when it is false, rotation never
// opens or closes the graph.
constexpr const char* kGraphRotateSettings = "graphRotateSettings";

// Null when there is no window or when the window's root is not a tab bar controller, so callers
// must handle both cases.
std::shared_ptr<platform::TabBarController> windowTabBarController() {
    auto window = platform::Application::shared().window();
    return window ? std::dynamic_pointer_cast<platform::TabBarController>(window->rootViewController())
                  : nullptr;
}

}  // namespace

ExerciseDetailViewController::ExerciseDetailViewController() = default;

// Ends orientation notifications only if observeDeviceOrientation began them, which happens only
// on phones, so begin and end calls stay paired.
ExerciseDetailViewController::~ExerciseDetailViewController() {
    if (generatesOrientationNotifications_) {
        platform::DeviceOrientationSensor::endGeneratingNotifications();
    }
}

bool ExerciseDetailViewController::isTablet() const {
    return platform::Device::current().idiom == platform::InterfaceIdiom::Pad;
}

// Opens a fresh connection and looks the row up by name. It returns false when the database won't
// open or the checked read fails, and exerciseArray is left unchanged in both cases. A read that
// finds no row still returns true and sets exerciseArray to empty, so "not found" and "read
// failed" are told apart.
bool ExerciseDetailViewController::getExerciseFromTableExercise(const std::string&,
                                                                const std::string& withName) {
    SQLiteConnection connection;
    if (!connection.open(KVDatabase::databasePath())) {
        return false;
    }
    const auto row = KVExerciseRow::withNameChecked(connection.handle(), withName);
    if (row.failed()) {
        return false;
    }
    exerciseArray = *row ? (*row)->texts() : std::vector<std::string>{};
    return true;
}

// With no application state it returns at once and recordUnread_ keeps its previous value. Only a
// failed read, not a missing row, sets recordUnread_ and reports the failure.
void ExerciseDetailViewController::readRecord() {
    auto delegate = KVApplicationState::shared();
    if (!delegate) {
        return;
    }
    recordUnread_ = !getExerciseFromTableExercise("Exercise", delegate->exerciseNameForDB);
    if (recordUnread_) {
        ReadFailure::tell();
    }
}

// The exercise by its name, its id and its row as read here; none when no record was read.
std::optional<Exercise> ExerciseDetailViewController::exerciseAsRead() const {
    // An empty array from a name with no row, or any other size, gives none rather than reading
    // past the end.
    if (exerciseArray.size() != kRecordColumns) {
        return std::nullopt;
    }
    Exercise exercise;
    exercise.name = exerciseArray[kName];
    exercise.exerciseID = exerciseArray[kID];
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    // The looked-up rowid replaces the default only when it is non-empty.
    if (auto rowid = KVExerciseCheck::readRowid(connection.handle(), exercise); !rowid.empty()) {
        exercise.rowid = std::move(rowid);
    }
    return exercise;
}

// Retries the read only after a failure and redraws the views. The return value is true whenever
// the last read worked, even if it found no row, so menu actions stop only while the database
// cannot be read.
bool ExerciseDetailViewController::readRecordIfUnread() {
    if (recordUnread_) {
        readRecord();
        showRecord();
    }
    return !recordUnread_;
}

void ExerciseDetailViewController::viewDidLoad() {
    KVReview::defaultReview().logEvent(KVReview::KVEventTypeUserOpenedExerciseDetail);
    platform::Analytics::logEvent("Selected View: Exercise Detail");
    // The observer holds only a weak pointer, so a style notification after the controller is gone
    // does nothing.
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseDetailViewController>(shared_from_this()));
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        }));
    navigationItem()->setBackBarButtonItem(platform::BarButtonItem::withTitle(
        platform::LocalizedUI("BackButton", "Back"), platform::BarButtonItemStyle::Bordered, {}));
    // The row must be read before buildViews, which fills the labels from exerciseArray. The
    // pictures need the image views that buildViews creates.
    readRecord();
    buildViews();
    showMuscleFigures();
    showPicture();
    buildBarButtons();
    // Tablets show all three parts at once and never observe orientation, so
    // generatesOrientationNotifications_ stays false there. Phones start on the picture, which
    // matches segment 0 selected in buildViews.
    if (isTablet()) {
        setPartAlphas(1, 1, 1);
        return;
    }
    observeDeviceOrientation();
    setPartAlphas(1, 0, 0);
}

// The menu button, or only Done when the set-logging screen presented this screen.
void ExerciseDetailViewController::buildBarButtons() {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseDetailViewController>(shared_from_this()));
    auto menuAction = [weak] {
        if (auto self = weak.lock()) {
            self->exerciseAction();
        }
    };
    // If the image is missing, a title button using the same action is built instead.
    auto menuIcon = platform::Image::named("727-more");
    rightButton = menuIcon ? platform::BarButtonItem::withImage(
                                 *menuIcon, platform::BarButtonItemStyle::Bordered, menuAction)
                           : platform::BarButtonItem::withTitle(
                                 "\u2026", platform::BarButtonItemStyle::Bordered, menuAction);
    rightButton->view()->setAccessibilityIdentifier("exerciseMenu");
    // rightButton is built even when only Done is shown; actionSheetAddLog uses it as the popover
    // anchor on tablets.
    if (!addLogClick) {
        navigationItem()->setRightBarButtonItem(rightButton);
        return;
    }
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak] {
            if (auto self = weak.lock()) {
                self->dismissView();
            }
        }));
}

void ExerciseDetailViewController::observeDeviceOrientation() {
    // The flag is set together with the begin call so that the destructor ends exactly what was
    // started here.
    platform::DeviceOrientationSensor::beginGeneratingNotifications();
    generatesOrientationNotifications_ = true;
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseDetailViewController>(shared_from_this()));
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        platform::DeviceOrientationSensor::kDidChangeNotification, [weak](const auto& notification) {
            if (auto self = weak.lock()) {
                self->didRotate(notification);
            }
        }));
}

void ExerciseDetailViewController::buildViews() {
    auto content = view();
    exerciseName = platform::Label::create();
    exerciseName->setCornerRadius(4);
    exerciseName->setClipsToBounds(true);
    musclegroupName = platform::Label::create();
    musclegroupName->setCornerRadius(4);
    musclegroupName->setClipsToBounds(true);
    descriptionImageView = platform::ImageView::create();
    descriptionImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    muscleImageView = platform::ImageView::create();
    muscleImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    muscleImageView2 = platform::ImageView::create();
    muscleImageView2->setContentMode(platform::ContentMode::ScaleAspectFit);
    descriptionTextView = platform::TextView::create();
    // Placeholder text; showRecord replaces it with the description, or with empty text when there
    // is no row.
    descriptionTextView->setText("description");
    descriptionTextView->setEditable(false);
    descriptionTextView->setBackgroundColor(platform::Color::clear());
    descriptionTextView->setCornerRadius(10);
    descriptionTextView->setClipsToBounds(true);
    // Scrolling stays off until showRecord turns it on. On phones, the layout may then clip a long
    // description to the screen height.
    descriptionTextView->setScrollEnabled(false);
    menuSegmentedControl = platform::SegmentedControl::create(
        {platform::LocalizedUI("SegControl0", "Image"), platform::LocalizedUI("SegControl1", "Muscle"),
         platform::LocalizedUI("SegControl2", "Description")});
    // Captures a weak pointer and casts it after locking, so the control does not keep the
    // controller alive.
    menuSegmentedControl->addAction(platform::ControlEvent::ValueChanged, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<ExerciseDetailViewController>(weak.lock())) {
            self->segmentChanged();
        }
    });
    menuSegmentedControl->setSelectedSegmentIndex(0);
    // Later subviews are drawn on top. On phones the picture, the two figures and the description
    // share the same top, so their alphas decide which one shows.
    for (const auto& part : std::vector<std::shared_ptr<platform::View>>{
             exerciseName, musclegroupName, menuSegmentedControl, descriptionImageView, muscleImageView,
             muscleImageView2, descriptionTextView}) {
        content->addSubview(part);
    }
    applyFonts();
    applyThemeColours();
    exerciseName->setTextColor(KVStyle::orangeColor());
    // The group name is passed as both the key and the default text, so a group with no entry
    // shows as stored.
    exerciseName->setText(exerciseArray.empty() ? "" : exerciseArray[kName]);
    const std::string group = exerciseArray.empty() ? "" : exerciseArray[kMusclegroup];
    musclegroupName->setText(platform::LocalizedUI(group, group));
}

void ExerciseDetailViewController::applyFonts() {
    // Only the two labels follow the content-size category; the description view just gets
    // screenFont().
    const bool dynamicType = KVStyle::usesDynamicType();
    descriptionTextView->setFont(screenFont());
    exerciseName->setFont(screenFont());
    exerciseName->setAdjustsFontForContentSizeCategory(dynamicType);
    musclegroupName->setFont(screenFont());
    musclegroupName->setAdjustsFontForContentSizeCategory(dynamicType);
}

void ExerciseDetailViewController::applyThemeColours() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    // Tablets keep the labels' default background here, but styleDidChangeNotification later sets
    // the cell colour on every device.
    if (!isTablet()) {
        exerciseName->setBackgroundColor(KVStyle::cellBackgroundColor());
        musclegroupName->setBackgroundColor(KVStyle::cellBackgroundColor());
    }
    musclegroupName->setTextColor(KVStyle::cellTextColor());
    menuSegmentedControl->setTintColor(KVStyle::segmentControlTintColor());
    descriptionTextView->setTextColor(KVStyle::cellTextColor());
}

void ExerciseDetailViewController::viewWillAppear(bool) {
    // Reads again on each appearance, so changes made on a pushed editor show after going back.
    readRecord();
    showRecord();
}

// The menu lies over the navigation controller's view: it goes with the screen.
void ExerciseDetailViewController::viewWillDisappear(bool) {
    if (dropDownMenu) {
        dropDownMenu->dismissWithoutAnimation();
    }
}

void ExerciseDetailViewController::showRecord() {
    const bool found = exerciseArray.size() == kRecordColumns;
    descriptionTextView->setText(found ? exerciseArray[kDescription] : "");
    // Scrolling is enabled here because the phone layout can cap the description's height below
    // its text height.
    descriptionTextView->setScrollEnabled(true);
    showPicture();
    showMuscleFigures();
    exerciseName->setText(found ? exerciseArray[kName] : "");
    const std::string group = found ? exerciseArray[kMusclegroup] : "";
    musclegroupName->setText(platform::LocalizedUI(group, group));
    // Forces a new layout so descriptionHeight is measured again for the new text.
    view()->setNeedsLayout();
}

void ExerciseDetailViewController::showPicture() {
    // With no full row, the animation and image are both cleared so the previous picture does not
    // remain.
    if (exerciseArray.size() != kRecordColumns) {
        descriptionImageView->stopAnimating();
        descriptionImageView->setAnimationImages({});
        descriptionImageView->setImage(std::nullopt);
        return;
    }
    KVExercisePicture::showInImageView(*descriptionImageView, exerciseArray[kImage], exerciseArray[kID]);
}

void ExerciseDetailViewController::showMuscleFigures() {
    const bool found = exerciseArray.size() == kRecordColumns;
    // When no row is read, the sentinel muscle values are used so both figures still get an image.
    muscleImageView->setImage(KVExercisePicture::frontFigure(found ? exerciseArray[kPrimaryMuscle]
                                                                   : KVExercisePicture::kNoPrimaryMuscle));
    muscleImageView2->setImage(KVExercisePicture::backFigure(found ? exerciseArray[kSecondaryMuscle]
                                                                   : KVExercisePicture::kNoSecondaryMuscle));
}

double ExerciseDetailViewController::descriptionHeight() {
    const std::string text = exerciseArray.size() == kRecordColumns ? exerciseArray[kDescription] : "";
    const double width = view()->bounds().width() - 20;
    const double textHeight = std::min(
        platform::TextMeasurer::sizeOfText(text, platform::Font{"HelveticaNeue", kFontSize}, width).height,
        20000.0);
    return double(float(std::max(std::ceil(textHeight), 44.0) + 20));
}

void ExerciseDetailViewController::viewWillLayoutSubviews() {
    const platform::Rect bounds = view()->bounds();
    const double width = bounds.width() - 2 * kMargin;
    // Fixed rows: the name at y 10, the group at y 44 and the control at y 78, with content
    // starting at y 115.
    exerciseName->setFrame(platform::Rect{{kMargin, kMargin}, {width, 30}});
    musclegroupName->setFrame(platform::Rect{{kMargin, 44}, {width, 26}});
    menuSegmentedControl->setFrame(platform::Rect{{kMargin, 78}, {width, 29}});
    const double top = 115;
    if (isTablet()) {
        // Example on a view 1024 wide: width is 1004 and half is 497. The picture spans x 10 to
        // 507, the figures start at 517 and 765.5 with 248.5 each and end at 1014. The description
        // starts at y 410 and gets its full measured height.
        const double half = (width - kMargin) / 2;
        descriptionImageView->setFrame(platform::Rect{{kMargin, top}, {half, kPictureHeight}});
        muscleImageView->setFrame(platform::Rect{{2 * kMargin + half, top}, {half / 2, kPictureHeight}});
        muscleImageView2->setFrame(
            platform::Rect{{2 * kMargin + half * 1.5, top}, {half / 2, kPictureHeight}});
        descriptionTextView->setFrame(
            platform::Rect{{kMargin, top + kPictureHeight + kMargin}, {width, descriptionHeight()}});
        return;
    }
    // Phone parts overlap at the same top. The description's height is the smaller of its measure
    // and the space below 125, never under 44. On a 568-high view it gets at most 443 and scrolls
    // beyond that.
    descriptionImageView->setFrame(platform::Rect{{kMargin, top}, {width, kPictureHeight}});
    muscleImageView->setFrame(platform::Rect{{kMargin, top}, {width / 2, kPictureHeight}});
    muscleImageView2->setFrame(platform::Rect{{kMargin + width / 2, top}, {width / 2, kPictureHeight}});
    descriptionTextView->setFrame(platform::Rect{
        {kMargin, top},
        {width, std::min(descriptionHeight(), std::max(bounds.height() - top - kMargin, 44.0))}});
}

void ExerciseDetailViewController::viewDidLayoutSubviews() {
    // Resets the scroll after every layout, so a re-measured description always starts at its top.
    descriptionTextView->setContentOffset(platform::Point{0, 0}, false);
}

unsigned ExerciseDetailViewController::supportedInterfaceOrientations() const {
    // Phones stay in portrait, so a phone rotation does not relayout the screen; it only reaches
    // didRotate as a sensor notification.
    return isTablet() ? platform::InterfaceOrientationMaskLandscape
                      : platform::InterfaceOrientationMaskPortrait;
}

void ExerciseDetailViewController::segmentChanged() {
    // The alpha changes from showSegment run inside the animation, so parts cross-fade over
    // kSegmentDuration.
    platform::View::animate(kSegmentDuration,
                            [this] { showSegment(menuSegmentedControl->selectedSegmentIndex()); });
}

// The indexes follow the title order in buildViews (picture, muscle, description); any other value
// leaves the alphas as they are.
void ExerciseDetailViewController::showSegment(long segment) {
    switch (segment) {
        case 0:
            setPartAlphas(1, 0, 0);
            break;
        case 1:
            setPartAlphas(0, 1, 0);
            break;
        case 2:
            setPartAlphas(0, 0, 1);
            break;
        default:
            break;
    }
}

void ExerciseDetailViewController::setPartAlphas(double picture, double muscles, double description) {
    descriptionImageView->setAlpha(picture);
    muscleImageView->setAlpha(muscles);
    // The front and back figures always share one alpha.
    muscleImageView2->setAlpha(muscles);
    descriptionTextView->setAlpha(description);
}

void ExerciseDetailViewController::exerciseAction() {
    auto navigation = navigationController();
    // The menu is shown from the navigation controller, so without one the button does nothing.
    if (!navigation) {
        return;
    }
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseDetailViewController>(shared_from_this()));
    // Builds one menu entry from a member function. The entry locks a weak pointer when tapped, so
    // an open menu does not keep the screen alive.
    auto item = [weak](const char* key, const char* title, const char* icon,
                       void (ExerciseDetailViewController::*action)()) {
        return platform::DropDownMenu::Item{platform::LocalizedUI(key, title), platform::Image::named(icon),
                                            [weak, action] {
                                                if (auto self = weak.lock()) {
                                                    ((*self).*action)();
                                                }
                                            }};
    };
    std::vector<platform::DropDownMenu::Item> items;
    items.push_back(
        item("Edit", "Edit", "704-compose_orange", &ExerciseDetailViewController::actionSheetEditExercise));
    // When isKelvaroTorsa() is true, the add-log entry is left out.
    if (!KVConstants::sharedInstance().isKelvaroTorsa()) {
        items.push_back(item("AddLogForExercise", "Add log", "830-pencil_orange",
                             &ExerciseDetailViewController::actionSheetAddLog));
    }
    items.push_back(item("AddExerciseToWorkout", "Add to workout", "809-clipboard_orange",
                         &ExerciseDetailViewController::actionSheetAddToWorkout));
    items.push_back(
        item("Graph", "Graph", "858-line-chart_orange", &ExerciseDetailViewController::actionSheetGraph));
    // Each tap builds a new menu and replaces the stored one, which viewWillDisappear dismisses.
    dropDownMenu = platform::DropDownMenu::create(std::move(items));
    dropDownMenu->setAlignment(platform::DropDownMenuAlignment::Right);
    dropDownMenu->setStyle(KVStyle::checkIfDarkTheme() ? platform::DropDownMenuStyle::DarkGradient
                                                       : platform::DropDownMenuStyle::Translucent);
    dropDownMenu->setCloseImage(platform::Image::named("closex"));
    dropDownMenu->showFromNavigationController(navigation);
    platform::Analytics::logEvent("Selected View: Exercise Details -> Action Button");
}

// Uses its own navigation controller first. Otherwise it uses the selected tab of the window's tab
// bar controller, if that tab is a navigation controller. It returns null when neither exists.
std::shared_ptr<platform::NavigationController> ExerciseDetailViewController::hostNavigationController()
    const {
    if (auto navigation = navigationController()) {
        return navigation;
    }
    auto tabs = windowTabBarController();
    return tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController())
                : nullptr;
}

// Tag of the tab hosting this screen; 0 when there is no host, which the add-log action treats
// like the exercises tab.
long ExerciseDetailViewController::tabTag() {
    auto navigation = hostNavigationController();
    return navigation ? navigation->tabBarItem()->tag() : 0;
}

// Unlike tabTag, this reads the window's selected tab whatever navigation controller holds this
// screen, and is 0 when there is none.
long ExerciseDetailViewController::selectedTabTag() const {
    auto tabs = windowTabBarController();
    auto selected = tabs ? tabs->selectedViewController() : nullptr;
    return selected ? selected->tabBarItem()->tag() : 0;
}

void ExerciseDetailViewController::actionSheetEditExercise() {
    platform::Analytics::logEvent("Selected View: Exercise Details -> Action Button -> Edit");
    if (!readRecordIfUnread()) {
        return;
    }
    auto editor = std::make_shared<ExerciseAddViewController>();
    // Passes the whole row; after a read that found nothing, the editor gets an empty vector.
    editor->setExerciseDetails(exerciseArray);
    editor->setTitle(platform::LocalizedUI("Edit", "Edit"));
    if (auto navigation = hostNavigationController()) {
        navigation->pushViewController(editor, true);
    }
}

void ExerciseDetailViewController::actionSheetAddLog() {
    platform::Analytics::logEvent("Selected View: Exercise Details -> Action Button -> Log");
    if (!readRecordIfUnread()) {
        return;
    }
    auto log = std::make_shared<ExerciseAddLogViewController>();
    const long tag = tabTag();
    // Tag 0 logs under the exercises tab's workout name and tag 1 under this screen's workoutName;
    // any other tag leaves the log screen's default.
    if (tag == 0) {
        log->workoutName = kExercisesTabWorkoutName;
    } else if (tag == 1) {
        log->workoutName = workoutName;
    }
    const bool found = exerciseArray.size() == kRecordColumns;
    // The log screen takes parallel arrays indexed by swipeIndex; each array here holds exactly
    // one entry for index 0.
    log->swipeIndex = 0;
    log->exerciseListForWorkout = {exerciseName->text()};
    log->separatorArray = {"NO"};
    log->exerciseMusclegroupArray = {found ? exerciseArray[kMusclegroup] : ""};
    log->exerciseIDsArray = {found ? exerciseArray[kID] : ""};
    log->exerciseRead = exerciseAsRead();
    log->lastWeightArray = {""};
    log->lastRepsArray = {""};
    log->lastNoteArray = {""};
    log->usePreviousLogsFlag = false;
    log->supersetArray = std::make_shared<std::vector<std::string>>(1, "NO");
    log->dateChanged = false;
    log->dateForDB = KVStyle::currentDateWithOffset();
    // On tablets the log opens in its own navigation controller as a popover anchored at
    // rightButton and kept in popoverController. Phones push it instead.
    if (isTablet()) {
        auto navigation = platform::NavigationController::create(log);
        navigation->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = navigation->popoverPresentationController();
        popover->setBarButtonItem(rightButton);
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionAny);
        popover->setBackgroundStyle(platform::PopoverBackgroundStyle::Arrows);
        popoverController = navigation;
        presentViewController(navigation, true);
        return;
    }
    if (auto navigation = hostNavigationController()) {
        navigation->pushViewController(log, true);
    }
}

void ExerciseDetailViewController::actionSheetAddToWorkout() {
    if (!readRecordIfUnread()) {
        return;
    }
    auto workouts = std::make_shared<WorkoutViewController>(platform::TableViewStyle::Plain);
    // Hands the row to the workout list in adding mode; the user then picks the workout there.
    workouts->setExerciseArray(exerciseArray);
    workouts->setAddingToWorkout(true);
    if (auto navigation = hostNavigationController()) {
        navigation->pushViewController(workouts, true);
    }
}

void ExerciseDetailViewController::actionSheetGraph() {
    platform::Analytics::logEvent("Selected View: Exercise Details -> Action Button -> Graph");
    // The graph opens only while this screen is on screen.
    if (isInWindow()) {
        loadGraph();
    }
}

bool ExerciseDetailViewController::isInWindow() {
    // isViewLoaded is checked first, so view() is never reached for a view that has not been built
    // yet.
    return isViewLoaded() && view()->window() != nullptr;
}

void ExerciseDetailViewController::loadGraph() {
    auto graph = std::make_shared<GraphController>();
    // Only the exercise name is passed; with no row the graph gets an empty name.
    graph->setExerciseName(exerciseArray.empty() ? "" : exerciseArray[kName]);
    if (isTablet()) {
        presentGraphPopover(graph);
        return;
    }
    graph->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
    presentViewController(graph, true);
}

void ExerciseDetailViewController::presentGraphPopover(
    const std::shared_ptr<platform::ViewController>& graph) {
    // Uses its own tab bar controller, otherwise the window's. With neither, the popover keeps no
    // source view.
    auto tabs = tabBarController();
    if (!tabs) {
        tabs = windowTabBarController();
    }
    graph->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    graph->setPreferredContentSize(platform::Size{kGraphWidth, kGraphHeight});
    auto popover = graph->popoverPresentationController();
    const double width = view()->bounds().width();
    if (tabs) {
        popover->setSourceView(tabs->view());
    }
    // Example on a view 1024 wide: the source rect is at x 512, y 162, sized 320 by 700. There is
    // no arrow, and popoverController keeps the graph.
    popover->setSourceRect(
        platform::Rect{{width / 2, (width - kGraphWidth) / 2}, {kGraphHeight, kGraphWidth}});
    popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
    popover->setBackgroundStyle(platform::PopoverBackgroundStyle::Framed);
    popoverController = graph;
    presentViewController(graph, true);
}

void ExerciseDetailViewController::didRotate(const platform::Notification& notification) {
    const auto& group = platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    // Does nothing unless the setting is on and the notification is the orientation change it was
    // registered for.
    if (!group.boolForKey(kGraphRotateSettings) ||
        notification.name != platform::DeviceOrientationSensor::kDidChangeNotification) {
        return;
    }
    switch (platform::DeviceOrientationSensor::orientation()) {
        case platform::DeviceOrientation::LandscapeLeft:
        case platform::DeviceOrientation::LandscapeRight:
            if (isInWindow()) {
                platform::Analytics::logEvent("Rotated Exercise Details View");
                loadGraph();
            }
            break;
        case platform::DeviceOrientation::Portrait:
        case platform::DeviceOrientation::PortraitUpsideDown:
            // Portrait closes only a presented graph, so another presented screen such as the
            // add-log popover stays. Face-up, face-down and unknown orientations are ignored.
            if (std::dynamic_pointer_cast<GraphController>(presentedViewController())) {
                dismissViewController(true);
            }
            break;
        default:
            break;
    }
}

void ExerciseDetailViewController::dismissView() {
    // Used by the Done button when the logging screen presented this screen.
    dismissViewController(true);
}

std::vector<std::shared_ptr<platform::PreviewAction>> ExerciseDetailViewController::previewActionItems() {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseDetailViewController>(shared_from_this()));
    auto action = [weak](const char* key, const char* title,
                         std::function<void(ExerciseDetailViewController&)> run) {
        return platform::PreviewAction::create(
            platform::LocalizedUI(key, title), platform::PreviewActionStyle::Default,
            [weak, run](platform::PreviewAction&, platform::ViewController&) {
                if (auto self = weak.lock()) {
                    run(*self);
                }
            });
    };
    // When the selected tab is not tab 0, the preview offers only Graph, which posts the
    // workout-list notification.
    if (selectedTabTag() != 0) {
        return {action("Graph", "Graph", [](ExerciseDetailViewController& self) {
            self.postGraphNotification(kLoadGraphWorkoutExerciseListNotification);
        })};
    }
    std::vector<std::shared_ptr<platform::PreviewAction>> actions;
    actions.push_back(action("Edit", "Edit", [](auto& self) { self.actionSheetEditExercise(); }));
    if (!KVConstants::sharedInstance().isKelvaroTorsa()) {
        actions.push_back(
            action("AddLogForExercise", "Add log", [](auto& self) { self.actionSheetAddLog(); }));
    }
    actions.push_back(
        action("AddExerciseToWorkout", "Add to workout", [](auto& self) { self.actionSheetAddToWorkout(); }));
    // Graph here posts a notification carrying the exercise name rather than presenting the graph
    // from this controller.
    actions.push_back(action("Graph", "Graph", [](ExerciseDetailViewController& self) {
        self.postGraphNotification(kLoadGraphExerciseListNotification);
    }));
    return actions;
}

void ExerciseDetailViewController::postGraphNotification(const std::string& name) {
    // The posted object is the exercise name, or an empty string when nothing was read.
    platform::NotificationCenter::defaultCenter().post(
        name, std::string(exerciseArray.empty() ? "" : exerciseArray[kName]));
}

void ExerciseDetailViewController::styleDidChangeNotification() {
    // The labels exist only after viewDidLoad has run buildViews, so an earlier notification is
    // skipped.
    if (!isViewLoaded()) {
        return;
    }
    applyThemeColours();
    // Unlike applyThemeColours, this sets the label backgrounds on tablets too. Fonts are not
    // reapplied here.
    exerciseName->setBackgroundColor(KVStyle::cellBackgroundColor());
    musclegroupName->setBackgroundColor(KVStyle::cellBackgroundColor());
}
