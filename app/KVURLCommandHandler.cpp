/*
 * Dispatches the URLs that reach the application. A URL whose path is the import path hands a
 * database to KVDatabaseImporter, and the outcome is reported as status-bar messages. Any other
 * URL's host is looked up in a table of named commands that insert catalogue content, show screens
 * or change settings. Until the host reports that the launch has finished, URLs are queued, and
 * openPendingURLs later replays them in arrival order. A command name matches in its plain form,
 * or with the lower-cased UUID appended, as its Forms value allows. Some entries run only in one
 * edition.
 */
#include "app/KVURLCommandHandler.h"

#include <cctype>

#include "app/KVCommandHost.h"
#include "app/KVCommandURL.h"
#include "app/KVDatabaseImporter.h"
#include "app/KVHeldScreens.h"
#include "catalog/KVCatalogManager.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVImportedSchema.h"
#include "core/KVStyle.h"
#include "core/RZCSVParser.h"
#include "core/WriteFailure.h"
#include "generator/PersonalWorkoutViewController.h"
#include "generator/TQFitnessTestController.h"
#include "generator/TQWorkoutGenerator.h"
#include "platform/components/ReadingTime.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "settings/VXConvertWelcomeController.h"

namespace {

// The installation's "UUID" in lower case; empty before the first ladder step stored it.
std::string personalSuffix() {
    // A missing key gives an empty string, and accepts() then offers no personal form. The
    // unsigned char cast keeps tolower defined for bytes above 127.
    std::string uuid = KVDefaults::group().stringForKey("UUID").value_or("");
    for (auto& c : uuid) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return uuid;
}

// Registered again before every import, under the same name that showImportMessage passes, so the
// style exists before the first message.
void registerGreyOrangeStyle() {
    platform::StatusBarStyle style;
    style.barColor = KVStyle::navigationBarBackgroundColor();
    style.textColor = KVStyle::cellTextColor();
    style.animation = platform::StatusBarAnimation::Move;
    platform::StatusBarMessage::registerStyle(KVURLCommandHandler::kGreyOrangeStyle, style);
}

void showImportMessage(const std::string& text,
                       double duration = platform::StatusBarMessage::defaultDuration) {
    platform::StatusBarMessage::show(text, KVURLCommandHandler::kGreyOrangeStyle, duration);
}

// Binds the member function to sharedManager() when the command runs, not when the table is built.
std::function<void()> catalogue(void (KVCatalogManager::*insertion)()) {
    return [insertion] { (KVCatalogManager::sharedManager().*insertion)(); };
}

}  // namespace

KVURLCommandHandler::KVURLCommandHandler(KVCommandHost& application) : application_(application) {}

bool KVURLCommandHandler::isDatabaseHandOver(const std::string& url) {
    // Only the parsed path is compared. The host and query play no part, so the answer is known
    // before launch.
    return KVCommandURL::parse(url).path() == kImportPath;
}

bool KVURLCommandHandler::openURL(const std::string& url) {
    // Before launch the URL is only queued. The return value already gives the answer it will get
    // when replayed: true for a hand-over.
    if (!application_.hasFinishedLaunching()) {
        pendingURLs_.push_back(url);
        return isDatabaseHandOver(url);
    }
    const auto parts = KVCommandURL::parse(url);
    if (parts.path() == kImportPath) {
        importDatabase(parts);
        return true;
    }
    // Every URL that is not an import returns false, whether or not a command matched or ran.
    runCommand(parts.host());
    return false;
}

void KVURLCommandHandler::openPendingURLs() {
    // Moving the list out first keeps the loop off a vector that openURL could push to. The
    // clear() gives the moved-from member a defined empty state.
    const auto pending = std::move(pendingURLs_);
    pendingURLs_.clear();
    for (const auto& url : pending) {
        openURL(url);
    }
}

