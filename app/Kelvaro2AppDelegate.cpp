/*
 * Runs the application's life cycle. The launch shows a spinner screen, then after a short delay
 * loads on a background queue: locale defaults, then ladder steps 1 to 24, with the database
 * opened for table creation and steps 1 to 7. Back on the main thread it builds the tabs and runs
 * steps 25 to 42, and only then replays queued URLs. The delegate is also the database host for
 * the ladder, the catalogue and the URL commands. It wraps one SQLiteConnection member with open
 * and close helpers, transaction-wrapped schema changes and row writers, and callers shown here
 * bracket that work with openDB() and closeDB(). It also owns the workout and break timers,
 * shortcut items, Health imports, reminders and alerts.
 */
#include "app/Kelvaro2AppDelegate.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "app/KVHousePromotion.h"
#include "app/KVLeftoverSweep.h"
#include "app/KVSchemaLadder.h"
#include "app/KVShownScreens.h"
#include "app/KVURLCommandHandler.h"
#include "app/LaunchViewController.h"
#include "app/TabBarViewController.h"
#include "body/BodyHealthImport.h"
#include "body/BodyViewController.h"
#include "body/CardioWorkoutImport.h"
#include "body/WeightTrackerViewController.h"
#include "catalog/KVBuiltInExercises.h"
#include "catalog/KVCatalogManager.h"
#include "catalog/KVSampleData.h"
#include "core/CampaignPopupViewController.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "core/KVDefaults.h"
#include "core/KVExerciseRename.h"
#include "core/KVExerciseRowWriter.h"
#include "core/KVLogRow.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/KVSupportMail.h"
#include "core/KVTableLayout.h"
#include "core/KVTrackerRow.h"
#include "core/KVTrackerRowWriter.h"
#include "core/KVWorkoutRow.h"
#include "core/KVWorkoutRowWriter.h"
#include "core/SQLiteStatement.h"
#include "core/SqlQuote.h"
#include "core/StorageFailureWatch.h"
#include "core/VXConvertUnitUtility.h"
#include "exercises/ExerciseListViewController.h"
#include "exercises/ExerciseViewController.h"
#include "generator/TQFitnessTestController.h"
#include "generator/TQWorkoutGenerator.h"
#include "logging/BreakTimer.h"
#include "logging/LogCalendarViewController.h"
#include "logging/LogExerciseViewController.h"
#include "logging/WorkoutTimer.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/components/PopupPresenter.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/components/RatePrompt.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ContainedFile.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/HTTPClient.h"
#include "platform/services/HealthStore.h"
#include "platform/services/MailComposer.h"
#include "platform/services/StoreReview.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "settings/SettingsViewController.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "workouts/WorkoutExerciseListViewController.h"
#include "workouts/WorkoutViewController.h"

namespace {

// Number of weekly reminders; the identifiers run from workoutReminder1 to workoutReminder10.
constexpr long kWorkoutReminders = 10;
// 7 × 24 × 3600 seconds.
constexpr double kSecondsPerWeek = 604800;

// The load is posted to the main run loop after this many seconds and only then moved to a
// background queue, so launch returns at once.
constexpr double kLoadDelaySeconds = 1.0;
// Passed to jpegData when a custom picture file is moved into the database.
constexpr double kCustomPictureJPEGQuality = 0.5;

struct LanguageRule {
    const char* containedText;
    int index;
};

// Searched in table order by substring, so the first rule whose text occurs anywhere in the code
// wins. For example, "pt-BR" fails every earlier rule and gives 5. The indexes do not follow table
// order.
constexpr std::array<LanguageRule, 18> kLanguageRules = {{{"en", 0},
                                                          {"de", 1},
                                                          {"ru", 2},
                                                          {"fr", 3},
                                                          {"ar", 12},
                                                          {"he", 13},
                                                          {"nl", 8},
                                                          {"es", 4},
                                                          {"pt", 5},
                                                          {"ja", 9},
                                                          {"zh-Hans", 10},
                                                          {"zh-Hant", 11},
                                                          {"pl", 14},
                                                          {"tr", 6},
                                                          {"it", 7},
                                                          {"el", 15},
                                                          {"hu", 16},
                                                          {"cs", 17}}};

// Set to true together at the end of the main-thread steps.
constexpr std::array<const char*, 7> kCoachMarkKeys = {
    "tippWorkout",          "tippWorkoutExerciseList", "tippAddLogUnits", "tippAddLogSwipe",
    "tippAddLogPlusButton", "tippExerciseDetails",     "tippMuscleGroups"};

std::string devicePreferredLanguage() {
    const auto languages = platform::Locale::preferredLanguages();
    // An empty result makes languageIndexForLanguageCode match nothing and return 0.
    return languages.empty() ? "" : languages.front();
}

}  // namespace

Kelvaro2AppDelegate::Kelvaro2AppDelegate()
    : ladder_(std::make_unique<KVSchemaLadder>(*this)),
      urlCommands_(std::make_shared<KVURLCommandHandler>(*this)) {
    // The ladder and the URL handler take this object as their host. The call_once keeps
    // initialize() to one run per process even if several delegates are built.
    static std::once_flag initialized;
    std::call_once(initialized, &Kelvaro2AppDelegate::initialize);
}

std::shared_ptr<Kelvaro2AppDelegate> Kelvaro2AppDelegate::sharedDelegate() {
    return std::dynamic_pointer_cast<Kelvaro2AppDelegate>(platform::Application::shared().delegate());
}

void Kelvaro2AppDelegate::initialize() {
    auto& prompt = platform::RatePrompt::shared();
    // The rate prompt waits 365 days and opens the store page from KVConstants when asked.
    prompt.daysUntilPrompt = 365;
    prompt.openStorePage = [] {
        platform::StoreReview::openStorePage(KVConstants::sharedInstance().appStoreURL());
    };
    // The database fix's demo-workout hook is chosen by edition at call time: a generated workout
    // with fixed arguments, or the catalogue's demo workout.
    KVDatabaseFix::defaultDatabaseFix().insertDemoWorkout = [] {
        if (KVConstants::sharedInstance().isKelvaroTorsa()) {
            TQWorkoutGenerator("Fat loss", "beginner", "beginner", "beginner").generate();
        } else {
            KVCatalogManager::sharedManager().demoWorkoutNEW();
        }
    };
}

void Kelvaro2AppDelegate::willEnterForeground(platform::Application&) {
    platform::RatePrompt::shared().appEnteredForeground();
}

Kelvaro2AppDelegate::~Kelvaro2AppDelegate() {
    // The shared timer target is cleared only while it still points here. A target set by another
    // object stays.
    if (KVConnectivityServiceTimerTarget::shared() == this) {
        KVConnectivityServiceTimerTarget::setShared(nullptr);
    }
}

