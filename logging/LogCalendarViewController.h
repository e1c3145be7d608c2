#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/KeptDatabaseConnection.h"
#include "logging/CQCalendarMonthTableViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/MailComposerDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PreviewingContext.h"

class LogExerciseViewController;

// The Logs tab: a month calendar marking the days with logged sets and, below it, the selected
// day's workouts. A row opens that workout's details; the LOGS row opens every set of the day.
class LogCalendarViewController : public CQCalendarMonthTableViewController,
                                  public platform::MailComposerDelegate,
                                  public platform::PreviewingDelegate {
public:
    static constexpr const char* kPlaceholderWorkout = "sommmmme workkkkkout";

    explicit LogCalendarViewController(bool sunday = true);
    ~LogCalendarViewController() override;
    std::string className() const override { return "LogCalendarViewController"; }

    static std::string datesStatement(const std::string& fromDate, const std::string& toDate);
    static std::string workoutsStatement(const std::string& dayKey);
    static std::string exerciseLogsStatement(const std::string& dayKey);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Calendar.
    std::vector<bool> calendarMonthViewMarksFromDate(CQCalendarMonthView& view, platform::Date fromDate,
                                                     platform::Date toDate) override;
    void calendarMonthViewDidSelectDate(CQCalendarMonthView& view, platform::Date date) override;
    void calendarMonthViewMonthDidChange(CQCalendarMonthView& view, platform::Date date,
                                         bool animated) override;

    // Table.
    long numberOfSections(platform::TableView&) override { return 1; }
    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;

    // Peek and pop.
    std::shared_ptr<platform::ViewController> previewingContextViewControllerForLocation(
        platform::PreviewingContext& context, platform::Point location) override;
    void previewingContextCommitViewController(
        platform::PreviewingContext& context,
        const std::shared_ptr<platform::ViewController>& controller) override;

    void today();
    void switchToDayView();
    void switchToMonthView();

    // Export.
    void exportLogs();
    // Writes the file and offers it by mail; a file that could not be written is not mailed.
    void exportCsv(const std::filesystem::path& path);
    void mail(const std::filesystem::path& path);
    void mailComposeControllerDidFinishWithResultError(platform::MailComposer& controller,
                                                       platform::MailComposeResult result,
                                                       const std::optional<std::string>& error) override;

    // Queries, each on the screen's kept connection; each returns whether it read its rows, and
    // keeps none after a failed read.
    bool getDatesFromTableLogFrom(const std::string& fromDate, const std::string& toDate);
    bool getWorkoutsFromTableLogForDate(const std::string& dayKey);
    bool getAllExerciseLogsFromTableLogForDate(const std::string& dayKey);

    std::vector<std::string> datesFromTableLog;
    std::vector<bool> dateMarksArray;
    std::vector<std::string> workoutsFromTableLog;
    std::vector<std::string> exerciseNames;
    std::shared_ptr<platform::BarButtonItem> exportButton;

private:
    bool hasLogsRow() const;
    // The workout of a row, or nothing for the LOGS row.
    std::optional<std::string> workoutForRow(long row) const;
    void selectDay(platform::Date date);
    void slideTableIn();
    void showDayInDetailPane();
    std::shared_ptr<LogExerciseViewController> detailPane() const;
    std::shared_ptr<LogExerciseViewController> dayViewController() const;
    void styleDidChangeNotification();
    void showExportFailure();

    KeptDatabaseConnection db;
    platform::ObservationToken styleObserver;
};