void KVURLCommandHandler::importDatabase(const KVCommandURL& url) {
    registerGreyOrangeStyle();
    // A refusal shows two messages in turn: the general one, then the reason. Each stays at least
    // kRefusalDuration seconds, or longer if ReadingTime needs more for that text.
    const auto showRefused = [](const std::string& reason) {
        for (const auto& text :
             {platform::LocalizedUI("TransferRefused", "The file was not imported."), reason}) {
            showImportMessage(text, platform::ReadingTime::atLeast(kRefusalDuration, text));
        }
    };
    KVDatabaseImporter importer;
    // The outcome is chosen in this order: success, a schema refusal with its reason, a database
    // error with its failure reason, and otherwise the general error message.
    if (importer.importDatabase(url.query())) {
        showImportMessage(platform::LocalizedUI("TransferSuccess", "Data successfully imported."));
    } else if (const auto refusal = importer.refusal()) {
        showRefused(KVImportedSchema::reason(*refusal));
    } else if (const auto& error = importer.databaseError()) {
        showRefused(error->localizedFailureReason);
    } else {
        showImportMessage(
            platform::LocalizedUI("TransferError", "An error occurred during export. Please try again."));
    }
}

std::vector<KVURLCommandHandler::Command> KVURLCommandHandler::commands() {
    // Turns a member function pointer into a closure over this, so the table can mix member
    // operations with catalogue ones.
    const auto self = [this](void (KVURLCommandHandler::*operation)()) {
        return [this, operation] { (this->*operation)(); };
    };
    // Built anew on each runCommand call. The fourth field marks the entries that run only in one
    // edition; the rest default to false.
    return {
        {"insertexercises", Forms::PersonalOnly, self(&KVURLCommandHandler::insertVeldeExercises)},
        {"insertroutine1", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertRoutine1)},
        {"insertroutine2", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertRoutine2)},
        {"insert4daysplithome", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insert4dayssplithome)},
        {"insert3daysplithome", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insert3daysplithome)},
        {"insert3daysplit", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insert3daysplit)},
        {"insertworkout1", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertWorkout1)},
        {"insertroutinechest", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertRoutineChest)},
        {"insertroutineback", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertRoutineBack)},
        {"insertroutineshoulders", Forms::PlainOrPersonal,
         catalogue(&KVCatalogManager::insertRoutineShoulders)},
        {"insertroutinelegs", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertRoutineLegs)},
        {"insertfatlossworkout", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertFatLossWorkout)},
        {"inserthstworkout", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertHSTworkout)},
        {"beachbodyworkout", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::beachBodyWorkout)},
        {"demoworkoutnew", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::demoWorkoutNEW)},
        {"bellyfat", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::bellyFat)},
        {"weightlossgymnew", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::weightLossGymNEW)},
        {"ninfabopgym", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaBopGym)},
        {"ninfagreatposture", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaGreatPosture)},
        {"ninfacoolgirl", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaCoolGirl)},
        {"ninfafitwithdumbbels", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaFitWithDumbbels)},
        {"ninfabackhome", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaBackHome)},
        {"ninfabackgym", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaBackGym)},
        {"ninfafatburnergym", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaFatBurnerGym)},
        {"ninfaleanwaist", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaLeanWaist)},
        {"ninfafatburnerhome", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfaFatBurnerHome)},
        {"ninfa3daysplit", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::ninfa3DaySplit)},
        {"insertexercisespart2", Forms::PlainOrPersonal, catalogue(&KVCatalogManager::insertExercisesPart2)},
        {"personalworkout", Forms::PlainOrPersonal, self(&KVURLCommandHandler::showPersonalWorkout)},
        {"mailalldata", Forms::PlainOnly, [this] { application_.mailSQL(); }},
        {"conversion", Forms::PlainOnly, self(&KVURLCommandHandler::showConversion)},
        {"changetabfirst", Forms::PlainOnly, [this] { selectTabAtNextStart(0); }},
        {"changetabsecond", Forms::PlainOnly, [this] { selectTabAtNextStart(1); }},
        {"altertable5", Forms::PlainOnly, self(&KVURLCommandHandler::alterTable5)},
        {"workoutgeneratortorsa", Forms::PlainOnly, self(&KVURLCommandHandler::personalWorkoutTorsa), true},
        {"fitnesstesttorsa", Forms::PlainOnly, self(&KVURLCommandHandler::personalWorkoutTorsaFitnessTest),
         true},
        {"inserttorsaexercises", Forms::PlainOnly, self(&KVURLCommandHandler::insertTorsaExercises)},
    };
}