bool Kelvaro2AppDelegate::didFinishLaunchingWithOptions(platform::Application& application,
                                                        const platform::LaunchOptions& options) {
    // Leftovers are swept and earlier-restore alerts are queued before anything else touches the
    // database or defaults.
    KVLeftoverSweep::runAtStart();
    if (const auto kept = KVDatabase::keptBeforeFailedRestore()) {
        showPreviousDataKeptAlert(*kept);
    }
    tellWherePreviousDataWasSetAside();
    startReporting();
    KVStyle::configureStyle();
    // Held from here until the main-thread steps finish; it is reset just before the due database
    // is sent.
    watchCopyHold_.emplace();
    KVConnectivityService::defaultService().activate();
    workoutTimer = std::make_unique<WorkoutTimer>();
    breakTimer = std::make_unique<BreakTimer>();
    KVConnectivityServiceTimerTarget::setShared(this);
    observeNotifications();
    showLaunchScreen(*application.window());
    bool handledHere = true;
    // A launch from a shortcut keeps the item for performLaunchedShortcutItem, which runs it once
    // the tab controller is the window's root. In that case the return value becomes false.
    if (platform::Device::current().systemMajorVersion() >= 9 && options.shortcutItem) {
        launchedShortcutItem = options.shortcutItem;
        handledHere = false;
    }
    std::weak_ptr<Kelvaro2AppDelegate> weakSelf = weak_from_this();
    // The delegate is held weakly during the delay. If it is gone by then, no load starts.
    platform::RunLoop::main().postDelayed(kLoadDelaySeconds, [weakSelf] {
        if (const auto self = weakSelf.lock()) {
            self->runLoadInBackground();
        }
    });
    return handledHere;
}

void Kelvaro2AppDelegate::startReporting() {
    platform::CrashReporter::start();
    // The country is reported only when the locale has one.
    if (const auto country = platform::Locale::current().countryCode; !country.empty()) {
        platform::CrashReporter::setCustomValue("country", country);
    }
    auto& edition = KVConstants::sharedInstance();
    // The first edition check that holds picks the session key. An edition matching none starts no
    // analytics session.
    const char* key = edition.isKelvaroNinfaVelde()   ? "kelvaro-ninfa-velde"
                      : edition.isKelvaroNinfaOstra() ? "kelvaro-ninfa-ostra"
                      : edition.isKelvaroVelde()      ? "kelvaro-velde"
                      : edition.isKelvaroOstra()      ? "kelvaro-ostra"
                      : edition.isKelvaroTorsa()      ? "kelvaro-torsa"
                                                      : nullptr;
    if (key) {
        platform::Analytics::startSession(key);
    }
}

bool Kelvaro2AppDelegate::isWorkoutTimerActive() {
    // The timers exist only after launch has run, so each timer helper treats a null timer as
    // inactive and does nothing.
    return workoutTimer && workoutTimer->isActive();
}

void Kelvaro2AppDelegate::startWorkoutTimerCountingUpFromDate(platform::Date start) {
    if (workoutTimer) {
        workoutTimer->setCountUpFromDate(start);
        workoutTimer->start();
    }
}

void Kelvaro2AppDelegate::stopWorkoutTimer() {
    if (workoutTimer) {
        workoutTimer->stop();
    }
}

bool Kelvaro2AppDelegate::isBreakTimerActive() {
    return breakTimer && breakTimer->isActive();
}

void Kelvaro2AppDelegate::startBreakTimerCountingDownToDate(platform::Date end) {
    if (breakTimer) {
        breakTimer->setCountDownToDate(end);
        breakTimer->start();
    }
}

void Kelvaro2AppDelegate::stopBreakTimer() {
    if (breakTimer) {
        breakTimer->stop();
    }
}

std::optional<std::int64_t> Kelvaro2AppDelegate::workoutTimerValue() {
    // No value before launch has created the timer.
    return workoutTimer ? std::optional(workoutTimer->timerValue()) : std::nullopt;
}

std::shared_ptr<platform::ViewController> Kelvaro2AppDelegate::tabBarController() {
    return tabController;
}

void Kelvaro2AppDelegate::observeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers capture this directly. The tokens in observations_ keep each registration for
    // the delegate's lifetime.
    observations_.push_back(
        center.addObserver(KVStyle::kStyleDidChangeNotification,
                           [this](const platform::Notification&) { styleDidChangeNotification(); }));
    observations_.push_back(center.addObserver(
        "CaloriesWeightEntered", [this](const platform::Notification& note) { receiveNotification(note); }));
    observations_.push_back(center.addObserver(
        DatabaseFileSwap::kDatabaseReplacedNotification, [this](const platform::Notification&) {
            // After a database file swap, the shown screens reread their data. This happens only
            // once the tabs exist; before that the root is the launch screen.
            if (tabController) {
                KVShownScreens::appearAgain(platform::Application::shared().window()->rootViewController());
            }
        }));
    observations_.push_back(
        center.addObserver(KVConnectivityService::kBreakTimerStarted,
                           [this](const platform::Notification&) { scheduleLocalNotification(); }));
    observations_.push_back(
        center.addObserver(KVConnectivityService::kBreakTimerStopped,
                           [this](const platform::Notification&) { cancelAllLocalNotifications(); }));
}

void Kelvaro2AppDelegate::showLaunchScreen(platform::Window& window) {
    launchViewController = std::make_shared<LaunchViewController>();
    window.setRootViewController(launchViewController);
    window.makeKeyAndVisible();
    launchViewController->startIndicator();
}

void Kelvaro2AppDelegate::renewExerciseLoader() {
    // A fresh parser for each load, so nothing from a previous load carries over.
    csvParser = std::make_unique<RZCSVParser>();
}

void Kelvaro2AppDelegate::runLoadInBackground() {
    // shared_from_this keeps the delegate alive for the whole background load.
    platform::DispatchQueue::global(platform::QueuePriority::Default,
                                    [self = shared_from_this()] { self->loadInBackground(); });
}

void Kelvaro2AppDelegate::endBackgroundWork() {
    // Outstanding requests are abandoned first and the promotion checks finished, so that draining
    // the queues can end. Only then is the service told to forget owed statements once delivered.
    platform::HTTPClient::abandonRequests();
    KVHousePromotion::waitUntilChecksFinished();
    platform::DispatchQueue::waitUntilDrained();
    KVConnectivityService::defaultService().forgetOwedStatementsWhenDelivered();
}

