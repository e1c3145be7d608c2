#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/KVCommandHost.h"
#include "app/KVHeldScreens.h"
#include "app/KVLadderHost.h"
#include "app/KVPromotionHost.h"
#include "core/KVApplicationState.h"
#include "core/KVApplicationTimers.h"
#include "core/KVConnectivityService.h"
#include "core/KVRowHelpers.h"
#include "core/RZCSVParser.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/HealthObjectType.h"
#include "platform/services/MailComposerDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ApplicationShortcutItem.h"
#include "platform/ui/NavigationControllerDelegate.h"

class CampaignPopupViewController;
class KVURLCommandHandler;
class KVSchemaLadder;
class KVTableLayout;
class LaunchViewController;
class BodyHealthImport;
class CardioWorkoutImport;
class TabBarViewController;
class ExerciseViewController;
class ExerciseListViewController;
class WorkoutViewController;
class WorkoutTimer;
class BreakTimer;
namespace platform {
class AlertView;
class HealthStore;
class NavigationController;
class TableView;
class ViewController;
class Window;
}  // namespace platform

// The application's spine: start-up (background load and schema ladder), its own database
// connection with the table operations, and the objects every screen shares.
class Kelvaro2AppDelegate : public platform::ApplicationDelegate,
                            public platform::AlertViewDelegate,
                            public KVApplicationTimers,
                            public KVApplicationState,
                            public KVRowHelpers,
                            public KVLadderHost,
                            public KVCommandHost,
                            public KVPromotionHost,
                            public KVHeldScreens,
                            public platform::MailComposerDelegate,
                            public platform::NavigationControllerDelegate,
                            public std::enable_shared_from_this<Kelvaro2AppDelegate> {
public:
    Kelvaro2AppDelegate();
    ~Kelvaro2AppDelegate() override;

    // Platform entry points.
    bool didFinishLaunchingWithOptions(platform::Application& application,
                                       const platform::LaunchOptions& options) override;
    void didBecomeActive(platform::Application& application) override;
    void didEnterBackground(platform::Application& application) override;
    void willEnterForeground(platform::Application& application) override;
    // Class-level set-up before the delegate is first used: the rate prompt waits a year, and
    // the data fixes get the demo workout of the edition.
    static void initialize();
    // The application's delegate, when it is this class.
    static std::shared_ptr<Kelvaro2AppDelegate> sharedDelegate();
    void performActionForShortcutItem(platform::Application& application,
                                      const platform::ApplicationShortcutItem& item,
                                      std::function<void(bool)> completion) override;
    unsigned supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                     platform::Window* window) override;
    void clickedButtonAtIndex(platform::AlertView& alertView, long buttonIndex) override;
    // URL commands; those that arrive before the launch has finished wait until it has.
    bool openURL(platform::Application& application, const std::string& url,
                 const platform::Dictionary& options) override;

    // The support mail and its result.
    void mailSQL() override;
    void mailComposeControllerDidFinishWithResultError(platform::MailComposer& controller,
                                                       platform::MailComposeResult result,
                                                       const std::optional<std::string>& error) override;
    // The house promotion check (run on a thread of its own at every activation) and its pop-up.
    void showAds();
    // Every screen shown in the More list reports the version to the review prompt.
    void didShowViewController(platform::NavigationController& navigationController,
                               platform::ViewController& viewController, bool animated) override;
    void cancelButtonClicked(CampaignPopupViewController& sender) override;

    // The timers as the watch messages drive them.
    bool isWorkoutTimerActive() override;
    void startWorkoutTimerCountingUpFromDate(platform::Date start) override;
    void stopWorkoutTimer() override;
    bool isBreakTimerActive() override;
    void startBreakTimerCountingDownToDate(platform::Date end) override;
    void stopBreakTimer() override;
    std::optional<std::int64_t> workoutTimerValue() override;
    std::shared_ptr<platform::ViewController> tabBarController() override;
    std::weak_ptr<ExerciseViewController> exerciseScreen() override { return exerciseController; }
    RZCSVParser* exerciseLoader() override { return csvParser.get(); }
    void renewExerciseLoader() override;
    KVHeldScreens& heldScreens() override { return *this; }
    bool hasFinishedLaunching() override { return didFinishLaunching; }

    // Start-up. The background load holds the delegate while it runs.
    void runLoadInBackground();
    // Ends the work started off the main thread before the delegate and the process-wide state it
    // uses go: a stop abandons the fetches under way, which store nothing, and lets the rest (the
    // watch's statements already received) run to its end.
    static void endBackgroundWork();
    void loadInBackground();
    void finishedLoading();
    bool handleApplicationShortcutItem(const platform::ApplicationShortcutItem& item);
    void setupLastActiveDateForWorkoutTimerTimeout();
    void stopWorkoutTimerIfTimeout();
    void styleDidChangeNotification();
    void receiveNotification(const platform::Notification& notification);
    void saveTabOrder();
    // New body values and cardio workouts of the health store, unless the launch screen is shown.
    void importDataFromHealthKit();
    void checkNewWeightAndFat();
    void checkCardioWorkouts();
    std::shared_ptr<platform::HealthStore> healthStore();
    std::set<platform::HealthObjectType> dataTypesToRead();
    std::set<platform::HealthObjectType> dataTypesToWrite();
    // The watch extension asks for health access through the application.
    void applicationShouldRequestHealthAuthorization(platform::Application& application);
    // The "Language" index of a preferred language code.
    static int languageIndexForLanguageCode(const std::string& code);

    // The delegate's connection.
    std::filesystem::path filePath();
    void openDB() override;
    void closeDB() override;
    // Whether the statement ran to its end; the block runs only then.
    [[nodiscard]] bool runQuery(const std::string& query);
    [[nodiscard]] bool runQuery(const std::string& query, const std::function<void()>& success);

    // Table operations; each returns whether its statements ran (an addition of a column that is
    // there already counts as done).
    [[nodiscard]] bool createTableExercise();
    [[nodiscard]] bool createTableWorkout();
    [[nodiscard]] bool createTableLog();
    [[nodiscard]] bool createTableWeightTracker();
    // The four tables above.
    [[nodiscard]] bool createTables() override;
    [[nodiscard]] bool alterTablesDBversion1() override;
    // Column batch 2. The work runs inside the batch's transaction, every connection opened to the
    // database on this thread meanwhile joining it, and is told whether EXERCISE gained its number
    // there; when it fails, the batch is rolled back with it. True when the batch stands.
    [[nodiscard]] bool alterTablesDBversion2(
        const std::function<bool(bool exercisesNumbered)>& work = nullptr) override;
    [[nodiscard]] bool exercisesNumbered() override;
    [[nodiscard]] bool alterTablesDBversion3() override;
    [[nodiscard]] bool alterTablesDBversion4() override;
    [[nodiscard]] bool alterTablesDBversion5() override;
    [[nodiscard]] bool alterTableLogAddCalories() override;
    [[nodiscard]] bool alterTablesDBversion6Fix() override;
    [[nodiscard]] bool updateLogSetCalories();
    [[nodiscard]] bool updateTableTracker() override;
    void getLastWeightFromTableTracker() override;
    // The picture names of the user-made exercises, and the stored picture of one of them.
    static std::vector<std::string> selectAllCustomImages(SQLiteConnection& database);
    [[nodiscard]] static bool updateExerciseWithCustomSourceImage(SQLiteConnection& database,
                                                                  const std::string& sourceImage,
                                                                  const std::string& dataImage);
    [[nodiscard]] bool insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                                      const std::string& forRow) override;
    // Row helpers of the built-in exercises and the sample data; exercise writes keyed by name
    // leave a user-made exercise of that name alone.
    // Whether the database took the rename (a name another exercise holds refuses it, which is no
    // failure).
    [[nodiscard]] bool updateTableExercise(const std::string& tableName, const KVExerciseRow& row);
    [[nodiscard]] bool insertRecordIntoTableExercise(const std::string& tableName,
                                                     const KVExerciseRow& row) override;
    [[nodiscard]] bool insertNameForDemoWorkout(const std::string& workoutName,
                                                const std::string& andWorkoutDescription) override;
    [[nodiscard]] bool insertDemoWorkoutWithName(
        const std::string& workoutName, const std::string& andExerciseName, const std::string& andOrderNr,
        const std::string& andSeparator, const std::string& andExerciseMuscleGroup,
        const std::string& andTargetSets, const std::string& andTargetReps, const std::string& andExerciseID,
        const std::string& andWorkoutDescription) override;
    [[nodiscard]] bool insertRecordIntoTableLogWithFirstValue_exerciseNameValue(const KVLogRow& row) override;

    // The built-in exercises in the current language, with their workout rows and logged sets;
    // the caller opens and closes the connection. Whether the texts were written (all or none).
    bool updateAllExercises();
    // Example content (see KVSampleData).
    bool demoWorkout();
    bool screenshotSampleData();

    // The picture migration, on a worker with a connection of its own (the main thread goes on
    // using the delegate's meanwhile); the completion runs on the main thread when it has
    // finished, told whether the database could be read and written throughout.
    void updateCutomImages(std::function<void(bool migrated)> completion) override;
    static bool migrateCustomImages();
    void removeLocalNotificationReminder() override;
    void setupLocalNotificationReminder();
    // The rest-end notification of the running rest, and the removal of every notification.
    void scheduleLocalNotification() override;
    void cancelAllLocalNotifications();
    void showUpdateExercisesAlert(const std::string& message) override;
    void showDataNotUpdatedAlert() override;
    void showPreviousDataKeptAlert(const std::filesystem::path& kept);
    // Once: where a start or a replacement set aside the person's data from before a restore.
    void tellWherePreviousDataWasSetAside();
    void showAttention(std::shared_ptr<platform::AlertView>& alert, const std::string& message);

    std::shared_ptr<LaunchViewController> launchViewController;
    std::shared_ptr<TabBarViewController> tabController;
    std::weak_ptr<ExerciseViewController> exerciseController;
    std::shared_ptr<ExerciseListViewController> exerciseList;
    std::shared_ptr<WorkoutViewController> workoutController;
    std::shared_ptr<platform::NavigationController> workoutNavController;
    std::shared_ptr<platform::TableView> moreTableView;
    std::unique_ptr<WorkoutTimer> workoutTimer;
    std::unique_ptr<BreakTimer> breakTimer;
    std::optional<platform::ApplicationShortcutItem> launchedShortcutItem;

    std::unique_ptr<RZCSVParser> csvParser;
    // The latest exercise-update alert, and every one shown in this launch.
    std::shared_ptr<platform::AlertView> updateExercisesAlert;
    std::vector<std::shared_ptr<platform::AlertView>> updateExercisesAlerts;
    // That the data could not be brought up to date, while shown.
    std::shared_ptr<platform::AlertView> dataNotUpdatedAlert;
    // Where the data from before a failed restore is kept, while shown.
    std::shared_ptr<platform::AlertView> previousDataKeptAlert;
    std::shared_ptr<platform::AlertView> previousDataSetAsideAlert;
    bool didFinishLaunching = false;

