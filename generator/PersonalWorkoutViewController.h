#pragma once

#include <memory>
#include <vector>

#include "generator/PersonalWorkoutViewControllerDelegate.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/TableViewController.h"

class PKHPickerContainerView;

// The six questions of the personal workout, one row each; a row opens a picker of its replies
// and Done stores the chosen row at once in the standard defaults (a choice that cannot be
// written is told and stays in the picker). Save needs all six answers and has the delegate make
// the workout, then closes; Cancel closes and removes the answers.
class PersonalWorkoutViewController : public platform::TableViewController,
                                      public platform::PickerViewDataSource,
                                      public platform::PickerViewDelegate {
public:
    // Always a grouped table.
    explicit PersonalWorkoutViewController(platform::TableViewStyle style);
    std::string className() const override { return "PersonalWorkoutViewController"; }

    void setDelegate(std::weak_ptr<PersonalWorkoutViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<PersonalWorkoutViewControllerDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    void cancel();
    void done();
    void showPicker();
    void cancelButtonPressed();
    void doneButtonPressed();
    void onCustomAccessoryTapped(long row);

    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView& tableView, long section) override;
    std::optional<double> heightForHeaderInSection(platform::TableView& tableView, long section) override;
    std::optional<double> heightForFooterInSection(platform::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    long numberOfComponents(platform::PickerView&) override { return 1; }
    long numberOfRowsInComponent(platform::PickerView&, long component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView&, long row, long component,
                                               std::shared_ptr<platform::View> reusingView) override;

    // The picker panel while one is open.
    std::shared_ptr<PKHPickerContainerView> PickerView;
    long selectedRow = 0;
    std::shared_ptr<platform::ViewController> popoverController;

private:
    std::shared_ptr<platform::Label> sectionLabel(const std::string& text);
    double sectionHeight(const std::string& text);
    std::shared_ptr<platform::View> sectionView(const std::string& text);
    void closePicker();
    void showAlert(std::optional<std::string> title, const std::string& message);
    bool isTablet() const;

    std::weak_ptr<PersonalWorkoutViewControllerDelegate> delegate_;
};