void Kelvaro2AppDelegate::loadInBackground() {
    const platform::Date now = platform::Clock::now();
    // The current time shifted by the local offset. At UTC+2 this adds 7200 seconds, so the
    // value's UTC fields read as local wall-clock time.
    myDate = now.addingSeconds(static_cast<double>(platform::TimeZone::local().secondsFromGMT(now)));
    // Called before any ladder step can write.
    KVConnectivityService::defaultService().keepWhatCommitsOweTheWatch();
    renewExerciseLoader();
    seedLocaleDefaults();
    // Must run before DBversion is read below, because a missing database resets the ladder's
    // settings.
    ladder_->beginFromNothingWithoutDatabase();
    // The ladder changes the database beyond the statements the watch is sent: it gets the whole.
    if (KVDefaults::standard().integerForKey("DBversion") <= KVSchemaLadder::kLastStep) {
        KVConnectivityService::defaultService().markDatabaseDue();
    }
    // An unset DBversion reads as 0 and marks a fresh installation. beginFreshInstallation may
    // itself make the ladder stand still.
    if (KVDefaults::standard().integerForKey("DBversion") == 0) {
        ladder_->beginFreshInstallation();
    }
    // While standing still, table creation and steps 1 to 7 are skipped. Steps 8 to 24 and endPass
    // are still called below; whether anything runs is up to the ladder.
    if (!ladder_->isStandingStill()) {
        openDB();
        // Without its tables the database takes no step: the ladder goes on from there next start.
        if (database_.inTransaction([this] { return createTables(); })) {
            // Steps 1 to 7 need the open connection; later steps manage the database themselves.
            ladder_->runSteps(1, 7);
        } else {
            ladder_->standStill();
        }
        closeDB();
    }
    ladder_->runSteps(8, 24);
    // Written at every start from the device's first preferred language.
    KVDefaults::standard().setInteger("Language", languageIndexForLanguageCode(devicePreferredLanguage()));
    // Stores the step reached by the background steps, so a kill during the main-thread steps
    // resumes from there.
    ladder_->endPass();
    markDatabaseDueWhenColumnsWereAdded();
    reloadExerciseTextsIfLanguageChanged();
    const bool autoScreenLock = KVDefaults::standard().boolForKey("autoScreenLock");
    // The setting is read on this background queue but applied on the main thread. The idle timer
    // is disabled when autoScreenLock is false.
    platform::DispatchQueue::main(
        [autoScreenLock] { platform::Application::shared().setIdleTimerDisabled(!autoScreenLock); });
    // Posted after the idle-timer change, so on the main queue the tabs are built after it.
    platform::DispatchQueue::main([this] { finishedLoading(); });
}

// Columns added beside the ladder change the database beyond what the watch was sent.
void Kelvaro2AppDelegate::markDatabaseDueWhenColumnsWereAdded() {
    if (ladder_->addMissingColumnsWhenUpToDate()) {
        KVConnectivityService::defaultService().markDatabaseDue();
    }
}

void Kelvaro2AppDelegate::seedLocaleDefaults() {
    // Each default is seeded only when it has never been set. Imperial is true when the locale's
    // measurement system is "U.S.".
    if (!KVDefaults::standard().objectForKey("Imperial")) {
        KVDefaults::standard().setBool("Imperial", platform::Locale::current().measurementSystem == "U.S.");
    }
    if (!KVDefaults::standard().objectForKey("ShowTipps")) {
        KVDefaults::standard().setBool("ShowTipps", false);
    }
}

bool Kelvaro2AppDelegate::createTables() {
    // Short-circuits, so a table that fails leaves the later ones uncreated. loadInBackground then
    // makes the ladder stand still.
    return createTableExercise() && createTableWorkout() && createTableLog() && createTableWeightTracker();
}

void Kelvaro2AppDelegate::reloadExerciseTextsIfLanguageChanged() {
    if (!KVDefaults::standard().boolForKey("LanguageChanged")) {
        return;
    }
    // The flag stays until the texts are reloaded whole: a start that cannot write tries again at
    // the next one.
    RZCSVParser parser;
    // All exercise texts are updated inside one transaction, and failed() is checked only after it
    // ends.
    parser.inOneTransaction([&parser] { parser.updateExercises(); });
    if (parser.failed()) {
        return;
    }
    // The flag is cleared and the watch is marked due only after a whole reload.
    KVDefaults::standard().setBool("LanguageChanged", false);
    KVDefaults::standard().synchronize();
    KVConnectivityService::defaultService().markDatabaseDue();
}

void Kelvaro2AppDelegate::finishedLoading() {
    // Tabs come first so that the shortcut item and the Health import find the tab controller as
    // root.
    buildTabs();
    importDataFromHealthKit();
    performLaunchedShortcutItem();
    // Steps 25 to 42 run on the main thread. The completion runs after the last of them, including
    // the picture migration's background work.
    ladder_->runMainThreadSteps(25, 42, [this] {
        // Coach marks are set to shown before endPass records the final step. The watch hold is
        // released before the due database is sent.
        platform::RatePrompt::shared().appLaunched();
        for (const char* key : kCoachMarkKeys) {
            KVDefaults::standard().setBool(key, true);
        }
        ladder_->endPass();
        markDatabaseDueWhenColumnsWereAdded();
        watchCopyHold_.reset();
        KVConnectivityService::defaultService().sendDueDatabase();
        // The flag is set before the queued URLs are replayed.
        didFinishLaunching = true;
        urlCommands_->openPendingURLs();
    });
}

namespace {

// Describes one tab: a localized title, a tag and two image names. Callers can give the bar item a
// different tag.
struct TabDescription {
    const char* titleKey;
    const char* defaultTitle;
    long tag;
    const char* image;
    const char* selectedImage;
};

constexpr TabDescription kExercisesTab{"EXERCISES", "Exercises", 0, "000-dumbbell", "000-dumbbell-selected"};
constexpr TabDescription kWorkoutsTab{"WORKOUTS", "Workouts", 1, "809-clipboard56", "809-clipboard-selected"};
constexpr TabDescription kLogsTab{"LOGS", "Logs", 2, "851-calendar", "851-calendar-selected"};
constexpr TabDescription kSettingsTab{"Settings", "Settings", 3, "740-gear", "740-gear-selected"};
// Body Stats carries tag 5, not 4. Tablet uses 4 for its split and 5 for the detail stack.
constexpr TabDescription kBodyStatsTab{"BodyStats", "Body Stats", 5, "884-ruler", "884-ruler-selected"};

// The tag is a separate parameter because tablet split views give the list and detail items
// different tags from one description.
std::shared_ptr<platform::TabBarItem> tabBarItem(const TabDescription& tab, long tag) {
    return platform::TabBarItem::create(platform::LocalizedUI(tab.titleKey, tab.defaultTitle),
                                        platform::Image::named(tab.image),
                                        platform::Image::named(tab.selectedImage), tag);
}

// The list goes on the left and the detail goes inside its own navigation stack. Both the split
// and the detail stack carry a bar item for the tab, with tag and detailTag respectively.
std::shared_ptr<platform::SplitViewController> splitView(std::shared_ptr<platform::ViewController> list,
                                                         std::shared_ptr<platform::ViewController> detail,
                                                         const TabDescription& tab, long tag,
                                                         long detailTag) {
    auto detailStack = platform::NavigationController::create(std::move(detail));
    detailStack->setTabBarItem(tabBarItem(tab, detailTag));
    auto split = platform::SplitViewController::create();
    split->setViewControllers({std::move(list), detailStack});
    split->setTabBarItem(tabBarItem(tab, tag));
    return split;
}

}  // namespace

