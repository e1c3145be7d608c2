#include "app/KVSchemaLadder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <memory>
#include <tuple>

#include "app/KVHeldScreens.h"
#include "app/KVLadderDatabaseMark.h"
#include "app/KVLadderHost.h"
#include "core/DatabaseFileCheck.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "core/KVDefaults.h"
#include "core/KVEditionCatalogue.h"
#include "core/KVTableLayout.h"
#include "core/KVTableSettings.h"
#include "core/RZCSVParser.h"
#include "core/ReadResult.h"
#include "core/SQLiteConnection.h"
#include "core/StorageFailureWatch.h"
#include "exercises/ExerciseViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "settings/VXConvertDatabase.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/VXSetupWelcomeContoller.h"

namespace {

constexpr int kPictureMigrationStep = 27;
constexpr int kWelcomeStep = 30;
constexpr const char* kDatabaseFileName = "database.sql";
// Set while a pass's database steps are done, in the database built for a fresh installation:
// the pass's other steps leave the database alone.
constexpr const char* kDatabaseBuiltKey = "LadderDatabaseBuilt";
// Steps whose database part must not run twice on a file, kept with a mark in the file: step 16
// empties every body value but the weight.
constexpr int kStepsRunOnceOnAFile[] = {16};

constexpr const char* kExerciseUpdateMessage =
    "Exercise descriptions are now available in French, Spanish and Portuguese. The preinstalled exercises "
    "will be "
    "updated and you will lose your custom changes. The exercises you created will remain unchanged.";
constexpr const char* kTurkishExerciseUpdateMessage =
    "Egzersiz açıklamaları artık Türkçe. Önceden yüklenmiş egzersizler güncellenecek ve özel "
    "değişikliklerinizi "
    "kaybedeceksiniz. Yarattığınız egzersizler değişmeyecek.";
constexpr const char* kChineseExerciseUpdateMessage =
    "我们已经推出中文版的健身动作描述。软件自带的健身动作描述已经更新，您将失去对该类动作的个性化设置。您自行"
    "创建的健身动作将保持不变。";

KVConstants& edition() {
    return KVConstants::sharedInstance();
}

std::string firstPreferredLanguage() {
    const auto languages = platform::Locale::preferredLanguages();
    return languages.empty() ? "" : languages.front();
}

void copyValue(const std::string& key, platform::UserDefaults& from, platform::UserDefaults& to) {
    if (auto value = from.objectForKey(key)) {
        to.setObject(key, *value);
    } else {
        to.removeObjectForKey(key);
    }
}

}  // namespace

KVSchemaLadder::KVSchemaLadder(KVLadderHost& application) : application_(application) {}

KVLadderCheckpoint KVSchemaLadder::checkpoint() {
    return KVLadderCheckpoint(
        std::filesystem::path(KVDefaults::standard().filePath()).replace_extension(".ladder"));
}

int KVSchemaLadder::nextStep() {
    if (!nextStep_) {
        nextStep_ = checkpoint().load().value_or(int(KVDefaults::standard().integerForKey("DBversion")));
        // Not written, it leaves the next start "DBversion": the same step.
        std::ignore = checkpoint().store(*nextStep_);
    }
    return *nextStep_;
}

bool KVSchemaLadder::isDue(int step) {
    return !standingStill_ && nextStep() == step;
}

// What the step changed in the defaults is written before the checkpoint moves on (writing
// unchanged defaults costs nothing).
void KVSchemaLadder::finishStep(int step) {
    const bool standardWritten = KVDefaults::standard().synchronize();
    const bool groupWritten = KVDefaults::group().synchronize();
    if (!standardWritten || !groupWritten || !checkpoint().store(step + 1)) {
        standStill();
        return;
    }
    nextStep_ = step + 1;
}

void KVSchemaLadder::standStill() {
    if (standingStill_ || nextStep() > kLastStep) {
        return;
    }
    standingStill_ = true;
    application_.showDataNotUpdatedAlert();
}

void KVSchemaLadder::endPass() {
    if (!nextStep_) {
        return;
    }
    KVDefaults::standard().setInteger("DBversion", *nextStep_);
    if (*nextStep_ > kLastStep) {
        KVDefaults::standard().removeObjectForKey(kDatabaseBuiltKey);
    }
    if (KVDefaults::standard().synchronize()) {
        checkpoint().remove();
    }
    nextStep_.reset();
}

