#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "body/TrackerConnection.h"
#include "platform/foundation/Date.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/ViewController.h"

class CustomTextField;
namespace platform {
class DatePicker;
class PickerView;
class HealthStore;
}  // namespace platform

// The small form that records one new value of one TRACKER column: a date (a local wall-clock
// time carried as a GMT instant, as LOG dates are) and a value on two wheels (0 to 500 and one
// decimal) in the column's shown unit. Save stores the value in database units, remembers the
// wheel rows of the column in the keychain, keeps "lastWeight" current, writes a health sample
// and tells the other screens.
class WeightTrackerAddEntryViewController : public platform::ViewController,
                                            public platform::PickerViewDataSource,
                                            public platform::PickerViewDelegate,
                                            public TrackerConnection {
public:
    static constexpr double kSheetWidth = 300;
    static constexpr double kSheetHeight = 148;

    WeightTrackerAddEntryViewController();
    ~WeightTrackerAddEntryViewController() override;
    std::string className() const override { return "WeightTrackerAddEntryViewController"; }

    // Shows the form in a navigation controller on a form sheet over the presenting screen, as
    // every caller does; shown runs once the sheet is on screen.
    static void presentFormSheet(const std::shared_ptr<WeightTrackerAddEntryViewController>& form,
                                 const std::shared_ptr<platform::ViewController>& presenting,
                                 std::function<void()> shown = {});

    void setDatabaseRow(std::string column) { databaseRow = std::move(column); }
    void setCaloriesCheck(bool check) { caloriesCheck = check; }
    void setCancelBlock(std::function<void()> block) { cancelBlock = std::move(block); }
    void setSaveBlock(std::function<void()> block) { saveBlock = std::move(block); }

    void save();
    void cancel();
    void changeDateInDateButton();
    // Whether the value was written.
    bool insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    long numberOfComponents(platform::PickerView&) override { return 2; }
    long numberOfRowsInComponent(platform::PickerView&, long component) override;
    std::optional<double> widthForComponent(platform::PickerView&, long component) override;
    std::optional<std::string> titleForRow(platform::PickerView&, long row, long component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView&, long row, long component,
                                               std::shared_ptr<platform::View> reusingView) override;
    void didSelectRow(platform::PickerView&, long row, long component) override;

    std::string databaseRow;
    bool caloriesCheck = false;
    std::function<void()> cancelBlock;
    std::function<void()> saveBlock;
    platform::Date weightTrackerDate;
    platform::Date dateForHealthKit;
    std::vector<std::string> weightArray;
    std::vector<std::string> weightArray2;
    std::shared_ptr<CustomTextField> dateButton;
    std::shared_ptr<CustomTextField> weightButton;
    std::shared_ptr<platform::DatePicker> datePicker;
    std::shared_ptr<platform::PickerView> weightPicker;
    std::shared_ptr<platform::HealthStore> healthStore;

private:
    long rememberedRow(long component) const;
    // The rows the wheels open at: the remembered rows, converted into the shown unit when they
    // were saved in another one.
    std::pair<long, long> openingRows() const;
    // The rows and the unit they are in; false when the keychain could not keep them.
    bool rememberRows(long wholeRow, long decimalRow) const;
    bool rememberRow(long component, long row) const;
    std::optional<std::string> shownUnit() const;
    std::pair<long, long> selectedRows() const;
    std::string valueText(long wholeRow, long decimalRow) const;
    std::string dateText() const;
    void showValue();
    void storeLastWeight(const std::string& kilograms);
    void saveHealthSample(const std::string& value);
    void switchCaloriesOn();
    void tellKeychainFailed();
    void dismissSheet();
    void addPickerDecoration(platform::View& picker);
    void styleField(CustomTextField& field);
};
