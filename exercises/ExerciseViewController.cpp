/*
 * Shows the muscle-group menu: one row per entry of kMuscleGroupRows, in table order, with its
 * localized name and icon; the Cardio row is left out when KVConstants reports isKelvaroTorsa.
 * Tapping a row hands an ExerciseListViewController the group, its title and the workout name and
 * id. On a tablet's catalogue split view the list already on the detail side is reused; everywhere
 * else a new list is pushed. The navigation tag chooses the bar buttons: workout picking gets
 * Done, which pops back with a status message, and other modes get Add, which opens the exercise
 * editor. A style-change notification recolours the table and reloads it.
 */
#include "exercises/ExerciseViewController.h"

#include "core/KVConstants.h"
#include "core/KVReview.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "exercises/ExerciseAddViewController.h"
#include "exercises/ExerciseListViewController.h"
#include "exercises/KVCatalogueMode.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SplitViewController.h"

namespace {

// Every row uses this height, whatever its index.
constexpr double kDetailRowHeight = 55;
// The first row's key. didSelectRowAtIndexPath turns it into the list's kAllMuscleGroups and the
// title "All"; every other key is passed to the list as it stands.
constexpr const char* kAllExercisesKey = "AllExercises";

// A key is used as the localization key, as its own fallback text, as the analytics suffix and as
// the muscle group sent to the list. tinted rows draw their icon as a template in the style's cell
// image colour.
struct MuscleGroupRow {
    const char* key;
    const char* icon;
    bool tinted;
};

// The order here is the order of the rows. Only Cardio and Stretch are tinted.
constexpr MuscleGroupRow kMuscleGroupRows[] = {
    {kAllExercisesKey, "all_icon", false}, {"Abdominals", "abs_icon", false},
    {"Arms", "arms_icon", false},          {"Back", "back_icon", false},
    {"Chest", "chest_icon", false},        {"Shoulders", "shoulders_icon", false},
    {"Legs", "legs_icon", false},          {"Cardio", "cardio_icon", true},
    {"Stretch", "stretch_icon", true},
};

// A linear search by key. It returns nullptr for a key not in the table, and the cell then gets no
// image and original rendering.
const MuscleGroupRow* rowOfKey(const std::string& key) {
    for (const auto& row : kMuscleGroupRows) {
        if (key == row.key) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

ExerciseViewController::ExerciseViewController()
    : platform::TableViewController(platform::TableViewStyle::Plain) {}

ExerciseViewController::~ExerciseViewController() = default;

void ExerciseViewController::viewDidLoad() {
    setTitle(platform::LocalizedUI("Musclegroup", "Muscle Group"));
    // A weak capture keeps the observer from holding the controller alive. Once the controller is
    // gone, the notification is ignored.
    std::weak_ptr<ExerciseViewController> weak = sharedAs<ExerciseViewController>();
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        }));
    platform::Analytics::logEvent("Selected View: Musclegroup");
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setTableFooterView(platform::View::create());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    KVStatusMessage::registerGreyOrangeStyle();
    // exerciseNameArray must be filled here, because numberOfRowsInSection and the cells read it.
    buildExerciseNameArray();
    setUpModeButtons();
}

void ExerciseViewController::buildExerciseNameArray() {
    // The array is cleared first, so a second call cannot duplicate rows.
    exerciseNameArray.clear();
    const bool torsa = KVConstants::sharedInstance().isKelvaroTorsa();
    for (const auto& row : kMuscleGroupRows) {
        // All nine keys are added normally, and eight when Cardio is dropped.
        if (!(torsa && std::string(row.key) == "Cardio")) {
            exerciseNameArray.emplace_back(row.key);
        }
    }
}

void ExerciseViewController::setUpModeButtons() {
    std::weak_ptr<ExerciseViewController> weak = sharedAs<ExerciseViewController>();
    // A factory, because Done may be installed in two places and each place needs its own new
    // item.
    auto makeDoneButton = [weak] {
        return platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak] {
            if (auto self = weak.lock()) {
                self->insertExerciseToWorkout();
            }
        });
    };
    // In workout picking the left button is cleared. Otherwise Add goes on the left and the right
    // button is left untouched.
    if (KVCatalogueMode::navigationTag(*this) == KVCatalogueMode::kWorkoutPicking) {
        navigationItem()->setRightBarButtonItem(makeDoneButton());
        navigationItem()->setLeftBarButtonItem(nullptr);
    } else {
        leftButton = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Add, [weak] {
            if (auto self = weak.lock()) {
                self->addExercise();
            }
        });
        navigationItem()->setLeftBarButtonItem(leftButton);
    }
    // On a tablet, a workout-picking split view tag also puts Done on the right, even when the
    // navigation tag is not picking.
    if (KVCatalogueMode::isTablet() &&
        KVCatalogueMode::splitViewTag(*this) == KVCatalogueMode::kWorkoutPicking) {
        navigationItem()->setRightBarButtonItem(makeDoneButton());
    }
}

unsigned ExerciseViewController::supportedInterfaceOrientations() const {
    return KVCatalogueMode::isTablet() ? platform::InterfaceOrientationMaskLandscape
                                       : platform::InterfaceOrientationMaskPortrait;
}

long ExerciseViewController::numberOfRowsInSection(platform::TableView&, long) {
    return long(exerciseNameArray.size());
}

