#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

class PKHPickerContainerView;
class SettingsSwitchCell;

// How a training is logged and timed: the automatic rest timer, per-exercise rest times,
// calories, previous logs and their order, the graph on landscape, and in the Torsa edition the
// preparation time and the voice. Every value lives in the group defaults.
class SettingsWorkoutViewContoller : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::PickerViewDataSource,
                                     public platform::PickerViewDelegate {
public:
    // The rows a section shows, by edition and device.
    enum class Row {
        TimerAutostart,
        BreakTimer,
        Calories,
        PastLogs,
        SortLogs,
        GraphOnLandscape,
        PreparationTime,
        Voice
    };
    static std::vector<Row> rowsForCurrentEdition();

    std::string className() const override { return "SettingsWorkoutViewContoller"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfSections(platform::TableView&) override;
    long numberOfRowsInSection(platform::TableView&, long) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(platform::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, long) override { return 1; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView,
                                                           long section) override;
    std::optional<double> heightForFooterInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView& tableView,
                                                           long section) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;

    long numberOfComponents(platform::PickerView&) override { return 1; }
    long numberOfRowsInComponent(platform::PickerView&, long) override;
    std::optional<std::string> titleForRow(platform::PickerView&, long row, long) override;

    void timerAutostartSwitchChanged();
    void lastBreaktimerSwitchChanged();
    void caloriesSwitchChanged();
    void pastLogsSwitchChanged();
    void sortLogsSwitchChanged();
    void graphInLandscapeSwitchChanged();
    void voiceSwitchChanged();
    void updateCaloriesSwitcherCell();
    void showPreparationTimePickerView();
    void didTapCancelButton();
    void didTapDoneButton();
    void styleDidChangeNotification();

    std::shared_ptr<platform::TableView> tableView;
    std::shared_ptr<SettingsSwitchCell> timerAutostartSwitchCell;
    std::shared_ptr<SettingsSwitchCell> lastBreaktimerSwitchCell;
    std::shared_ptr<SettingsSwitchCell> caloriesSwitchCell;
    std::shared_ptr<SettingsSwitchCell> pastLogsSwitchCell;
    std::shared_ptr<SettingsSwitchCell> sortLogsSwitchCell;
    std::shared_ptr<SettingsSwitchCell> graphInLandscapeSwitchCell;
    std::shared_ptr<SettingsSwitchCell> voiceSwitchCell;
    std::shared_ptr<PKHPickerContainerView> timerPicker;
    std::vector<std::string> arrayOfTitle;

private:
    // What a row shows and writes; one table of them for every edition.
    enum class Editions;
    struct Setting;
    static const std::vector<Setting>& settings();
    static std::vector<const Setting*> settingsForCurrentEdition();
    // Each switch row once, whichever editions show it.
    static std::vector<const Setting*> switchSettings();
    static const Setting& settingOf(Row row);

    void makeSwitchCells();
    SettingsSwitchCell& switchCell(const Setting& setting) const;
    // Writes the row's switch into its group key, and tells the watch when it hears of the key.
    void storeSwitch(Row row);
    void refreshIcon(const Setting& setting);
    std::string footerText(long section) const;
    void closePicker();

    std::vector<const Setting*> rows_;
    platform::ObservationToken styleObservation_;
};