void Kelvaro2AppDelegate::buildTabs() {
    auto exercises = std::make_shared<ExerciseViewController>();
    // The exercises controller is also kept in a member. Workouts get a member navigation stack so
    // that shortcut items can find it later.
    exerciseController = exercises;
    workoutController = std::make_shared<WorkoutViewController>();
    auto settings = std::make_shared<SettingsViewController>();
    auto body = std::make_shared<BodyViewController>();
    auto logs = std::make_shared<LogCalendarViewController>(KVDefaults::standard().boolForKey("WeekStart"));
    workoutNavController = platform::NavigationController::create(workoutController);
    // The stacks are built in the fixed order exercises, workouts, logs, settings, body. phoneTabs
    // and tabletTabs index into this order.
    const std::vector<std::shared_ptr<platform::NavigationController>> stacks = {
        platform::NavigationController::create(exercises), workoutNavController,
        platform::NavigationController::create(logs), platform::NavigationController::create(settings),
        platform::NavigationController::create(body)};
    tabController = TabBarViewController::create();
    tabController->setViewControllers(platform::Device::current().isTablet() ? tabletTabs(stacks)
                                                                             : phoneTabs(stacks));
    styleMoreList();
    platform::TableViewCell::appearance().tintColor = KVStyle::orangeColor();
    // Restoring the saved order and selection needs the tabs above to be in place. All tabs are
    // then made customizable in their restored order.
    restoreTabs();
    tabController->moreNavigationController()->setDelegate(weak_from_this());
    tabController->setCustomizableViewControllers(tabController->viewControllers());
    // The spinner stops just before the tab controller replaces the launch screen as the window's
    // root.
    if (launchViewController) {
        launchViewController->stopIndicator();
    }
    auto window = platform::Application::shared().window();
    window->setRootViewController(tabController);
    window->setTintColor(KVStyle::orangeColor());
    window->makeKeyAndVisible();
}

std::vector<std::shared_ptr<platform::ViewController>> Kelvaro2AppDelegate::phoneTabs(
    const std::vector<std::shared_ptr<platform::NavigationController>>& stacks) {
    const std::array<const TabDescription*, 5> tabs = {&kExercisesTab, &kWorkoutsTab, &kLogsTab,
                                                       &kSettingsTab, &kBodyStatsTab};
    for (size_t i = 0; i < stacks.size(); ++i) {
        // Stacks and descriptions pair up by index, so this needs exactly the five stacks built in
        // buildTabs.
        stacks[i]->setTabBarItem(tabBarItem(*tabs[i], tabs[i]->tag));
    }
    // Swaps the last two, giving Exercises, Workouts, Logs, Body Stats, Settings.
    return {stacks[0], stacks[1], stacks[2], stacks[4], stacks[3]};
}

std::vector<std::shared_ptr<platform::ViewController>> Kelvaro2AppDelegate::tabletTabs(
    const std::vector<std::shared_ptr<platform::NavigationController>>& stacks) {
    exerciseList = std::make_shared<ExerciseListViewController>();
    exerciseList->setTitle(platform::LocalizedUI("All", "All"));
    auto weight = std::make_shared<WeightTrackerViewController>(platform::TableViewStyle::Plain);
    weight->databaseRow = "weight";
    weight->setTitle(platform::LocalizedUI("Weight", "Weight"));
    // On tablet, settings stays a plain stack; the four others become splits, in the same order as
    // on phone.
    stacks[3]->setTabBarItem(tabBarItem(kSettingsTab, kSettingsTab.tag));
    return {splitView(stacks[0], exerciseList, kExercisesTab, 0, 0),
            splitView(stacks[1], std::make_shared<WorkoutExerciseListViewController>(), kWorkoutsTab, 1, 1),
            splitView(stacks[2], std::make_shared<LogExerciseViewController>(), kLogsTab, 2, 2),
            splitView(stacks[4], weight, kBodyStatsTab, 4, 5), stacks[3]};
}

void Kelvaro2AppDelegate::styleMoreList() {
    auto more = tabController->moreNavigationController();
    // Styling goes ahead only when the More list's top screen has a table view. Otherwise
    // moreTableView stays null and style changes skip it too.
    const auto list = more ? more->topViewController() : nullptr;
    moreTableView = list ? std::dynamic_pointer_cast<platform::TableView>(list->view()) : nullptr;
    if (!moreTableView) {
        return;
    }
    moreTableView->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    moreTableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    moreTableView->setTableFooterView(platform::View::create());
    // Only the cells visible now are styled. Cells created later keep their default look.
    for (const auto& cell : moreTableView->visibleCells()) {
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
        cell->textLabel()->setTextColor(KVStyle::cellTextColor());
        cell->textLabel()->setFont(KVStyle::regularFontWithSize(20, false));
        cell->setBackgroundColor(KVStyle::cellBackgroundColor());
        cell->imageView()->setTintColor(KVStyle::orangeColor());
    }
}

void Kelvaro2AppDelegate::restoreTabs() {
    auto& defaults = KVDefaults::standard();
    // A zero value is registered as the default, so reads of kWhichTab fall back to 0.
    if (defaults.integerForKey("kWhichTab") == 0) {
        defaults.registerDefaults({{"kWhichTab", platform::Value(0)}});
    }
    if (!platform::Device::current().isTablet()) {
        // Tablets have a fixed tab order; only phones restore a saved one.
        restoreTabOrder();
    }
    const long index = static_cast<long>(defaults.integerForKey("kWhichTab"));
    const long tabs = static_cast<long>(tabController->viewControllers().size());
    // On phone, a stored index equal to notFound selects the More list. Otherwise an out-of-range
    // index selects the first tab: index 7 with five tabs gives 0.
    if (!platform::Device::current().isTablet() && index == platform::TabBarController::notFound) {
        tabController->setSelectedViewController(tabController->moreNavigationController());
    } else {
        tabController->setSelectedIndex(index >= 0 && index < tabs ? index : 0);
    }
}

void Kelvaro2AppDelegate::restoreTabOrder() {
    const auto saved = KVDefaults::standard().arrayForKey("kTabBarOrder");
    if (!saved || saved->empty()) {
        return;
    }
    auto remaining = tabController->viewControllers();
    std::vector<std::shared_ptr<platform::ViewController>> ordered;
    // Each saved name takes the first remaining tab with that name, which is then removed, so two
    // equal names cannot claim the same tab.
    for (const auto& name : *saved) {
        const auto text = name.stringValue().value_or("");
        const auto match = std::find_if(remaining.begin(), remaining.end(), [&](const auto& tab) {
            return TabBarViewController::tabName(*tab) == text;
        });
        if (match != remaining.end()) {
            ordered.push_back(*match);
            remaining.erase(match);
        }
    }
    // Applied only when every tab was matched. A saved list of four names for five tabs leaves the
    // order as built.
    if (ordered.size() == tabController->viewControllers().size()) {
        tabController->setViewControllers(ordered);
    }
}

bool Kelvaro2AppDelegate::isTabControllerRoot() const {
    return tabController && platform::Application::shared().window()->rootViewController() == tabController;
}

void Kelvaro2AppDelegate::performLaunchedShortcutItem() {
    // The item stays kept until the tab controller is root, so a call made during the launch
    // screen leaves it for a later one.
    if (launchedShortcutItem && isTabControllerRoot()) {
        handleApplicationShortcutItem(*launchedShortcutItem);
        launchedShortcutItem.reset();
    }
}

