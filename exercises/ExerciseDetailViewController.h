#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Exercise.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace platform {
class BarButtonItem;
class DropDownMenu;
class ImageView;
class Label;
class NavigationController;
class SegmentedControl;
class TextView;
}  // namespace platform

// One exercise: its picture, its muscles on the body figures and its description, switched by
// three segments, with a menu of Edit, Add log, Add to workout and Graph. The opener stores the
// exercise's name in the application delegate's exerciseNameForDB before showing the screen.
class ExerciseDetailViewController : public platform::ViewController {
public:
    static constexpr const char* kLoadGraphExerciseListNotification = "loadGraphExerciseList";
    static constexpr const char* kLoadGraphWorkoutExerciseListNotification = "loadGraphWorkoutExerciseList";
    // The workout name under which sets logged from the Exercises tab are stored.
    static constexpr const char* kExercisesTabWorkoutName = "sommmmme workkkkkout";

    ExerciseDetailViewController();
    ~ExerciseDetailViewController() override;
    std::string className() const override { return "ExerciseDetailViewController"; }

    // The record of the exercise: the ten EXERCISE columns in table order, as stored. Whether it
    // could be read; the record shown before is kept when it could not.
    bool getExerciseFromTableExercise(const std::string& tableName, const std::string& withName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
    std::vector<std::shared_ptr<platform::PreviewAction>> previewActionItems() override;

    void segmentChanged();
    void exerciseAction();
    void actionSheetEditExercise();
    void actionSheetAddLog();
    void actionSheetAddToWorkout();
    void actionSheetGraph();
    void loadGraph();
    void didRotate(const platform::Notification& notification);
    void dismissView();
    void styleDidChangeNotification();
    // The height of the description row: the text's height in the view's width, at least 44, plus 20.
    double descriptionHeight();

    // Set by the opener.
    std::optional<std::string> workoutName;
    bool addLogClick = false;

    std::vector<std::string> exerciseArray;

    std::shared_ptr<platform::Label> exerciseName;
    std::shared_ptr<platform::Label> musclegroupName;
    std::shared_ptr<platform::ImageView> descriptionImageView;
    std::shared_ptr<platform::ImageView> muscleImageView;
    std::shared_ptr<platform::ImageView> muscleImageView2;
    std::shared_ptr<platform::TextView> descriptionTextView;
    std::shared_ptr<platform::SegmentedControl> menuSegmentedControl;
    std::shared_ptr<platform::BarButtonItem> rightButton;
    std::shared_ptr<platform::ViewController> popoverController;
    std::shared_ptr<platform::DropDownMenu> dropDownMenu;

private:
    bool isTablet() const;
    // The tab-bar tag of the enclosing navigation controller: 0 Exercises, 1 Workouts.
    long tabTag();
    long selectedTabTag() const;
    // This screen's navigation stack, or while it is previewed, the selected tab's.
    std::shared_ptr<platform::NavigationController> hostNavigationController() const;
    bool isInWindow();
    void buildViews();
    void buildBarButtons();
    void observeDeviceOrientation();
    void applyFonts();
    void applyThemeColours();
    // The record of the exercise named in the application state; a failed read is told.
    void readRecord();
    // The actions hand the record on (an editor would save an empty one as a new exercise): one
    // that could not be read is read again first. Whether it is read.
    bool readRecordIfUnread();
    std::optional<Exercise> exerciseAsRead() const;
    void showRecord();
    void showPicture();
    void showMuscleFigures();
    void showSegment(long segment);
    void setPartAlphas(double picture, double muscles, double description);
    void presentGraphPopover(const std::shared_ptr<platform::ViewController>& graph);
    void postGraphNotification(const std::string& name);

    std::vector<platform::ObservationToken> observations_;
    bool generatesOrientationNotifications_ = false;
    // The last read of the record failed.
    bool recordUnread_ = false;
};
