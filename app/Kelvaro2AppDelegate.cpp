#include "app/Kelvaro2AppDelegate.h"

#include <array>
#include <utility>

#include "app/KVSchemaLadder.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "core/SQLiteStatement.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/VXSetupWelcomeContoller.h"

namespace {

constexpr double kLoadDelaySeconds = 1.0;
constexpr double kCustomPictureJPEGQuality = 0.5;

struct LanguageRule {
    const char* containedText;
    int index;
};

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

constexpr std::array<const char*, 7> kCoachMarkKeys = {
    "tippWorkout",          "tippWorkoutExerciseList", "tippAddLogUnits", "tippAddLogSwipe",
    "tippAddLogPlusButton", "tippExerciseDetails",     "tippMuscleGroups"};

platform::UserDefaults& standardDefaults() {
    return platform::UserDefaults::standardUserDefaults();
}

platform::UserDefaults& groupDefaults() {
    return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
}

std::string firstPreferredLanguage() {
    const auto languages = platform::Locale::preferredLanguages();
    return languages.empty() ? "" : languages.front();
}

// A picture name is used as a file name only when it names a file directly inside Documents.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

Kelvaro2AppDelegate::Kelvaro2AppDelegate() : ladder_(std::make_unique<KVSchemaLadder>(*this)) {}

Kelvaro2AppDelegate::~Kelvaro2AppDelegate() = default;

bool Kelvaro2AppDelegate::applicationDidFinishLaunchingWithOptions() {
    platform::RunLoop::main().postDelayed(kLoadDelaySeconds, [this] { runLoadInBackground(); });
    return true;
}

void Kelvaro2AppDelegate::runLoadInBackground() {
    platform::DispatchQueue::global(platform::QueuePriority::Default, [this] { loadInBackground(); });
}

void Kelvaro2AppDelegate::loadInBackground() {
    const platform::Date now = platform::Clock::now();
    myDate = now.addingSeconds(static_cast<double>(platform::TimeZone::local().secondsFromGMT(now)));
    csvParser = std::make_unique<RZCSVParser>();
    seedLocaleDefaults();
    if (standardDefaults().integerForKey("DBversion") == 0) {
        standardDefaults().setInteger("DBversion", 1);
        standardDefaults().setBool("FirstLaunch", true);
        standardDefaults().synchronize();
    }
    openDB();
    createTables();
    ladder_->runSteps(1, 7);
    closeDB();
    ladder_->runSteps(8, 24);
    standardDefaults().setInteger("Language", languageIndexForLanguageCode(firstPreferredLanguage()));
    standardDefaults().synchronize();
    reloadExerciseTextsIfLanguageChanged();
    platform::DispatchQueue::main([this] { finishedLoading(); });
}

void Kelvaro2AppDelegate::seedLocaleDefaults() {
    if (!standardDefaults().objectForKey("Imperial")) {
        standardDefaults().setBool("Imperial", platform::Locale::current().measurementSystem == "U.S.");
    }
    if (!standardDefaults().objectForKey("ShowTipps")) {
        standardDefaults().setBool("ShowTipps", false);
    }
}

void Kelvaro2AppDelegate::createTables() {
    createTableExercise();
    createTableWorkout();
    createTableLog();
    createTableWeightTracker();
}

void Kelvaro2AppDelegate::reloadExerciseTextsIfLanguageChanged() {
    if (!standardDefaults().boolForKey("LanguageChanged")) {
        return;
    }
    csvParser->updateExercises();
    standardDefaults().setBool("LanguageChanged", false);
    standardDefaults().synchronize();
    KVConnectivityService::defaultService().forceExportDatabase();
}

void Kelvaro2AppDelegate::finishedLoading() {
    ladder_->runMainThreadSteps(25, 42, [this] {
        for (const char* key : kCoachMarkKeys) {
            standardDefaults().setBool(key, true);
        }
        didFinishLaunching = true;
    });
}

int Kelvaro2AppDelegate::languageIndexForLanguageCode(const std::string& code) {
    for (const auto& rule : kLanguageRules) {
        if (code.find(rule.containedText) != std::string::npos) {
            return rule.index;
        }
    }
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

void Kelvaro2AppDelegate::runQuery(const std::string& query) {
    runQuery(query, nullptr);
}

void Kelvaro2AppDelegate::runQuery(const std::string& query, const std::function<void()>& success) {
    if (database_.run(query) == SQLITE_DONE && success) {
        success();
    }
}

bool Kelvaro2AppDelegate::columnExists(const std::string& probe) {
    return SQLiteStatement(database_.handle(), probe).isPrepared();
}

void Kelvaro2AppDelegate::createTableExercise() {
    runQuery(
        "CREATE TABLE IF NOT EXISTS 'EXERCISE' ('name' TEXT PRIMARY KEY, 'musclegroup' TEXT, "
        "'primary_muscle' TEXT, "
        "'secondary_muscle' TEXT, 'icon' TEXT, 'image' TEXT, 'video' TEXT, 'description' TEXT, 'skill_level' "
        "TEXT);");
}

void Kelvaro2AppDelegate::createTableWorkout() {
    runQuery(
        "CREATE TABLE IF NOT EXISTS 'WORKOUT' ('workout_id' INTEGER PRIMARY KEY, 'workout_name' TEXT , "
        "'workout_exercise_name' TEXT, 'order_nr' TEXT, 'is_separator' TEXT)");
}

void Kelvaro2AppDelegate::createTableLog() {
    runQuery(
        "CREATE TABLE IF NOT EXISTS 'LOG' ('log_id' INTEGER PRIMARY KEY,'exercise_name' TEXT, 'workout_name' "
        "TEXT, "
        "'set_nr' TEXT, 'weight' TEXT, 'reps' TEXT, 'notes' TEXT, 'date' TEXT);");
}

void Kelvaro2AppDelegate::createTableWeightTracker() {
    runQuery(
        "CREATE TABLE IF NOT EXISTS 'TRACKER' ('tracker_id' INTEGER PRIMARY KEY,'date' TEXT, 'weight' TEXT, "
        "'height' "
        "TEXT, 'body_fat' TEXT, 'bmi' TEXT, 'lbm' TEXT, 'neck' TEXT, 'chest' TEXT, 'biceps_left' TEXT, "
        "'biceps_right' TEXT, 'waist' TEXT, 'hips' TEXT, 'tighs_left' TEXT, 'tighs_right' TEXT, "
        "'calves_left' "
        "TEXT, 'calves_right' TEXT);");
}

void Kelvaro2AppDelegate::alterTablesDBversion1() {
    database_.inTransaction([this] {
        runQuery("ALTER TABLE WORKOUT ADD exercise_musclegroup TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'exercise_musclegroup'='musclegroup'"); });
        runQuery("ALTER TABLE WORKOUT ADD target_set_nr TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'target_set_nr'='0'"); });
        runQuery("ALTER TABLE WORKOUT ADD target_reps_nr TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'target_reps_nr'='0'"); });
        runQuery("ALTER TABLE LOG ADD exercise_musclegroup TEXT",
                 [this] { runQuery("UPDATE LOG SET 'exercise_musclegroup'='musclegroup'"); });
    });
}

