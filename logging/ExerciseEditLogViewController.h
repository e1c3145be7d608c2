#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ReadResult.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Date.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

class CustomTextField;
namespace platform {
class Label;
class PickerView;
}  // namespace platform

// The editor of one logged set of today: weight (distance), repetitions (minutes), notes, the time
// since the previous set on a three-wheel picker, and the calories, re-estimated when the time
// changes. Save writes one UPDATE of the LOG row and tells the watch; Cancel leaves it untouched.
class ExerciseEditLogViewController : public platform::ViewController,
                                      public platform::TextFieldDelegate,
                                      public platform::PickerViewDataSource,
                                      public platform::PickerViewDelegate {
public:
    ExerciseEditLogViewController() = default;
    std::string className() const override { return "ExerciseEditLogViewController"; }

    std::string logID;
    // The set's exercise and date as stored: the save writes the set of the id only while it is this set.
    std::string exerciseName;
    std::string date;
    std::string weightString;
    std::string repsString;
    std::string notesString;
    std::string timeString;
    std::string caloriesString;
    std::string musclegroup;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;

    void saveLogEdit();
    void cancelLogEdit();
    // The calories to show, in the energy unit the field names (the estimate while a wheel moved).
    std::string caloriesCalculate();
    // Writes the row, then hands the statement to the watch (WatchedWrite); when it did not run or
    // found no row (the set was deleted meanwhile, or its id went to a newer set) nothing is sent and
    // the person is told.
    SQLiteConnection::RowWrite UpdateTableLogWithweightValue(const std::string& weight,
                                                             const std::string& reps,
                                                             const std::string& notes,
                                                             const std::string& timer,
                                                             const std::string& calories);
    void setupPlaceholders();

    void didBeginEditing(platform::TextField&) override;
    void didEndEditing(platform::TextField&) override;
    bool shouldChangeCharacters(platform::TextField&, platform::TextRange, const std::string&) override;

    long numberOfComponents(platform::PickerView&) override { return 3; }
    long numberOfRowsInComponent(platform::PickerView&, long component) override;
    std::optional<std::string> titleForRow(platform::PickerView&, long row, long component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView&, long row, long component,
                                               std::shared_ptr<platform::View> reusingView) override;
    std::optional<double> rowHeightForComponent(platform::PickerView&, long) override { return 30; }
    void didSelectRow(platform::PickerView&, long row, long component) override;

    std::shared_ptr<CustomTextField> weightTextField;
    std::shared_ptr<CustomTextField> repsTextField;
    std::shared_ptr<CustomTextField> notesTextField;
    std::shared_ptr<CustomTextField> timeTextField;
    std::shared_ptr<CustomTextField> caloriesTextField;
    std::shared_ptr<platform::Label> weightLabel;
    std::shared_ptr<platform::Label> repsLabel;
    std::shared_ptr<platform::Label> notesLabel;
    std::shared_ptr<platform::Label> timeLabel;
    std::shared_ptr<platform::Label> caloriesLabel;
    std::shared_ptr<platform::PickerView> timePickerView;

    std::vector<std::string> hoursArray;
    std::vector<std::string> minutesAndSecondsArray;
    std::string hours = "00";
    std::string minutes = "00";
    std::string seconds = "00";
    bool calculateCalories = false;

private:
    // The row's values as stored: weight and repetitions as texts, and the date it was saved at.
    struct StoredEntry {
        std::string weight;
        std::string reps;
        std::optional<platform::Date> date;
    };
    // The row's stored values; nullopt when the row is gone; a failure when it cannot be read.
    ReadResult<std::optional<StoredEntry>> storedEntry() const;
    // Stored kilocalories in the chosen energy unit, without trailing zeros; kilocalories, and a
    // unit the conversion does not know, as stored.
    static std::string caloriesInShownUnit(const std::string& kilocalories);
    void showCalories(const std::string& kilocalories);
    // The calories the field shows (decimal point), in kilocalories: the value last put into the
    // field while it still shows it, else the typed value taken from the chosen unit.
    std::string caloriesForDatabase(const std::string& shown) const;
    static void adjustTrainingCalories(double difference);
    void layoutFields();
    void applyTimeToPicker();
    void addTimePickerDecorations();

    // The calories last put into the field: as shown, and in kilocalories.
    struct ShownCalories {
        std::string shown;
        std::string kilocalories;
    };
    ShownCalories shownCalories_;
};
