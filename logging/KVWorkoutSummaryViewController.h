#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/KVStandInViewController.h"
#include "platform/foundation/Date.h"

// The summary card at the end of a workout. Until the card is built it shows its title and a
// Done button that closes it.
class KVWorkoutSummaryViewController : public KVStandInViewController {
public:
    KVWorkoutSummaryViewController() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "KVWorkoutSummaryViewController"; }
    void viewDidLoad() override;

    std::string workoutName;
    platform::Date workoutDate;
    std::int64_t exersicesValue = 0;
    std::int64_t setsValue = 0;
    std::int64_t timeValue = 0;
    double repsValue = 0;
    double volumeValue = 0;
    double caloriesValue = 0;
    std::vector<std::string> arrayOfFrontMuscle;
    std::vector<std::string> arrayOfBackMuscle;
    double preferredWidth = 300;
    bool willDoubleSize = false;
};