void Kelvaro2AppDelegate::alterTablesDBversion2() {
    database_.inTransaction([this] {
        runQuery("ALTER TABLE EXERCISE ADD id TEXT", [this] { runQuery("UPDATE EXERCISE SET 'id'='id'"); });
        runQuery("ALTER TABLE WORKOUT ADD exercise_id TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'exercise_id'='id'"); });
        runQuery("ALTER TABLE LOG ADD exercise_id TEXT",
                 [this] { runQuery("UPDATE LOG SET 'exercise_id' ='id'"); });
    });
}

void Kelvaro2AppDelegate::alterTablesDBversion3() {
    database_.inTransaction([this] {
        runQuery("ALTER TABLE WORKOUT ADD workout_description TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'workout_description'=''"); });
    });
}

void Kelvaro2AppDelegate::alterTablesDBversion4() {
    database_.inTransaction([this] {
        runQuery("ALTER TABLE WORKOUT ADD 'last_weight' TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'last_weight'=''"); });
        runQuery("ALTER TABLE WORKOUT ADD 'last_reps' TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'last_reps'=''"); });
        runQuery("ALTER TABLE WORKOUT ADD 'last_note' TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'last_note'=''"); });
        runQuery("ALTER TABLE WORKOUT ADD 'superset' TEXT",
                 [this] { runQuery("UPDATE WORKOUT SET 'superset'='NO'"); });
        runQuery("ALTER TABLE LOG ADD 'superset' TEXT",
                 [this] { runQuery("UPDATE LOG SET 'superset'='NO'"); });
    });
}