void KVSchemaLadder::runStep(int step) {
    if (!isDue(step)) {
        return;
    }
    if (!databaseBuilt()) {
        const StorageFailureWatch watch;
        // A part that fails by its nature stays undone, as the ladder has always left it; one the
        // database could not do at that moment is done at a later start.
        std::ignore = performOnDatabaseOnce(step);
        if (watch.sawFailure()) {
            standStill();
            return;
        }
    }
    performBeside(step);
    finishStep(step);
}

void KVSchemaLadder::runSteps(int first, int last) {
    for (int step = first; step <= last; ++step) {
        runStep(step);
    }
}

void KVSchemaLadder::runMainThreadSteps(int first, int last, std::function<void()> completion) {
    for (int step = first; step <= last; ++step) {
        if (step == kPictureMigrationStep && isDue(step)) {
            application_.updateCutomImages(
                [this, step, last, completion = std::move(completion)](bool migrated) {
                    finishPictureMigration(migrated);
                    runMainThreadSteps(step + 1, last, completion);
                });
            return;
        }
        if (step == kWelcomeStep && nextStep() > kWelcomeStep && conversionWaits()) {
            showConversionIntroduction();
        }
        runStep(step);
    }
    if (completion) {
        completion();
    }
}

void KVSchemaLadder::finishPictureMigration(bool migrated) {
    if (migrated && moveDatabaseToGroupContainer()) {
        finishStep(kPictureMigrationStep);
    } else {
        standStill();
    }
}

void KVSchemaLadder::beginFromNothingWithoutDatabase() {
    auto& defaults = KVDefaults::standard();
    const bool ladderStarted = defaults.integerForKey("DBversion") != 0 || checkpoint().load() ||
                               defaults.boolForKey(kDatabaseBuiltKey);
    if (!ladderStarted || KVDatabase::stands(KVDatabase::databasePath())) {
        return;
    }
    for (const char* key : {"DBversion", "FirstLaunch", kDatabaseBuiltKey}) {
        defaults.removeObjectForKey(key);
    }
    defaults.synchronize();
    checkpoint().remove();
    nextStep_.reset();
}

void KVSchemaLadder::beginFreshInstallation() {
    auto& defaults = KVDefaults::standard();
    defaults.setInteger("DBversion", 1);
    defaults.setBool("FirstLaunch", true);
    if (!defaults.synchronize()) {
        standStill();
        return;
    }
    buildDatabase();
}

bool KVSchemaLadder::buildDatabase() {
    const auto database = KVDatabase::databasePath();
    if (KVDatabase::stands(database)) {
        return false;
    }
    auto& defaults = KVDefaults::standard();
    defaults.setBool(kDatabaseBuiltKey, true);
    // A built database the next start would not know of is never put in place.
    if (!defaults.synchronize()) {
        defaults.removeObjectForKey(kDatabaseBuiltKey);
        standStill();
        return false;
    }
    building_ = true;
    const bool built = DatabaseFileSwap::build(database, [&] {
        return withConnection([&] {
            // A part that reports success although a statement of it met a passing failure is
            // not built either.
            const StorageFailureWatch watch;
            bool done = application_.createTables();
            for (int step = nextStep(); done && step <= kLastStep; ++step) {
                done = performOnDatabaseOnce(step);
            }
            return done && !watch.sawFailure();
        });
    });
    building_ = false;
    if (!built) {
        defaults.removeObjectForKey(kDatabaseBuiltKey);
        // While the settings still say the database was built, no step may write it.
        if (!defaults.synchronize()) {
            standStill();
        }
        // The loader keeps a refused write as failed; the steps that follow start without it.
        application_.renewExerciseLoader();
    }
    return built;
}

bool KVSchemaLadder::addMissingColumnsWhenUpToDate() {
    SQLiteConnection connection;
    if (KVDefaults::standard().integerForKey("DBversion") <= kLastStep ||
        !connection.open(KVDatabase::databasePath(), SQLITE_OPEN_READWRITE)) {
        return false;
    }
    KVTableLayout tables(connection);
    if (tables.hasCurrentColumns()) {
        return false;
    }
    std::ignore = connection.inTransaction([&tables] { return tables.addMissingColumns(); });
    return true;
}

