#pragma once

#include <memory>
#include <string>
#include <vector>

#include "body/TrackerConnection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextFieldDelegate.h"

class BodyHealthImport;
class WeightTrackerViewController;
namespace platform {
class AlertController;
class HealthStore;
}  // namespace platform

// The root of the Body Stats tab: the newest value of every body quantity in five sections, the
// profile name and the height typed in an alert, and the history of every other quantity. Each
// time it is about to appear it imports new body-mass and body-fat samples from the health store.
class BodyViewController : public platform::TableViewController,
                           public platform::TextFieldDelegate,
                           public TrackerConnection {
public:
    static constexpr double kRowHeight = 55;

    // Always a grouped table, whatever style is given.
    explicit BodyViewController(platform::TableViewStyle style = platform::TableViewStyle::Grouped);
    ~BodyViewController() override;
    std::string className() const override { return "BodyViewController"; }

    // Whether the values were read; values that cannot be read change nothing.
    bool getLastDataFromTableTracker();
    // Whether the value was written.
    bool insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                        const std::string& forRow);
    // Store the alert's text; an empty entry changes nothing.
    void enterName();
    void enterHeight();
    void showTrackerDetails();
    void receiveNotification(const platform::Notification& notification);
    void styleDidChangeNotification();
    // The height field takes digits with at most one separator and three decimals.
    bool shouldChangeCharacters(platform::TextField& field, platform::TextRange range,
                                const std::string& replacement) override;
    static bool isAcceptableHeightText(const std::string& text);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    long numberOfSections(platform::TableView&) override { return 5; }
    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView&, long section) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return false; }
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    std::shared_ptr<WeightTrackerViewController> data;
    std::vector<std::string> dataArray;
    std::shared_ptr<platform::HealthStore> healthStore;
    std::shared_ptr<platform::AlertController> nameAlert;
    std::shared_ptr<platform::AlertController> heightAlert;
    std::shared_ptr<BodyHealthImport> healthImport;

private:
    void reloadList();
    void showValueAlert(bool forName);
    void openHistory(const std::string& column, const std::string& title);

    std::vector<platform::ObservationToken> observations_;
    std::string pendingColumn_;
    std::string pendingTitle_;
};
