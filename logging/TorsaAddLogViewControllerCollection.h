#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ReadResult.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/ViewController.h"

class TorsaAddLogViewController;

// The Torsa edition's pager of exercise info cards for the rows of a workout: a leftward swipe
// shows the next exercise, a rightward one the previous; separators and exercises no longer in
// the catalogue are passed over. It shows information only and writes nothing.
class TorsaAddLogViewControllerCollection : public platform::ViewController {
public:
    static constexpr double kMoveDuration = 0.3;
    // Side of the incoming card.
    enum Side : long { kLeft = 0, kRight = 1 };

    std::string className() const override { return "TorsaAddLogViewControllerCollection"; }

    void setArrayOfExerciseNames(std::vector<std::string> names) { arrayOfExerciseNames = std::move(names); }
    void setArrayOfExerciseMuscleGroups(std::vector<std::string> groups) {
        arrayOfExerciseMuscleGroups = std::move(groups);
    }
    void setArrayOfExerciseIDs(std::vector<std::string> ids) { arrayOfExerciseIDs = std::move(ids); }
    void setArrayOfTargetSets(std::vector<std::string> sets) { arrayOfTargetSets = std::move(sets); }
    void setArrayOfSuperSets(std::vector<std::string> supersets) { arrayOfSuperSets = std::move(supersets); }
    void setSelectedIndex(long index) { selectedIndex = index; }
    void setSelectedWorkoutName(std::string name) { selectedWorkoutName = std::move(name); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void handleLeftSwipeGestureRecognizer();
    void handleRightSwipeGestureRecognizer();
    // The neighbour's index, nullopt at the end; a failure when the catalogue could not be read.
    ReadResult<std::optional<long>> hasNextExerciseIndexFromIndex(long index) const;
    ReadResult<std::optional<long>> hasPreviousExerciseIndexFromIndex(long index) const;
    void requestNextExercise();
    void requestPreviousExercise();
    void addDynamicAddLogViewControllerForSide(Side side);
    bool isMoving() const { return dynamicAddLogViewController != nullptr; }

    std::vector<std::string> arrayOfExerciseNames;
    std::vector<std::string> arrayOfExerciseMuscleGroups;
    std::vector<std::string> arrayOfExerciseIDs;
    std::vector<std::string> arrayOfTargetSets;
    std::vector<std::string> arrayOfSuperSets;
    long selectedIndex = 0;
    std::string selectedWorkoutName;

    std::shared_ptr<platform::View> containerView;
    std::shared_ptr<TorsaAddLogViewController> staticAddLogViewController;
    std::shared_ptr<TorsaAddLogViewController> dynamicAddLogViewController;
    std::shared_ptr<platform::SwipeGestureRecognizer> leftSwipeGestureRecognizer;
    std::shared_ptr<platform::SwipeGestureRecognizer> rightSwipeGestureRecognizer;

private:
    ReadResult<bool> isExercise(long index) const;
    // The first index from the first on, in steps, that names an exercise of the catalogue.
    ReadResult<std::optional<long>> firstExerciseFrom(long first, long step) const;
    std::shared_ptr<TorsaAddLogViewController> makeCard() const;
    // A read that failed is told and the card stays.
    void moveTo(const ReadResult<std::optional<long>>& index, Side side, const char* endKey,
                const char* endText);
    void placeCard(const std::shared_ptr<TorsaAddLogViewController>& card, double offset);

    platform::ObservationToken styleObserver;
};