private:
    KVTableLayout tables();
    void seedLocaleDefaults();
    void markDatabaseDueWhenColumnsWereAdded();
    void reloadExerciseTextsIfLanguageChanged();
    void observeNotifications();
    void startReporting();
    void showLaunchScreen(platform::Window& window);
    void buildTabs();
    std::vector<std::shared_ptr<platform::ViewController>> phoneTabs(
        const std::vector<std::shared_ptr<platform::NavigationController>>& stacks);
    std::vector<std::shared_ptr<platform::ViewController>> tabletTabs(
        const std::vector<std::shared_ptr<platform::NavigationController>>& stacks);
    void styleMoreList();
    void restoreTabs();
    void restoreTabOrder();
    void performLaunchedShortcutItem();
    bool isTabControllerRoot() const;

    SQLiteConnection database_;
    std::unique_ptr<KVSchemaLadder> ladder_;
    // From the launch until the ladder has ended, the watch's copy waits for the database it leaves.
    std::optional<KVConnectivityService::DatabaseHold> watchCopyHold_;
    std::vector<platform::ObservationToken> observations_;
    std::shared_ptr<KVURLCommandHandler> urlCommands_;
    std::shared_ptr<platform::HealthStore> healthStore_;
    std::shared_ptr<BodyHealthImport> bodyImport_;
    std::shared_ptr<CardioWorkoutImport> workoutImport_;
};
