#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "workouts/WorkoutOwnRow.h"

class CustomTextField;

// The header editor, shown as a form sheet over a workout's exercise list: adds a separator row
// at the end of the workout, or (while editing) renames one.
class SeparatorAddViewController : public platform::ViewController, public platform::TextFieldDelegate {
public:
    SeparatorAddViewController();
    ~SeparatorAddViewController() override;
    std::string className() const override { return "SeparatorAddViewController"; }

    void setWorkoutName(std::string name) { workoutName = std::move(name); }
    void setWorkoutID(long identifier) { workoutID = identifier; }
    void setOrderNumber(unsigned long order) { orderNumber = order; }
    void setSeparatorID(long identifier) { separatorID = identifier; }
    void setSeparatorString(std::string text) { separatorString = std::move(text); }

    void saveSeparator();
    void cancelSeparator();
    // Whether the row was written (WatchedWrite).
    bool insertSeparatorInWorkout(const std::string& heading, unsigned long andOrderNumber);
    bool updateSeparator(const std::string& heading, long andID);

    void viewDidLoad() override;
    bool shouldReturn(platform::TextField& textField) override;

    std::shared_ptr<CustomTextField> separatorNameTextfield;
    std::string workoutName;
    // The id of the workout's own row as the list read it: a new header goes only into that workout.
    long workoutID = WorkoutOwnRow::kNone;
    unsigned long orderNumber = 0;
    long separatorID = 0;
    std::string separatorString;
    SQLiteConnection db;

private:
    void applyStyle();
    std::vector<platform::ObservationToken> observations_;
};