bool KVSchemaLadder::databaseBuilt() const {
    return KVDefaults::standard().boolForKey(kDatabaseBuiltKey);
}

bool KVSchemaLadder::performOnDatabaseOnce(int step) {
    if (std::find(std::begin(kStepsRunOnceOnAFile), std::end(kStepsRunOnceOnAFile), step) ==
        std::end(kStepsRunOnceOnAFile)) {
        return performOnDatabase(step);
    }
    return KVLadderDatabaseMark(KVDatabase::databasePath()).runOnce(step, [this, step] {
        return performOnDatabase(step);
    });
}

bool KVSchemaLadder::performOnDatabase(int step) {
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    switch (step) {
        case 1:
            return application_.alterTablesDBversion1();
        case 2:
            return numberExercisesWithCatalogue();
        case 3:
            return application_.alterTablesDBversion3();
        case 4:
            return application_.alterTablesDBversion4();
        case 5:
        case 18:
        case 42:
            KVEditionCatalogue::loadStep(*application_.exerciseLoader(), step);
            return !application_.exerciseLoader()->failed();
        case 16:
            return withConnection([this] { return application_.updateTableTracker(); });
        case 21:
        case 23:
            return withConnection([this] { return application_.alterTablesDBversion5(); });
        case 25:
            return withConnection([this] {
                const bool added = application_.alterTableLogAddCalories();
                application_.getLastWeightFromTableTracker();
                return added;
            });
        case 30:
            return createSettingsTable();
        case 32:
            insertDemoWorkout();
            return true;
        case 31:
            fix.fixByVersion31();
            return true;
        case 36:
            return fix.fixByVersion36();
        case 41:
            return fix.fixByVersion41();
        case 34:
            return optimizeImages();
        case 37:
            return withConnection([this] {
                return (application_.exercisesNumbered() || numberExercisesWithCatalogue()) &&
                       application_.alterTablesDBversion6Fix();
            });
        default:
            return true;
    }
}

void KVSchemaLadder::performBeside(int step) {
    switch (step) {
        case 1:
            storeDeviceIdentifier();
            break;
        case 6:
            storeTimerDefaults();
            break;
        case 14:
        case 19:
        case 20:
            showUpdateAlertIfNeeded(step);
            break;
        case 16:
        case 17:
            KVDefaults::standard().setBool("ShowTipps", false);
            break;
        case 18:
            storeTimerSecondsAndRow();
            KVDefaults::standard().setBool("ShowTipps", false);
            break;
        case 25:
            storeUnitDefaults();
            break;
        case 28:
            copyUnitsToGroup();
            break;
        case 29:
            storeWatchDefaults();
            break;
        case 30:
            showWelcomeScreens();
            break;
        case 33:
            KVDefaults::group().setBool("kDigitalCrownInput", true);
            KVDefaults::group().synchronize();
            break;
        case 34:
            copyHealthAnchors();
            break;
        case 35:
            KVDefaults::group().setBool("graphRotateSettings", false);
            KVDefaults::group().synchronize();
            break;
        case 38:
            application_.removeLocalNotificationReminder();
            break;
        case 39:
            KVDefaults::standard().setBool("autoScreenLock", true);
            break;
        default:
            break;
    }
}

void KVSchemaLadder::storeDeviceIdentifier() {
    const bool existed = KVDefaults::group().objectForKey("UUID").has_value();
    if (!existed) {
        std::string uuid = platform::Device::identifierForVendor();
        for (auto& c : uuid) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        KVDefaults::group().setString("UUID", uuid);
        KVDefaults::group().synchronize();
    }
    platform::Analytics::setUserID(KVDefaults::group().stringForKey("UUID").value_or(""));
    const auto version =
        platform::Bundle::main().infoDictionary()["CFBundleShortVersionString"].stringValue();
    platform::Analytics::setAppVersion(version.value_or(""));
    if (edition().isKelvaroVelde() || edition().isKelvaroNinfaOstra()) {
        platform::Analytics::logEvent("UUID", {{"existed", existed ? "YES" : "NO"}});
    }
}

