#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Exercise.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

namespace platform {
class ImageView;
class Label;
class SegmentedControl;
class TextView;
class View;
}  // namespace platform

// The exercise info card of the Torsa logging pager: the exercise's name, and under three
// segments its picture, its muscles on the two body figures or its description. It only shows.
class TorsaAddLogViewController : public platform::ViewController {
public:
    TorsaAddLogViewController() = default;
    std::string className() const override { return "TorsaAddLogViewController"; }

    // To be set before the view loads.
    void setExersiceName(std::string name) { exersiceName = std::move(name); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // An exercise that could not be read is told; the card then shows nothing of it.
    void searchExercise();
    void configureExersiceNameLabel();
    void configureSegmentControl();
    void configureExerciseImageView();
    void configureMuscleImageView();
    void configureDescriptionTextView();
    void updateContentViewWithAnimation(bool animated);
    void valueChangedForSegmentControl();
    void styleDidChangeNotification();

    std::string exersiceName;
    std::optional<Exercise> exercise;

    std::shared_ptr<platform::Label> exerciseNameLabel;
    std::shared_ptr<platform::SegmentedControl> segmentControl;
    std::shared_ptr<platform::View> contentViewImage;
    std::shared_ptr<platform::View> contentViewMuscle;
    std::shared_ptr<platform::View> contentViewDescription;
    std::shared_ptr<platform::ImageView> exersiceImageView;
    std::shared_ptr<platform::ImageView> muscleImageView1;
    std::shared_ptr<platform::ImageView> muscleImageView2;
    std::shared_ptr<platform::TextView> descriptionTextView;

private:
    void layoutMuscleFigures();

    std::vector<platform::ObservationToken> observations_;
};
