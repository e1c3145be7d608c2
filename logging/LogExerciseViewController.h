#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KeptDatabaseConnection.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TableViewController.h"

class KVWorkoutSummaryViewController;

// The sets logged on one day, one section per exercise, under the totals card: the sets of one
// workout (workoutSet) or every set of the day. A set opens set logging for that day.
class LogExerciseViewController : public platform::TableViewController {
public:
    // One LOG row as the screen shows it.
    struct DetailRow {
        enum Index {
            kName,
            kNotes,
            kSetLine,
            kWorkout,
            kMusclegroup,
            kExerciseID,
            kDate,
            kTime,
            kCalories,
            kSuperset
        };
        std::array<std::string, 10> texts;
        const std::string& operator[](Index index) const { return texts[index]; }
    };

    LogExerciseViewController();
    std::string className() const override { return "LogExerciseViewController"; }

    static std::string exerciseLogsStatement(const std::optional<std::string>& workoutName,
                                             const std::string& dayKey);
    // "%@ %@ %@" of the hours, minutes and seconds parts of "HH:MM:SS"; empty for "00:00:00".
    static std::string timeText(const std::string& workoutTime);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    void reloadTable();
    // Whether the day's totals were read; no card is shown after a failed read.
    bool configureSummaryViewControllerAsHeaderForTableView();
    // Whether the day's sets were read; none are kept after a failed read.
    bool getExerciseLogsFromTableLogForWorkout(const std::optional<std::string>& workoutName,
                                               const std::string& dayKey);
    void getExerciseIconsforNames(const std::string& name, std::size_t index);
    void showGraphForExerciseWithName(const std::string& name);
    bool makeScreenshot();
    void shareLogs();

    long numberOfSections(platform::TableView&) override { return long(exerciseIcons.size()); }
    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView,
                                                           long section) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, long) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;

    std::optional<std::string> workoutName;
    std::optional<platform::Date> dateSelected;
    bool workoutSet = true;

    std::vector<DetailRow> logs;
    std::vector<std::string> exerciseNames;
    // Per section: indexes into logs, in query order.
    std::vector<std::vector<std::size_t>> logsForCell;
    std::vector<std::string> exerciseMusclegroupArray;
    std::vector<std::string> exerciseIDs;
    std::vector<std::string> supersetArray;
    std::vector<std::string> exerciseIcons;
    std::shared_ptr<platform::ViewController> popoverController;
    // The totals card while its view is the table's header.
    std::shared_ptr<KVWorkoutSummaryViewController> summaryCard;

private:
    DetailRow detailRow(const std::string& exercise, const std::string& notes, const std::string& workout,
                        const std::string& setNumber, const std::string& weight, const std::string& reps,
                        const std::string& date, const std::string& musclegroup,
                        const std::string& exerciseID, const std::string& superset,
                        const std::string& workoutTime, const std::string& calories) const;
    // The workout whose sets the screen lists; nothing in the day view.
    std::optional<std::string> shownWorkout() const;
    void groupIntoSections();
    std::optional<platform::Image> sectionPicture(std::size_t section) const;
    const DetailRow& rowAt(const platform::IndexPath& indexPath) const;
    void openSetLogging(const platform::IndexPath& indexPath);
    void styleDidChangeNotification();

    KeptDatabaseConnection db;
    platform::ObservationToken styleObserver;
};