// Before column batch 2 the name was EXERCISE's key, so a row of a built-in's name is that built-in
// although the batch marks every row as the person's. The batch and the catalogue load commit
// together or not at all: apart, which rows came from before the number would be lost.
bool KVSchemaLadder::numberExercisesWithCatalogue() {
    auto& parser = *application_.exerciseLoader();
    return application_.alterTablesDBversion2([&parser](bool exercisesNumbered) {
        KVEditionCatalogue::load(parser, {2}, exercisesNumbered);
        return !parser.failed();
    });
}

void KVSchemaLadder::showUpdateAlertIfNeeded(int step) {
    if (KVDefaults::standard().boolForKey("FirstLaunch")) {
        return;
    }
    const std::string language = firstPreferredLanguage();
    if (step == 14) {
        application_.showUpdateExercisesAlert(kExerciseUpdateMessage);
    } else if (step == 19 && language == "tr") {
        application_.showUpdateExercisesAlert(kTurkishExerciseUpdateMessage);
    } else if (step == 20 && language == "zh-Hans") {
        application_.showUpdateExercisesAlert(kChineseExerciseUpdateMessage);
    }
}

void KVSchemaLadder::storeTimerSecondsAndRow() {
    KVDefaults::standard().setObject("TimerSeconds", platform::Value(30));
    KVDefaults::standard().setObject("TimerRow", platform::Value(1));
}

void KVSchemaLadder::storeTimerDefaults() {
    storeTimerSecondsAndRow();
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setInteger("TimerPreparation", 10);
        store->setInteger("TimerExercise", 30);
        store->setInteger("TimerBreak", 10);
    }
    KVDefaults::group().setBool("voiceSettings", true);
    KVDefaults::group().synchronize();
}

void KVSchemaLadder::storeUnitDefaults() {
    const bool imperial = KVDefaults::standard().boolForKey("Imperial");
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setString("UnitWeight", imperial ? "Lb" : "Kg");
        store->setString("UnitDistance", imperial ? "Mile" : "Km");
        store->setString("UnitHeight", imperial ? "Inch" : "Centimeter");
        store->synchronize();
    }
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setString("UnitCalories", "kcal");
        store->synchronize();
    }
}

void KVSchemaLadder::copyUnitsToGroup() {
    for (const char* key : {"UnitWeight", "UnitDistance", "UnitCalories", "UnitHeight", "lastWeight"}) {
        copyValue(key, KVDefaults::standard(), KVDefaults::group());
    }
    for (const char* key : {"TimerAutostart", "settingCalories"}) {
        KVDefaults::group().setBool(key, KVDefaults::standard().boolForKey(key));
    }
    KVDefaults::group().synchronize();
}

void KVSchemaLadder::storeWatchDefaults() {
    KVDefaults::group().setObject("WKnotesArrayWatch",
                                  platform::List{platform::Value(platform::LocalizedUI("Notes", "Notes"))});
    copyValue("TimerSeconds", KVDefaults::standard(), KVDefaults::group());
    KVDefaults::group().setInteger("TimerRow", KVDefaults::standard().integerForKey("TimerRow"));
    KVDefaults::group().synchronize();
}

bool KVSchemaLadder::createSettingsTable() {
    auto& settings = KVTableSettings::defaultTable();
    // A fresh database holds nothing to convert; marked now, a restore of it never offers to.
    return settings.createTableIfNotExists() &&
           (!KVDefaults::standard().boolForKey("FirstLaunch") || settings.setConverted(true));
}

void KVSchemaLadder::showWelcomeScreens() {
    if (KVDefaults::standard().boolForKey("FirstLaunch")) {
        auto& held = application_.heldScreens();
        held.setupWelcomeController =
            std::make_shared<VXSetupWelcomeContoller>(application_.tabBarController());
        held.setupWelcomeController->show();
        held.setupWelcomeController->setCompletionBlock(tutorialAfterWelcome());
    } else {
        showConversionIntroduction();
    }
    KVDefaults::standard().setBool("FirstLaunch", false);
}

std::function<void()> KVSchemaLadder::tutorialAfterWelcome() {
    return [exercises = application_.exerciseScreen()] {
        if (const auto screen = exercises.lock()) {
            screen->showTutorial();
        }
    };
}