void Kelvaro2AppDelegate::alterTablesDBversion5() {
    if (!columnExists("select workout_time from log")) {
        runQuery("ALTER TABLE LOG ADD 'workout_time' TEXT");
    }
}

void Kelvaro2AppDelegate::alterTableLogAddCalories() {
    if (!columnExists("select calories from log")) {
        runQuery("ALTER TABLE LOG ADD 'calories' TEXT", [this] { updateLogSetCalories(); });
    }
}

void Kelvaro2AppDelegate::alterTablesDBversion6Fix() {
    runQuery("ALTER TABLE LOG ADD 'superset' TEXT", [this] {
        createTableLog();
        alterTablesDBversion1();
        alterTablesDBversion2();
        alterTablesDBversion4();
        alterTablesDBversion5();
        alterTableLogAddCalories();
    });
}

void Kelvaro2AppDelegate::updateLogSetCalories() {
    runQuery("UPDATE LOG SET 'calories'='0'");
}

void Kelvaro2AppDelegate::updateTableTracker() {
    runQuery(
        "UPDATE TRACKER SET height=NULL, body_fat=NULL, bmi=NULL, lbm=NULL, neck=NULL, chest=NULL, "
        "biceps_left=NULL, "
        "biceps_right=NULL, waist=NULL, hips=NULL, tighs_left=NULL, tighs_right=NULL, calves_left=NULL, "
        "calves_right=NULL");
}

void Kelvaro2AppDelegate::getLastWeightFromTableTracker() {
    SQLiteStatement statement(
        database_.handle(), "SELECT weight FROM TRACKER WHERE weight IS NOT NULL order by date desc limit 1");
    const std::string lastWeight = statement.stepRow() ? statement.textOrEmpty(0) : "0";
    for (auto* store : {&groupDefaults(), &standardDefaults()}) {
        store->setString("lastWeight", lastWeight);
        store->synchronize();
    }
}

void Kelvaro2AppDelegate::selectAllCustomImages() {
    SQLiteStatement statement(database_.handle(),
                              "select image from EXERCISE where id='id' and NOT image='image'");
    allExercisesArray.clear();
    while (statement.stepRow()) {
        allExercisesArray.push_back(statement.textOrEmpty(0));
    }
}

void Kelvaro2AppDelegate::updateExerciseWithCustomSourceImage(const std::string& sourceImage,
                                                              const std::string& dataImage) {
    runQuery("update EXERCISE set image='" + KVStyle::normalizeString(dataImage) + "' where image ='" +
             KVStyle::normalizeString(sourceImage) + "'");
}

void Kelvaro2AppDelegate::insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                                         const std::string& forRow) {
    std::string value = KVStyle::normalizeValue(withData);
    if (forRow == "height") {
        value = VXConvertUnitUtility::convertHeightValueToDatabase(value).value_or(value);
    }
    runQuery("INSERT OR REPLACE INTO TRACKER ('date', '" + KVStyle::normalizeString(forRow) + "') VALUES ('" +
             KVStyle::normalizeString(date) + "', '" + KVStyle::normalizeString(value) + "')");
}

void Kelvaro2AppDelegate::updateCutomImages(std::function<void()> completion) {
    platform::DispatchQueue::global(
        platform::QueuePriority::Background, [this, completion = std::move(completion)] {
            openDB();
            selectAllCustomImages();
            for (const auto& name : allExercisesArray) {
                if (!isPlainFileName(name)) {
                    continue;
                }
                const auto picture =
                    platform::Image::contentsOfFile(platform::FileLocations::documents() / (name + ".png"));
                if (picture) {
                    updateExerciseWithCustomSourceImage(
                        name, platform::Base64::encode(picture->jpegData(kCustomPictureJPEGQuality)));
                }
            }
            closeDB();
            platform::DispatchQueue::main(completion);
        });
}

void Kelvaro2AppDelegate::removeLocalNotificationReminder() {}

void Kelvaro2AppDelegate::showUpdateExercisesAlert(const std::string& message) {
    KVUpdateExercisesAlert alert{platform::LocalizedUI("TransferAttention", "Attention!"),
                                 platform::LocalizedUI("WarningExerciseUpdate", message),
                                 platform::LocalizedUI("Cancel", "Cancel"),
                                 platform::LocalizedUI("Ok", "OK")};
    platform::DispatchQueue::main([this, alert] { updateExercisesAlerts.push_back(alert); });
}