bool Kelvaro2AppDelegate::handleApplicationShortcutItem(const platform::ApplicationShortcutItem& item) {
    // Only the "workout" type is handled, and only once the tabs exist.
    if (item.type != "workout" || !tabController) {
        return false;
    }
    const auto& tabs = tabController->viewControllers();
    for (size_t index = 0; index < tabs.size(); ++index) {
        const auto split = std::dynamic_pointer_cast<platform::SplitViewController>(tabs[index]);
        // Matches the workout stack itself on phone, or the split whose first child is that stack
        // on tablet.
        const bool holdsWorkouts =
            tabs[index] == workoutNavController || (split && !split->viewControllers().empty() &&
                                                    split->viewControllers().front() == workoutNavController);
        if (holdsWorkouts) {
            tabController->setSelectedIndex(static_cast<long>(index));
        }
    }
    // The workout stack is popped to its root before the notification is posted with the item's
    // user info.
    workoutNavController->popToRootViewController(false);
    platform::NotificationCenter::defaultCenter().post("quickActionPerformed", item.userInfo);
    return true;
}

void Kelvaro2AppDelegate::performActionForShortcutItem(platform::Application&,
                                                       const platform::ApplicationShortcutItem& item,
                                                       std::function<void(bool)> completion) {
    const bool handled = handleApplicationShortcutItem(item);
    if (completion) {
        completion(handled);
    }
}

void Kelvaro2AppDelegate::didBecomeActive(platform::Application&) {
    // The timeout check runs before resume(), so a timer left running too long is stopped rather
    // than resumed.
    stopWorkoutTimerIfTimeout();
    KVConnectivityService::defaultService().activate();
    // Each activation tries again to send a database that is still due.
    KVConnectivityService::defaultService().sendDueDatabase();
    if (workoutTimer) {
        workoutTimer->resume();
    }
    KVHousePromotion::startCheckThread(weak_from_this());
    performLaunchedShortcutItem();
    importDataFromHealthKit();
}

bool Kelvaro2AppDelegate::openURL(platform::Application&, const std::string& url,
                                  const platform::Dictionary&) {
    return urlCommands_->openURL(url);
}

void Kelvaro2AppDelegate::mailSQL() {
    auto mail = KVSupportMail::composer(weak_from_this());
    // With no composer or no tabs, nothing is shown.
    if (mail && tabController) {
        tabController->presentViewController(mail, true);
    }
}

void Kelvaro2AppDelegate::mailComposeControllerDidFinishWithResultError(platform::MailComposer&,
                                                                        platform::MailComposeResult,
                                                                        const std::optional<std::string>&) {
    if (tabController) {
        tabController->dismissViewController(true);
    }
}

void Kelvaro2AppDelegate::didShowViewController(platform::NavigationController&, platform::ViewController&,
                                                bool) {
    const auto info = platform::Bundle::main().infoDictionary();
    const auto text = [&info](const char* key) {
        const auto entry = info.find(key);
        return entry == info.end() ? std::string() : entry->second.stringValue().value_or("");
    };
    // Joins the short version and the build with a dot, for example "2.3" and "41" give "2.3.41".
    // Missing keys give empty parts, leaving just ".".
    KVReview::defaultReview().logVersion(text("CFBundleShortVersionString") + "." + text("CFBundleVersion"));
}

void Kelvaro2AppDelegate::showAds() {
    KVHousePromotion(weak_from_this()).check();
}

void Kelvaro2AppDelegate::cancelButtonClicked(CampaignPopupViewController&) {
    if (tabController) {
        // The popup is dismissed from the tabs, and the member is reset so it no longer holds the
        // campaign screen.
        platform::PopupPresenter::dismissPopupViewController(*tabController,
                                                             platform::PopupAnimation::SlideBottom);
    }
    adViewController.reset();
}

void Kelvaro2AppDelegate::didEnterBackground(platform::Application&) {
    setupLastActiveDateForWorkoutTimerTimeout();
}

void Kelvaro2AppDelegate::setupLastActiveDateForWorkoutTimerTimeout() {
    // The leave time is stored only while the workout timer runs, and not in the edition
    // isKelvaroTorsa() names.
    if (KVConstants::sharedInstance().isKelvaroTorsa() || !workoutTimer || !workoutTimer->isActive()) {
        return;
    }
    KVDefaults::group().setObject("LastActiveDate", platform::Clock::now());
    KVDefaults::group().synchronize();
}

void Kelvaro2AppDelegate::stopWorkoutTimerIfTimeout() {
    // 10800 seconds is three hours away.
    constexpr double kForgottenAfterSeconds = 10800;
    if (KVConstants::sharedInstance().isKelvaroTorsa() || !workoutTimer || !workoutTimer->isActive()) {
        return;
    }
    const auto lastActive = KVDefaults::group().dateForKey("LastActiveDate");
    if (!lastActive) {
        return;
    }
    // Over the limit, the stored timer values are removed and the running flag is cleared before
    // the timer stops.
    if (platform::Clock::now().secondsSince(*lastActive) > kForgottenAfterSeconds) {
        for (const char* key :
             {"WKworkoutTimerStartDate", "WKworkoutTimerSavedDate", "WKworkoutCaloriesDouble"}) {
            KVDefaults::group().removeObjectForKey(key);
        }
        KVDefaults::group().setBool("WKworkoutTimerRunning", false);
        workoutTimer->stop();
    }
    // Removed whether or not the limit passed, so each stored leave time is used once.
    KVDefaults::group().removeObjectForKey("LastActiveDate");
    KVDefaults::group().synchronize();
}

unsigned Kelvaro2AppDelegate::supportedInterfaceOrientationsForWindow(platform::Application&,
                                                                      platform::Window*) {
    // The topmost form sheet's content decides when there is one. Otherwise tablets allow
    // landscape and phones portrait.
    if (const auto sheet = platform::FormSheetPresenter::topmostFormSheet()) {
        if (const auto& content = sheet->presentedFormSheetViewController()) {
            return content->supportedInterfaceOrientations();
        }
    }
    return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                  : platform::InterfaceOrientationMaskPortrait;
}

void Kelvaro2AppDelegate::styleDidChangeNotification() {
    // Does nothing until styleMoreList found a More table. Only the visible cells are restyled.
    if (!moreTableView) {
        return;
    }
    moreTableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    for (const auto& cell : moreTableView->visibleCells()) {
        cell->setBackgroundColor(KVStyle::cellBackgroundColor());
        cell->textLabel()->setTextColor(KVStyle::cellTextColor());
    }
}

void Kelvaro2AppDelegate::receiveNotification(const platform::Notification& notification) {
    if (notification.name == "CaloriesWeightEntered") {
        KVDefaults::standard().setBool("settingCalories", true);
        KVDefaults::standard().synchronize();
    }
}

void Kelvaro2AppDelegate::saveTabOrder() {
    if (tabController) {
        tabController->saveTabOrder();
    }
}