std::shared_ptr<platform::TableViewCell> ExerciseViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell("Cell");
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    // For an out-of-range row, the styled cell is returned without text or image instead of
    // indexing past the array.
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= exerciseNameArray.size()) {
        return cell;
    }
    const std::string& key = exerciseNameArray[std::size_t(indexPath.row)];
    auto label = cell->textLabel();
    label->setText(platform::LocalizedUI(key, key));
    label->setTextColor(KVStyle::cellTextColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(20, false)));
    label->setAdjustsFontForContentSizeCategory(KVStyle::usesDynamicType());
    const MuscleGroupRow* row = rowOfKey(key);
    auto imageView = cell->imageView();
    imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    // A key with no table entry clears any image the reused cell carried.
    imageView->setImage(row ? platform::Image::named(row->icon) : std::nullopt);
    if (row && row->tinted) {
        imageView->setRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
        imageView->setTintColor(KVStyle::cellImageColor());
    } else {
        imageView->setRenderingMode(platform::ImageRenderingMode::AlwaysOriginal);
    }
    return cell;
}

std::optional<double> ExerciseViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath&) {
    return kDetailRowHeight;
}

void ExerciseViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                     const platform::IndexPath& indexPath) {
    // The row is deselected first, so it does not stay highlighted even when its index is out of
    // range.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= exerciseNameArray.size()) {
        return;
    }
    const std::string& key = exerciseNameArray[std::size_t(indexPath.row)];
    // For example, "Legs" becomes muscle group "Legs" with the localized title for "Legs", while
    // AllExercises becomes "All".
    if (key == kAllExercisesKey) {
        platform::Analytics::logEvent("Selected Musclegroup: All");
        showExerciseList(ExerciseListViewController::kAllMuscleGroups, platform::LocalizedUI("All", "All"));
    } else {
        platform::Analytics::logEvent("Selected Musclegroup: " + key);
        showExerciseList(key, platform::LocalizedUI(key, key));
    }
}

// On a tablet's Exercises tab the detail side keeps one list for the whole run: it is brought
// back to the top and shown the chosen group.
void ExerciseViewController::showExerciseList(const std::string& muscleGroup, const std::string& title) {
    // Only the catalogue split view reuses its list; a tablet in any other split mode pushes a new
    // list, as a phone does.
    if (KVCatalogueMode::isTablet() && KVCatalogueMode::splitViewTag(*this) == KVCatalogueMode::kCatalogue) {
        auto detail = detailNavigationController();
        // Without a detail navigation controller, the tap does nothing.
        if (!detail) {
            return;
        }
        // Popping to the root makes the front controller the list, before it is looked up below.
        if (detail->viewControllers().size() > 1) {
            detail->popToRootViewController(true);
        }
        // If the front controller is not an exercise list, nothing is updated.
        auto list =
            detail->viewControllers().empty()
                ? nullptr
                : std::dynamic_pointer_cast<ExerciseListViewController>(detail->viewControllers().front());
        if (list) {
            list->setMuscleGroup(muscleGroup);
            list->setTitle(title);
            list->setWorkoutName(workoutName);
            list->setWorkoutID(workoutID);
            // The reused list still holds its previous group's rows, so it must read them again.
            list->reloadTable();
        }
        return;
    }
    // Each tap builds a new list. It is dropped when there is no navigation controller.
    auto list = std::make_shared<ExerciseListViewController>();
    list->setMuscleGroup(muscleGroup);
    list->setTitle(title);
    list->setWorkoutName(workoutName);
    list->setWorkoutID(workoutID);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

// The split view's second child is the detail side. The result is nullptr when there are fewer
// than two children or that child is not a navigation controller.
std::shared_ptr<platform::NavigationController> ExerciseViewController::detailNavigationController() const {
    auto split = splitViewController();
    if (!split || split->viewControllers().size() < 2) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<platform::NavigationController>(split->viewControllers()[1]);
}

void ExerciseViewController::showTutorial() {
    // On a tablet nothing is logged.
    if (KVCatalogueMode::isTablet()) {
        return;
    }
    const auto info = platform::Bundle::main().infoDictionary();
    // A missing key or a non-string value gives an empty string, so versions "1.2" and none log as
    // "1.2.".
    auto text = [&info](const char* key) {
        auto found = info.find(key);
        return found == info.end() ? std::string() : found->second.stringValue().value_or("");
    };
    KVReview::defaultReview().logVersion(text("CFBundleShortVersionString") + "." + text("CFBundleVersion"));
}

void ExerciseViewController::addExercise() {
    auto editor = std::make_shared<ExerciseAddViewController>();
    editor->setTitle(platform::LocalizedUI("NewExercise", "New Exercise"));
    // On a tablet the editor goes onto the detail side, and on a phone onto this stack. With no
    // navigation controller it is not shown.
    auto navigation = KVCatalogueMode::isTablet() ? detailNavigationController() : navigationController();
    if (navigation) {
        navigation->pushViewController(editor, true);
    }
}

// The picked exercises were written by the exercise lists' Save; Done writes nothing.
void ExerciseViewController::insertExerciseToWorkout() {
    // The message is shown before popping back.
    KVStatusMessage::show("AddedToWorkout", "Selected Exercises were added to your workout");
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// Reloading is needed because cellForRowAtIndexPath reads the KVStyle colours and fonts anew for
// each cell.
void ExerciseViewController::styleDidChangeNotification() {
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
}