// Worked through: for the name "insertroutine1" and the suffix "abc", the text "insertroutine1" is
// plain and "insertroutine1abc" is personal. Before the UUID exists the suffix is empty, so a
// PersonalOnly entry matches nothing.
bool KVURLCommandHandler::accepts(const Command& command, const std::string& text) const {
    const std::string suffix = personalSuffix();
    const bool plain = text == command.name;
    const bool personal = !suffix.empty() && text == command.name + suffix;
    switch (command.forms) {
        case Forms::PlainOnly:
            return plain;
        case Forms::PlainOrPersonal:
            return plain || personal;
        case Forms::PersonalOnly:
            return personal;
    }
    // Reached only for a Forms value outside the three enumerators.
    return false;
}

void KVURLCommandHandler::runCommand(const std::string& text) {
    for (const auto& command : commands()) {
        if (accepts(command, text)) {
            // The first accepting entry ends the search even when the edition check stops it from
            // running, so no later entry is tried.
            if (!command.torsaOnly || KVConstants::sharedInstance().isKelvaroTorsa()) {
                command.run();
            }
            return;
        }
    }
}

void KVURLCommandHandler::insertVeldeExercises() {
    RZCSVParser parser;
    // Both inserts run in order. Neither result is looked at.
    parser.insertVeldeExercises();
    parser.insertVeldeExercisesNew();
}

void KVURLCommandHandler::showPersonalWorkout() {
    const auto tabs = application_.tabBarController();
    // Without a tab controller there is nothing to present from, so the command does nothing.
    if (!tabs) {
        return;
    }
    auto questionnaire = std::make_shared<PersonalWorkoutViewController>(platform::TableViewStyle::Grouped);
    // The delegate is given as a weak reference. The questionnaire is wrapped in its own
    // navigation controller and presented modally from the tabs.
    questionnaire->setDelegate(weak_from_this());
    tabs->presentViewController(platform::NavigationController::create(questionnaire), true);
}

void KVURLCommandHandler::willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {}

bool KVURLCommandHandler::shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {
    // The answer is whatever personalWorkoutIsRestoring returns for these fixed arguments and an
    // empty callback.
    return KVCatalogManager::sharedManager().personalWorkoutIsRestoring(false, 0, false, [] {});
}

// The introduction makes the settings table and marks the data converted itself.
void KVURLCommandHandler::showConversion() {
    auto& held = application_.heldScreens();
    // The host's held screens keep the controller after this returns. A second command replaces
    // the one held before.
    held.convertWelcomeController =
        std::make_shared<VXConvertWelcomeController>(application_.tabBarController());
    held.convertWelcomeController->show();
}

void KVURLCommandHandler::selectTabAtNextStart(long index) {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Read by restoreTabs at the next launch. The commands pass 0 and 1. synchronize() writes the
    // value at once, so it holds even if the application is killed before the next start.
    defaults.setInteger("kWhichTab", index);
    defaults.synchronize();
}

void KVURLCommandHandler::alterTable5() {
    // The database is opened and closed around this one call, with no transaction. A failure is
    // reported once through WriteFailure.
    application_.openDB();
    const bool added = application_.alterTablesDBversion5();
    application_.closeDB();
    if (!added) {
        WriteFailure::tell();
    }
}

void KVURLCommandHandler::insertTorsaExercises() {
    // With no loader available, the command does nothing.
    if (auto* loader = application_.exerciseLoader()) {
        loader->insertTorsaExercises();
    }
}

void KVURLCommandHandler::personalWorkoutTorsa() {
    TQWorkoutGenerator generator;
    // prepare() runs before generate(), the same order the fitness test's completion uses.
    generator.prepare();
    generator.generate();
}

void KVURLCommandHandler::personalWorkoutTorsaFitnessTest() {
    // Shared so that the completion closure can keep the generator alive until the test finishes.
    auto generator = std::make_shared<TQWorkoutGenerator>();
    // Removing the stored answers and goal makes the test start empty rather than from an earlier
    // run.
    for (const char* key : {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"}) {
        KVDefaults::group().removeObjectForKey(key);
    }
    KVDefaults::group().synchronize();
    auto& held = application_.heldScreens();
    held.fitnessTestController = std::make_shared<TQFitnessTestController>(application_.tabBarController());
    held.fitnessTestController->show();
    // Set after show(), and the completion prepares and generates a workout from what the test
    // stored.
    held.fitnessTestController->setCompletionBlock([generator] {
        generator->prepare();
        generator->generate();
    });
}