void KVSchemaLadder::showConversionIntroduction() {
    auto& held = application_.heldScreens();
    held.convertWelcomeController =
        std::make_shared<VXConvertWelcomeController>(application_.tabBarController());
    held.convertWelcomeController->skipsConvertedData = true;
    held.convertWelcomeController->show();
    held.convertWelcomeController->setCompletionBlock(tutorialAfterWelcome());
}

// Data an upgrade left in display units: rows, and no mark that they were converted. A start
// that cannot tell shows nothing; a later one asks again.
bool KVSchemaLadder::conversionWaits() {
    auto& pass = VXConvertDatabase::defaultDatabase();
    pass.openDatabase();
    const auto rows = pass.countConvertOperationsChecked();
    pass.closeDatabase();
    if (!rows || *rows < 1) {
        return false;
    }
    auto& settings = KVTableSettings::defaultTable();
    const auto converted =
        settings.createTableIfNotExists() ? settings.readConverted() : ReadResult<bool>::failure();
    return converted && !*converted;
}

// The demo workout comes with a database in the group container; a database being built goes
// there at step 27.
void KVSchemaLadder::insertDemoWorkout() {
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    if (!building_) {
        fix.fixByVersion(32);
    } else if (platform::FileLocations::containerForAppGroup(edition().appGroupID()) &&
               fix.insertDemoWorkout) {
        fix.insertDemoWorkout();
    }
}

bool KVSchemaLadder::optimizeImages() {
    auto& settings = KVTableSettings::defaultTable();
    if (!settings.createTableIfNotExists()) {
        return false;
    }
    const auto optimized = settings.readImageOptimized();
    return optimized && (*optimized || (KVDatabaseFix::defaultDatabaseFix().fixForExerciseImage() &&
                                        settings.setImageOptimized(true)));
}

void KVSchemaLadder::copyHealthAnchors() {
    for (const char* key : {"healthKitAnchorBodyFat", "healthKitAnchorWeight"}) {
        const auto anchor = KVDefaults::group().integerForKey(key);
        if (anchor != 0) {
            KVDefaults::standard().setInteger(key, anchor);
        }
    }
}

// The copy reaches the group container under a temporary name and is renamed into place once it
// is on the disk, so a crash never leaves half a database there. A group file that is no sound
// database (cut short by an earlier version) is set aside rather than kept in use. A file that
// could not be read decides nothing: the move waits for a start that can read it.
bool KVSchemaLadder::moveDatabaseToGroupContainer() {
    using Verdict = DatabaseFileCheck::Verdict;
    const auto container = platform::FileLocations::containerForAppGroup(edition().appGroupID());
    if (!container) {
        return true;
    }
    const auto documentsFile = platform::FileLocations::documents() / kDatabaseFileName;
    const auto groupFile = *container / kDatabaseFileName;
    std::error_code error;
    if (!KVDatabase::stands(documentsFile)) {
        return true;
    }
    // Opening it for the check also plays back a journal a crash left beside it.
    const Verdict documents = DatabaseFileCheck::judge(documentsFile);
    if (documents == Verdict::Unreadable) {
        return false;
    }
    if (KVDatabase::stands(groupFile)) {
        const Verdict group =
            documents == Verdict::Sound ? DatabaseFileCheck::judge(groupFile) : Verdict::Sound;
        if (group != Verdict::Damaged) {
            return group == Verdict::Sound;
        }
        std::filesystem::rename(groupFile, std::filesystem::path(groupFile).concat(".damaged"), error);
    }
    if (platform::FileContents::replaceWithCopy(groupFile, documentsFile,
                                                platform::FileContents::Durability::Durable)) {
        return false;
    }
    switch (DatabaseFileCheck::judge(groupFile)) {
        case Verdict::Sound:
            break;
        case Verdict::Damaged:
            // A damaged Documents file stays where it is; a sound one whose copy came out damaged
            // is copied again at a later start.
            return documents == Verdict::Damaged;
        case Verdict::Unreadable:
            return false;
    }
    std::filesystem::remove(documentsFile, error);
    platform::FileContents::flush(documentsFile.parent_path());
    return true;
}

bool KVSchemaLadder::withConnection(const std::function<bool()>& work) {
    application_.openDB();
    const bool done = work();
    application_.closeDB();
    return done;
}
