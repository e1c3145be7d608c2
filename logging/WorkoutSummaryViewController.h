#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// The earlier form of the end-of-training summary: the workout's name and six numbers, shared as a
// picture of itself. No screen opens it; the summary card took its place.
class WorkoutSummaryViewController : public platform::ViewController {
public:
    WorkoutSummaryViewController() = default;
    std::string className() const override { return "WorkoutSummaryViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void configureUI();
    void cancel();
    // The screen less its strip of share buttons, also written to Documents "shareImage.png".
    std::optional<platform::Image> createSnapShotImagesFromUIview();
    void shareOnFacebook();
    void shareOnTwitter();
    void shareMore();

    void setWorkoutName(const std::string& name);
    void setAmountOfVolume(std::int64_t value);
    void setAmountOfTime(std::int64_t value);
    void setAmountOfCalories(double value);
    void setNumberOfExersice(std::int64_t value);
    void setNumberOfSets(std::int64_t value);
    void setNumberOfReps(std::int64_t value);

    std::string workoutName;
    std::int64_t amountOfVolume = 0;
    std::int64_t amountOfTime = 0;
    double amountOfCalories = 0;
    std::int64_t numberOfExersice = 0;
    std::int64_t numberOfSets = 0;
    std::int64_t numberOfReps = 0;

    std::shared_ptr<platform::Label> workoutNameLabel;
    std::shared_ptr<platform::Label> volumeLabel;
    std::shared_ptr<platform::Label> timeLabel;
    std::shared_ptr<platform::Label> caloriesLabel;
    std::shared_ptr<platform::Label> exercisesLabel;
    std::shared_ptr<platform::Label> setsLabel;
    std::shared_ptr<platform::Label> repsLabel;
    std::shared_ptr<platform::Button> shareButtonFacebook;
    std::shared_ptr<platform::Button> shareButtonTwitter;
    std::shared_ptr<platform::Button> shareButtonMore;

private:
    void present(const std::shared_ptr<platform::ViewController>& controller);
    std::vector<platform::ObservationToken> observations_;
};
