#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DatabaseChangeStamp.h"
#include "core/Exercise.h"
#include "core/SQLiteConnection.h"
#include "exercises/ExerciseRows.h"
#include "exercises/KVExerciseIconCache.h"
#include "exercises/KVExerciseSearchFilter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/SearchDisplayDelegate.h"
#include "platform/ui/TableViewController.h"
#include "workouts/WorkoutOwnRow.h"

namespace platform {
class BarButtonItem;
class PatternView;
class SearchBar;
class SearchDisplayController;
}  // namespace platform

// The exercises of one muscle group, or of all ("All"), sorted by name, with a search bar. In
// the Exercises tab a tap opens the exercise's detail and editing opens the editor, adds and
// deletes; in the Workouts tab a tap checks an exercise and Save adds the checked ones to the
// workout being filled.
class ExerciseListViewController : public platform::TableViewController,
                                   public platform::SearchDisplayDelegate,
                                   public platform::SearchBarDelegate,
                                   public platform::PreviewingDelegate {
public:
    static constexpr const char* kAllMuscleGroups = "All";
    static constexpr const char* kExerciseImageDidChangeNotification = "KVExerciseImageDidChangeNotification";
    static constexpr const char* kDismissPopOverNotification = "DismissPopOver";
    static constexpr const char* kLoadGraphExerciseListNotification = "loadGraphExerciseList";
    static constexpr const char* kWorkoutExercisesChanges = "iOSworkoutExercisesChanges";
    static constexpr const char* kPicksLeftOutKey = "ExercisesNotAdded";
    static constexpr const char* kPicksLeftOutText = "Not added, as changed or deleted elsewhere meanwhile:";

    // One row as read, hidden or shown: the name and the muscle group as stored, for statements.
    // The row's other texts live once, in the exercises shown.
    struct ExerciseListRow {
        std::string storedName;
        std::string storedMusclegroup;
    };

    ExerciseListViewController();
    ~ExerciseListViewController() override;
    std::string className() const override { return "ExerciseListViewController"; }

    // Set by the opener.
    void setTitle(std::optional<std::string> title) override;
    void setMuscleGroup(std::string group) { muscleGroup = std::move(group); }
    void setWorkoutName(std::optional<std::string> name) { workoutName = std::move(name); }
    void setWorkoutID(long id) { workoutID = id; }

    // Reading.
    void reloadTable();
    // Reads the rows again when the database was written, or the language or the muscle group
    // changed, since they were read; answers whether it did.
    bool reloadTableIfOutdated();
    // Whether the rows were read; none are kept after a failed read.
    bool getAllRowsFromTableExercise(const std::string& tableName, const std::string& withMusclegroup);
    // Whether the exercise's record could be read into exerciseDetails.
    bool getExerciseFromTableExercise(const std::string& tableName, const std::string& withName);
    bool blockExercisesForNinfaWithID(const std::string& exerciseID);

    // The screen's own connection.
    std::filesystem::path filePath();
    void openDB();
    void closeDB();

    // Editing and deleting.
    void startEeditingTable();
    void stopEeditingTable();
    void addExercise();
    SQLiteConnection::RowWrite deleteExerciseFromTableExerciseAndTableWorkoutWithName(
        const std::string& name);

    // Workout picking.
    void popToMusclegroup();

    // Notifications and the progress graph.
    void receivedNotification(const platform::Notification& notification);
    void loadGraphForExercise(const std::string& exerciseName);
    void styleDidChangeNotification();
    void exerciseImageDidChangeNotification();

    // Icons and search.
    void startExerciseIconGeneratorWithCondition(
        const std::shared_ptr<KVExerciseIconGeneratorCondition>& condition,
        const platform::IndexPath& forIndexPath);
    void filterContentForSearchText(const std::string& searchText, const std::string& scope);

    // Lifecycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    // Both tables.
    long numberOfSections(platform::TableView& tableView) override;
    long numberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView,
                                                           long section) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath&) override {
        return platform::TableViewCellEditingStyle::Delete;
    }
    void commitEditingStyle(platform::TableView& tableView, platform::TableViewCellEditingStyle editingStyle,
                            const platform::IndexPath& indexPath) override;

    // Search.
    void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController& controller) override;
    void searchDisplayControllerWillEndSearch(platform::SearchDisplayController& controller) override;
    bool shouldReloadTableForSearchString(platform::SearchDisplayController& controller,
                                          const std::string& searchString) override;
    void textDidBeginEditing(platform::SearchBar& searchBar) override;
    void searchButtonClicked(platform::SearchBar& searchBar) override;
    void cancelButtonClicked(platform::SearchBar& searchBar) override;

    // Peek.
    std::shared_ptr<platform::ViewController> previewingContextViewControllerForLocation(
        platform::PreviewingContext& context, platform::Point location) override;
    void previewingContextCommitViewController(
        platform::PreviewingContext& context,
        const std::shared_ptr<platform::ViewController>& controller) override;

    std::string muscleGroup = kAllMuscleGroups;
    std::optional<std::string> workoutName;
    // The id of that workout's own row as the opener read it: picks go only into that workout.
    long workoutID = WorkoutOwnRow::kNone;
    SQLiteConnection db;
    // Every row read, hidden ones included; unset until the list has been read, and after a failed read.
    std::optional<std::vector<ExerciseListRow>> exerciseListArray;
    std::vector<Exercise> exerciseObjectsArray;
    std::vector<Exercise> bicepsObjectsArray;
    std::vector<Exercise> tricepsObjectsArray;
    std::vector<Exercise> forearmsObjectsArray;
    // The search's results: positions in exerciseObjectsArray.
    std::vector<std::size_t> filteredExercisePositions;
    // The record handed to the editor: the ten EXERCISE columns in table order, as stored.
    std::vector<std::string> exerciseDetails;
    std::vector<std::string> exercisesToSave;
    std::vector<std::string> exercisesIDsToSave;
    // The same exercises as the list showed them when they were checked, with their rows then.
    std::vector<Exercise> exercisesSeenToSave;
    std::shared_ptr<KVExerciseIconCache> iconCache;

    std::shared_ptr<platform::BarButtonItem> rightButton;
    std::shared_ptr<platform::BarButtonItem> rightButton2;
    std::shared_ptr<platform::BarButtonItem> leftButton;
    std::shared_ptr<platform::SearchBar> mySearchBar;
    std::shared_ptr<platform::SearchDisplayController> searchDisplayController;
    // The results table's background: its colour, and the "bg-light" pattern while a search shows.
    std::shared_ptr<platform::PatternView> resultsBackground;
    std::optional<std::string> titleToShowAfterSearch;
    std::shared_ptr<platform::BarButtonItem> barButtonItemToShowAfterSearch;
    std::shared_ptr<platform::ViewController> popoverController;