void Kelvaro2AppDelegate::importDataFromHealthKit() {
    const auto window = platform::Application::shared().window();
    const auto root = window ? window->rootViewController() : nullptr;
    // Skipped while the window has no root or still shows the launch screen.
    if (!root || std::dynamic_pointer_cast<LaunchViewController>(root)) {
        return;
    }
    auto store = healthStore();
    const auto bodyMass = platform::HealthObjectType::quantityTypeForIdentifier(
        platform::HealthQuantityTypeIdentifier::BodyMass);
    // Weight and fat import depends only on body-mass permission. Workout permission gates only
    // the cardio import below.
    if (store->authorizationStatusForType(bodyMass) ==
        platform::HealthAuthorizationStatus::SharingAuthorized) {
        checkNewWeightAndFat();
    }
    if (store->authorizationStatusForType(platform::HealthObjectType::workoutType()) !=
        platform::HealthAuthorizationStatus::SharingAuthorized) {
        return;
    }
    if (!KVConstants::sharedInstance().isKelvaroTorsa()) {
        checkCardioWorkouts();
    }
}

void Kelvaro2AppDelegate::checkNewWeightAndFat() {
    if (!bodyImport_) {
        // Built once and reused. The writer opens and closes the database around each entry and
        // returns whether that entry was stored.
        bodyImport_ = std::make_shared<BodyHealthImport>(BodyHealthImport::Writer{
            &KVDefaults::group(),
            [this](const std::string& date, const std::string& value, const std::string& column) {
                openDB();
                const bool stored = insertEntryIntoTrackerWithDate(date, value, column);
                closeDB();
                return stored;
            },
            true, nullptr});
    }
    bodyImport_->start(healthStore());
}

void Kelvaro2AppDelegate::checkCardioWorkouts() {
    if (!workoutImport_) {
        workoutImport_ = std::make_shared<CardioWorkoutImport>();
    }
    workoutImport_->start(healthStore());
}

std::shared_ptr<platform::HealthStore> Kelvaro2AppDelegate::healthStore() {
    // Created on first use and then shared by every import and authorization call.
    if (!healthStore_) {
        healthStore_ = std::make_shared<platform::HealthStore>();
    }
    return healthStore_;
}

std::set<platform::HealthObjectType> Kelvaro2AppDelegate::dataTypesToRead() {
    // Reading and writing ask for the same set of body types.
    return BodyHealthImport::bodyTypes();
}

std::set<platform::HealthObjectType> Kelvaro2AppDelegate::dataTypesToWrite() {
    return BodyHealthImport::bodyTypes();
}

void Kelvaro2AppDelegate::applicationShouldRequestHealthAuthorization(platform::Application&) {
    healthStore()->handleAuthorizationForExtension([](bool, std::optional<std::string>) {});
}

void Kelvaro2AppDelegate::clickedButtonAtIndex(platform::AlertView& alertView, long buttonIndex) {
    // Only alerts kept by showUpdateExercisesAlert count. Index 1 is the OK button listed after
    // Cancel.
    const bool exerciseUpdate =
        std::any_of(updateExercisesAlerts.begin(), updateExercisesAlerts.end(),
                    [&alertView](const auto& alert) { return alert.get() == &alertView; });
    if (!exerciseUpdate || buttonIndex != 1) {
        return;
    }
    const auto window = platform::Application::shared().window();
    platform::ProgressOverlay::showAddedTo(window, true);
    // The update runs on a background queue behind a progress overlay. The overlay is hidden on
    // the main thread only if the window still exists.
    platform::DispatchQueue::global(platform::QueuePriority::Background, [window = std::weak_ptr(window)] {
        RZCSVParser parser;
        parser.updateExercises();
        platform::DispatchQueue::main([window] {
            if (const auto shown = window.lock()) {
                platform::ProgressOverlay::hideFor(*shown, true);
            }
        });
    });
}

int Kelvaro2AppDelegate::languageIndexForLanguageCode(const std::string& code) {
    for (const auto& rule : kLanguageRules) {
        if (code.find(rule.containedText) != std::string::npos) {
            return rule.index;
        }
    }
    // No rule matched, including for an empty code.
    return 0;
}

std::filesystem::path Kelvaro2AppDelegate::filePath() {
    return KVDatabase::databasePath();
}

void Kelvaro2AppDelegate::openDB() {
    database_.open(filePath());
}

void Kelvaro2AppDelegate::closeDB() {
    database_.close();
}

bool Kelvaro2AppDelegate::runQuery(const std::string& query) {
    return runQuery(query, nullptr);
}

bool Kelvaro2AppDelegate::runQuery(const std::string& query, const std::function<void()>& success) {
    // Only SQLITE_DONE counts as success, so a statement that returns rows reports false. The
    // callback runs only after success.
    if (database_.run(query) != SQLITE_DONE) {
        return false;
    }
    if (success) {
        success();
    }
    return true;
}

KVTableLayout Kelvaro2AppDelegate::tables() {
    // A new layout over the same connection on each call. It holds no state between calls.
    return KVTableLayout(database_);
}

bool Kelvaro2AppDelegate::createTableExercise() {
    return tables().createTableExercise();
}

bool Kelvaro2AppDelegate::createTableWorkout() {
    return tables().createTableWorkout();
}

bool Kelvaro2AppDelegate::createTableLog() {
    return tables().createTableLog();
}

bool Kelvaro2AppDelegate::createTableWeightTracker() {
    return tables().createTableWeightTracker();
}

bool Kelvaro2AppDelegate::alterTablesDBversion1() {
    // Versions 1, 3, 4 and 6Fix each run in a transaction of their own. Version 5, the calorie
    // column and the calorie update do not.
    return database_.inTransaction([this] { return tables().alterTablesDBversion1(); });
}

bool Kelvaro2AppDelegate::alterTablesDBversion2(const std::function<bool(bool exercisesNumbered)>& work) {
    // The connection is shared on this thread for the call. The schema change and the optional
    // work run in one transaction. work learns whether exercises were numbered, and a null work is
    // allowed.
    const SQLiteConnection::SharedOnThisThread shared(filePath(), database_);
    return database_.inTransaction([this, &work] {
        bool exercisesNumbered = false;
        return tables().alterTablesDBversion2(exercisesNumbered) && (!work || work(exercisesNumbered));
    });
}

bool Kelvaro2AppDelegate::exercisesNumbered() {
    return tables().exercisesNumbered();
}

bool Kelvaro2AppDelegate::alterTablesDBversion3() {
    return database_.inTransaction([this] { return tables().alterTablesDBversion3(); });
}

bool Kelvaro2AppDelegate::alterTablesDBversion4() {
    return database_.inTransaction([this] { return tables().alterTablesDBversion4(); });
}

bool Kelvaro2AppDelegate::alterTablesDBversion5() {
    return tables().alterTablesDBversion5();
}

bool Kelvaro2AppDelegate::alterTableLogAddCalories() {
    return tables().alterTableLogAddCalories();
}

bool Kelvaro2AppDelegate::alterTablesDBversion6Fix() {
    return database_.inTransaction([this] { return tables().alterTablesDBversion6Fix(); });
}

bool Kelvaro2AppDelegate::updateLogSetCalories() {
    return tables().updateLogSetCalories();
}