private:
    bool isResultsTable(const platform::TableView& tableView) const;
    bool showsArmsSections(const platform::TableView& tableView) const;
    ExerciseRows sourceArray(platform::TableView& tableView, long section);
    std::optional<std::string> exerciseNameInTable(platform::TableView& table,
                                                   const platform::IndexPath& indexPath);
    void forgetAllRows();
    // Adds a row the edition shows, also to its Arms section.
    void appendShownExercise(const std::string& primaryMuscle, Exercise exercise);
    void setUpSearch();
    void setRightButtonForMode();
    std::shared_ptr<platform::BarButtonItem> makeEditButton();
    void configureCell(platform::TableViewCell& cell, platform::TableView& tableView,
                       const platform::IndexPath& indexPath);
    // The icon or image text the rows left in the database; empty when there is none.
    std::string storedPictureText(const char* query, const std::string& name) const;
    std::shared_ptr<platform::ViewController> exerciseDetailFor(const Exercise& exercise);
    void showExerciseEditor(const Exercise& exercise);
    void toggleCheck(platform::TableView& tableView, const platform::IndexPath& indexPath,
                     const Exercise& exercise);
    void forgetExercise(const std::string& name);
    // The positions of the checked exercises that stand as they were shown; nullopt when they
    // could not be read.
    std::optional<std::vector<std::size_t>> standingPicks();
    void tellPicksLeftOut(const std::vector<std::size_t>& standing);
    void forgetPicksExcept(const std::vector<std::size_t>& kept);
    void forgetPick(const std::string& name);
    void returnToMusclegroups();
    void removeDocumentsPicture(const std::string& name);
    void pushOntoStack(const std::shared_ptr<platform::ViewController>& controller);
    void takeSearchOverlaysAway();
    void registerPreviewing();
    std::shared_ptr<platform::ViewController> searchResultPreview(platform::Point location);
    void bringSearchResultsBack();

    // What the rows were read from: the database file, the language and the muscle group.
    struct ReadState {
        DatabaseChangeStamp database;
        std::string language;
        std::string muscleGroup;
        bool operator==(const ReadState&) const = default;
    };
    ReadState currentReadState() const;

    KVExerciseSearchFilter searchFilter_;
    std::optional<ReadState> readState_;
    // The list's and the search results' registrations.
    std::vector<std::shared_ptr<platform::PreviewingContext>> previewingContexts_;
    std::vector<platform::ObservationToken> observations_;
};