// The weight-only TRACKER of early versions gains its body columns first: the statement names
// them, and the rows there keep their date and weight.
bool Kelvaro2AppDelegate::updateTableTracker() {
    // Short-circuits: the update runs only after the missing columns are in place.
    return tables().addMissingColumns("TRACKER") &&
           runQuery(
               "UPDATE TRACKER SET height=NULL, body_fat=NULL, bmi=NULL, lbm=NULL, neck=NULL, chest=NULL, "
               "biceps_left=NULL, biceps_right=NULL, waist=NULL, hips=NULL, tighs_left=NULL, "
               "tighs_right=NULL, calves_left=NULL, calves_right=NULL");
}

void Kelvaro2AppDelegate::getLastWeightFromTableTracker() {
    // The newest row with a weight, by date. With no such row the stored value becomes "0".
    const auto newest = SQLiteStatement::checkedFirstRow(
        database_.handle(), "SELECT weight FROM TRACKER WHERE weight IS NOT NULL order by date desc limit 1",
        [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    // A weight that cannot be read leaves the last one known.
    if (newest.failed()) {
        return;
    }
    const std::string lastWeight = newest->value_or("0");
    // The same value goes to the group and the standard defaults, each synchronized.
    for (auto* store : {&KVDefaults::group(), &KVDefaults::standard()}) {
        store->setString("lastWeight", lastWeight);
        store->synchronize();
    }
}

// Takes a connection parameter because migrateCustomImages opens its own on a background queue.
// All names are read before any row is updated.
std::vector<std::string> Kelvaro2AppDelegate::selectAllCustomImages(SQLiteConnection& database) {
    SQLiteStatement statement(database.handle(),
                              "select image from EXERCISE where id='id' and NOT image='image'");
    std::vector<std::string> names;
    while (statement.stepRow()) {
        names.push_back(statement.textOrEmpty(0));
    }
    return names;
}

bool Kelvaro2AppDelegate::updateExerciseWithCustomSourceImage(SQLiteConnection& database,
                                                              const std::string& sourceImage,
                                                              const std::string& dataImage) {
    // Both values are escaped. Every row holding that image name is updated, not only the first.
    return database.run("update EXERCISE set image='" + SqlQuote::escaped(dataImage) + "' where image ='" +
                        SqlQuote::escaped(sourceImage) + "'") == SQLITE_DONE;
}

bool Kelvaro2AppDelegate::insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                                         const std::string& forRow) {
    KVTrackerRow row = KVTrackerRow::typed(date, forRow, withData);
    if (forRow == "height") {
        // Heights pass through the unit converter before storage. If conversion gives no value,
        // the original is kept.
        row.value = VXConvertUnitUtility::convertHeightValueToDatabase(row.value).value_or(row.value);
    }
    return KVTrackerRowWriter(database_).write(row);
}

void Kelvaro2AppDelegate::updateCutomImages(std::function<void(bool migrated)> completion) {
    const auto window = platform::Application::shared().window();
    if (window) {
        platform::ProgressOverlay::showAddedTo(window, true);
    }
    platform::DispatchQueue::global(platform::QueuePriority::Background,
                                    [window = std::weak_ptr(window), completion = std::move(completion)] {
                                        const bool migrated = migrateCustomImages();
                                        platform::DispatchQueue::main([window, completion, migrated] {
                                            if (const auto shown = window.lock()) {
                                                platform::ProgressOverlay::hideFor(*shown, true);
                                            }
                                            completion(migrated);
                                        });
                                    });
}

bool Kelvaro2AppDelegate::migrateCustomImages() {
    // The watch spans the whole loop. The result reflects only storage failures it saw, not the
    // outcome of each update.
    const StorageFailureWatch watch;
    SQLiteConnection database;
    database.open(KVDatabase::databasePath());
    for (const auto& name : selectAllCustomImages(database)) {
        // A name with no regular file, or a file that is not an image, is skipped.
        const auto file =
            platform::ContainedFile::regularFileIn(platform::FileLocations::documents(), name, ".png");
        const auto picture = file ? platform::Image::contentsOfFile(*file) : std::nullopt;
        // A picture the database refuses keeps its file and its row the name; so do the rest.
        if (picture &&
            !updateExerciseWithCustomSourceImage(
                database, name, platform::Base64::encode(picture->jpegData(kCustomPictureJPEGQuality)))) {
            break;
        }
    }
    return !watch.sawFailure();
}

bool Kelvaro2AppDelegate::updateTableExercise(const std::string&, const KVExerciseRow& row) {
    // Every outcome except failed counts as success.
    return KVExerciseRename::byNumber(database_.handle(), row) != KVExerciseRename::Outcome::failed;
}

bool Kelvaro2AppDelegate::insertRecordIntoTableExercise(const std::string& tableName,
                                                        const KVExerciseRow& row) {
    // written() turns the writer's result into success or failure.
    return KVExerciseRowWriter::written(KVExerciseRowWriter(database_.handle(), tableName).write(row));
}

bool Kelvaro2AppDelegate::insertNameForDemoWorkout(const std::string& workoutName,
                                                   const std::string& andWorkoutDescription) {
    // A workout's name row has order number "0". Replace-on-conflict lets a repeated insert
    // overwrite it.
    KVWorkoutRow row;
    row.workout_name = workoutName;
    row.order_nr = "0";
    row.workout_description = andWorkoutDescription;
    return runQuery(KVWorkoutRowWriter::insertStatement(KVWorkoutRowWriter::Conflict::Replace,
                                                        KVWorkoutRowWriter::Form::WorkoutRow, row));
}

bool Kelvaro2AppDelegate::insertDemoWorkoutWithName(
    const std::string& workoutName, const std::string& andExerciseName, const std::string& andOrderNr,
    const std::string& andSeparator, const std::string& andExerciseMuscleGroup,
    const std::string& andTargetSets, const std::string& andTargetReps, const std::string& andExerciseID,
    const std::string& andWorkoutDescription) {
    KVWorkoutRow row = KVWorkoutRow::contentRow(workoutName, andExerciseName, andOrderNr, andSeparator,
                                                andExerciseMuscleGroup, andTargetSets, andTargetReps,
                                                andExerciseID, andWorkoutDescription);
    return runQuery(KVWorkoutRowWriter::insertStatement(KVWorkoutRowWriter::Conflict::Replace,
                                                        KVWorkoutRowWriter::Form::RowWithoutRestTime, row));
}

bool Kelvaro2AppDelegate::insertRecordIntoTableLogWithFirstValue_exerciseNameValue(const KVLogRow& row) {
    // The escaped copy is used for the statements. Weight and reps are normalized from the
    // unescaped originals.
    KVLogRow stored = row.escaped();
    stored.weight = KVStyle::normalizeValue(row.weight);
    stored.reps = KVStyle::normalizeValue(row.reps);
    // The log insert and the workout's last weight and note update are committed together or not
    // at all.
    return database_.inTransaction([&] {
        return runQuery(stored.insertStatement("INSERT OR REPLACE INTO 'LOG'")) &&
               runQuery("UPDATE WORKOUT SET last_weight='" + stored.weight + "', last_note='" + stored.notes +
                        "' WHERE workout_exercise_name='" + stored.exercise_name + "' and workout_name='" +
                        stored.workout_name + "'");
    });
}

bool Kelvaro2AppDelegate::updateAllExercises() {
    return database_.inTransaction([this] {
        const auto& rows = KVBuiltInExercises::rows();
        // all_of stops at the first exercise that fails, and the transaction reports that failure.
        return std::all_of(rows.begin(), rows.end(), [this](const auto& row) {
            return updateTableExercise("Exercise",
                                       row.exerciseRow(platform::LocalizedCatalogue(row.nameKey()),
                                                       platform::LocalizedCatalogue(row.descriptionKey())));
        });
    });
}

// The weekly reminders of older versions, made only by the next function.
void Kelvaro2AppDelegate::removeLocalNotificationReminder() {
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    // Without notification permission nothing is removed. Otherwise the ten identifiers are
    // cleared from both pending and delivered notifications.
    center.getNotificationSettings([&center](platform::NotificationSettings settings) {
        if (settings.authorizationStatus != platform::NotificationAuthorizationStatus::Authorized) {
            return;
        }
        std::vector<std::string> identifiers;
        for (long reminder = 1; reminder <= kWorkoutReminders; ++reminder) {
            identifiers.push_back("workoutReminder" + std::to_string(reminder));
        }
        center.removePendingNotificationRequestsWithIdentifiers(identifiers);
        center.removeDeliveredNotificationsWithIdentifiers(identifiers);
    });
}

void Kelvaro2AppDelegate::setupLocalNotificationReminder() {
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    center.getNotificationSettings([&center](platform::NotificationSettings settings) {
        if (settings.authorizationStatus != platform::NotificationAuthorizationStatus::Authorized) {
            return;
        }
        // Reminder n fires once after n weeks, not repeating. Reminder 3 fires after 1814400
        // seconds.
        for (long reminder = 1; reminder <= kWorkoutReminders; ++reminder) {
            platform::NotificationContent content;
            content.body = platform::LocalizedUI("WorkoutMotivator", "Never give up!");
            content.soundName = platform::NotificationContent::defaultSound;
            center.addNotificationRequest(
                {"workoutReminder" + std::to_string(reminder), content,
                 platform::NotificationTrigger::timeInterval(double(reminder) * kSecondsPerWeek, false)});
        }
    });
}

bool Kelvaro2AppDelegate::demoWorkout() {
    return KVSampleData(*this).demoWorkout();
}

bool Kelvaro2AppDelegate::screenshotSampleData() {
    return KVSampleData(*this).screenshotSampleData();
}

// The rest's end is announced at its start plus its length, so a rest started on the watch is
// announced on time; a rest that is already over is announced by nothing.
void Kelvaro2AppDelegate::scheduleLocalNotification() {
    auto& group = KVDefaults::group();
    // A missing start is set to now and stored, so a later call for the same rest uses the same
    // start.
    const auto length = double(group.integerForKey("TimerSeconds"));
    auto start = group.dateForKey("WKbreakTimerStartDate");
    if (!start) {
        start = platform::Clock::now();
        group.setObject("WKbreakTimerStartDate", platform::Value(*start));
        group.synchronize();
    }
    const platform::Date fireDate = start->addingSeconds(length);
    cancelAllLocalNotifications();
    // Earlier requests are cancelled first. For a start 100 seconds ago and a length of 90, the
    // end is 10 seconds past and nothing new is scheduled.
    if (fireDate.secondsSince(platform::Clock::now()) <= 0) {
        return;
    }
    platform::NotificationContent content;
    content.body = platform::LocalizedUI("Timer Done", "Timer Done");
    content.soundName = "beepbeep3.m4a";
    content.categoryIdentifier = "timerCategory";
    // The identifier is the start formatted in GMT, so the same rest always gives the same
    // identifier.
    const std::string identifier =
        platform::DateFormatter("yyyy-MM-dd HH:mm:ss +0000", platform::TimeZone::gmt())
            .stringFromDate(*start);
    platform::UserNotificationCenter::currentNotificationCenter().addNotificationRequest(
        {identifier, content, platform::NotificationTrigger::date(fireDate)});
}

void Kelvaro2AppDelegate::cancelAllLocalNotifications() {
    BreakTimer::cancelAllLocalNotifications();
}

void Kelvaro2AppDelegate::showUpdateExercisesAlert(const std::string& message) {
    // Built on the main thread. Each alert is kept in updateExercisesAlerts so that
    // clickedButtonAtIndex can recognize it. The message is the fallback text for the localized
    // key.
    platform::DispatchQueue::main([this, message] {
        updateExercisesAlert = platform::AlertView::create(
            platform::LocalizedUI("TransferAttention", "Attention!"),
            platform::LocalizedUI("WarningExerciseUpdate", message), weak_from_this(),
            platform::LocalizedUI("Cancel", "Cancel"), {platform::LocalizedUI("Ok", "OK")});
        updateExercisesAlerts.push_back(updateExercisesAlert);
        updateExercisesAlert->show();
    });
}

void Kelvaro2AppDelegate::showPreviousDataKeptAlert(const std::filesystem::path& kept) {
    showAttention(
        previousDataKeptAlert,
        platform::stringWithFormat(
            platform::LocalizedUI("PreviousDataKeptAt",
                                  "Your data from before the last restore could not be put back. It "
                                  "is kept in \u201c%@\u201d; the next start tries again."),
            {kept.string()}));
}

// The alert is kept in its member while it shows.
void Kelvaro2AppDelegate::showAttention(std::shared_ptr<platform::AlertView>& alert,
                                        const std::string& message) {
    platform::DispatchQueue::main([this, &alert, message] {
        alert = platform::AlertView::create(platform::LocalizedUI("TransferAttention", "Attention!"), message,
                                            {}, platform::LocalizedUI("Ok", "OK"));
        alert->show();
    });
}

void Kelvaro2AppDelegate::tellWherePreviousDataWasSetAside() {
    // The key is removed before the file is checked, so each set-aside location is reported at
    // most once. A path that no longer exists shows nothing.
    auto& defaults = KVDefaults::standard();
    const auto aside = defaults.stringForKey(DatabaseFileSwap::kDataSetAsideKey);
    if (!aside) {
        return;
    }
    defaults.removeObjectForKey(DatabaseFileSwap::kDataSetAsideKey);
    defaults.synchronize();
    std::error_code ignored;
    if (!std::filesystem::exists(*aside, ignored)) {
        return;
    }
    showAttention(
        previousDataSetAsideAlert,
        platform::stringWithFormat(
            platform::LocalizedUI("PreviousDataSetAsideAt",
                                  "Your data from before a restore that could not be undone is kept "
                                  "in \u201c%@\u201d. What you entered after that restore stays in use."),
            {*aside}));
}

void Kelvaro2AppDelegate::showDataNotUpdatedAlert() {
    // Shares the attention path, so the alert is built and shown on the main thread and kept in
    // its member.
    showAttention(dataNotUpdatedAlert,
                  platform::LocalizedUI("DataNotUpdated",
                                        "Your data could not be brought up to date. If the storage is full, "
                                        "free some space, then open Kelvaro again."));
}
