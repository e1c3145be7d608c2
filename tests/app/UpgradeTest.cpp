/*
 * Tests the upgrade ladder that the application climbs at launch when it finds an older
 * installation's database, picture files and defaults. UpgradeTest's SetUp writes a
 * first-generation database.sql, a red PNG beside it and a plist with DBversion 1 into the
 * fixture's directories before any test calls launch(). The tests then check the climbed state:
 * DBversion 43, the database moved into the app group container, added columns filled, pictures
 * stored as base64 with icons, and the alerts and analytics that follow. The other fixtures start
 * from other points: an installation stopped at the exercise-update step, one with many picture
 * files plus health-store weights, and an early database whose TRACKER held only the weight.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/LaunchedApplication.h"
#include "app/TabBarViewController.h"
#include "body/WeightTrackerViewController.h"
#include "core/KVDatabase.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthObjectType.h"
#include "platform/services/HealthQuantity.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthUnit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "support/EarlyVersionDatabase.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The database a first version of the program left in Documents: the first columns only, a
// user-made exercise whose picture is a file beside it, one workout and one logged set.
void writeFirstGenerationDatabase(const fs::path& file) {
    // ASSERT_EQ inside a void helper only leaves the helper, so a failed open ends the writing but
    // not the calling SetUp.
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    // One sqlite3_exec runs every statement in order. The exercise's image column names
    // "garage-press", which matches the PNG that SetUp writes into Documents.
    sqlite3_exec(
        handle,
        "CREATE TABLE 'EXERCISE' ('name' TEXT PRIMARY KEY, 'musclegroup' TEXT, 'primary_muscle' TEXT, "
        "'secondary_muscle' TEXT, 'icon' TEXT, 'image' TEXT, 'video' TEXT, 'description' TEXT, "
        "'skill_level' TEXT);"
        "CREATE TABLE 'WORKOUT' ('workout_id' INTEGER PRIMARY KEY, 'workout_name' TEXT, "
        "'workout_exercise_name' TEXT, 'order_nr' TEXT, 'is_separator' TEXT);"
        "CREATE TABLE 'LOG' ('log_id' INTEGER PRIMARY KEY, 'exercise_name' TEXT, 'workout_name' TEXT, "
        "'set_nr' TEXT, 'weight' TEXT, 'reps' TEXT, 'notes' TEXT, 'date' TEXT);"
        "INSERT INTO EXERCISE VALUES ('Garage Press', 'Shoulders', 'Deltoid', 'Trapezius', 'icon', "
        "'garage-press', 'video', 'my own', 'skill');"
        "INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Monday', '0');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator) VALUES "
        "('Monday', 'Garage Press', '1', 'NO');"
        "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date) VALUES "
        "('Garage Press', 'Monday', '1', '40', '8', 'easy', '2014-05-02 18:00:00 +0000');",
        nullptr, nullptr, &error);
    // error stays null when every statement succeeded, and sqlite3_free accepts null, so the free
    // is unconditional.
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(handle);
}

// The standard defaults of that version, at the first step of the ladder.
void writeFirstGenerationDefaults(const fs::path& file) {
    // Starts the ladder at DBversion 1 with ShowTipps true; after launch, ShowTipps is expected to
    // be false.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>DBversion</key>
  <integer>1</integer>
  <key>ShowTipps</key>
  <true/>
</dict>
</plist>
)";
}

class UpgradeTest : public LaunchedApplication {
protected:
    // Everything is written before any test calls launch(), so the first start finds the old
    // layout. The language and string tables are set to "tr" first, and resetAll() runs after the
    // plist is written.
    void SetUp() override {
        LaunchedApplication::SetUp();
        platform::Locale::setSystemLanguages({"tr"});
        platform::Bundle::main().reloadStringTables();
        writeFirstGenerationDatabase(platform::FileLocations::documents() / "database.sql");
        // A 300 × 200 solid red picture, so later checks can tell by colour that the stored
        // picture came from this file.
        const auto picture = platform::Image::filled(platform::Color::rgb(1, 0, 0), {300, 200});
        const auto png = picture.pngData();
        writeFile(platform::FileLocations::documents() / "garage-press.png",
                  std::string(png.begin(), png.end()));
        writeFirstGenerationDefaults(platform::FileLocations::preferences() /
                                     (platform::Bundle::main().bundleIdentifier() + ".plist"));
        platform::UserDefaults::resetAll();
    }

    // Returns nullopt when either the base64 or the image data fails to decode, so one check
    // covers both steps.
    static std::optional<platform::Image> pictureOf(const std::string& base64) {
        const auto data = platform::Base64::decode(base64);
        return data ? platform::Image::decode(*data) : std::nullopt;
    }
    // True while a progress overlay is attached to the window.
    static bool overlayShown() { return platform::ProgressOverlay::overlayFor(*window()) != nullptr; }
};

TEST_F(UpgradeTest, AFirstGenerationInstallationClimbsTheWholeLadder) {
    launch();
    auto& standard = platform::UserDefaults::standardUserDefaults();
    // From DBversion 1 the ladder climbs to 43, clears FirstLaunch and turns ShowTipps off.
    EXPECT_EQ(standard.integerForKey("DBversion"), 43);
    EXPECT_FALSE(standard.boolForKey("FirstLaunch"));
    EXPECT_FALSE(standard.boolForKey("ShowTipps"));

    // The file in Documents is gone, and the database now lives in the app group container.
    EXPECT_FALSE(fs::exists(platform::FileLocations::documents() / "database.sql"));
    EXPECT_EQ(KVDatabase::databasePath().parent_path(),
              *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID()));
    // The old logged set keeps its values, and the added columns are filled: exercise_id as "id",
    // superset as "NO" and calories as "0".
    EXPECT_THAT(
        rows("SELECT exercise_name, workout_name, weight, reps, notes, exercise_id, superset, calories "
             "FROM LOG"),
        ElementsAre("Garage Press|Monday|40|8|easy|id|NO|0"));
    // The workout's header row keeps a NULL exercise name with order 0, and both rows get
    // exercise_id "id" and a NULL last_breaktimer.
    EXPECT_THAT(
        rows("SELECT workout_exercise_name, order_nr, exercise_id, last_breaktimer IS NULL FROM WORKOUT "
             "WHERE workout_name = 'Monday' ORDER BY workout_id"),
        ElementsAre("NULL|0|id|1", "Garage Press|1|id|1"));
    // The catalogue exercise with id 10003 is present after the climb.
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id = '10003'"), "1");

    // The picture file was read into the image column as base64 and an icon was made from it.
    // Whatever the 300-pixel source, the test expects 1280 pixels of width for the image and 88
    // for the icon, with the red kept.
    const auto image = pictureOf(value("SELECT image FROM EXERCISE WHERE name = 'Garage Press'"));
    const auto icon = pictureOf(value("SELECT icon FROM EXERCISE WHERE name = 'Garage Press'"));
    ASSERT_TRUE(image && icon) << "the picture file became the stored picture and its icon";
    EXPECT_EQ(image->pixelWidth(), 1280);
    EXPECT_EQ(icon->pixelWidth(), 88);
    EXPECT_NEAR(image->pixelAt(640, 640).red, 1.0, 0.05);
    // SETTINGS holds exactly these two rows after the climb.
    EXPECT_THAT(rows("SELECT flag, value FROM SETTINGS ORDER BY flag"),
                ElementsAre("imageOptimized|1", "ladderStep|16"));

    // The conversion introduction is prepared instead of the setup welcome, and two
    // exercise-update alerts are queued.
    EXPECT_TRUE(delegate_->convertWelcomeController);
    EXPECT_FALSE(delegate_->setupWelcomeController);
    ASSERT_EQ(delegate_->updateExercisesAlerts.size(), 2u);

    // The launch records a "UUID" analytics event that says no UUID existed before, carries uuid()
    // as its user and includes a version.
    const auto events = analyticsEvents();
    const auto uuidEvent =
        std::find_if(events.begin(), events.end(), [](const auto& event) { return event["name"] == "UUID"; });
    ASSERT_NE(uuidEvent, events.end());
    EXPECT_EQ((*uuidEvent)["parameters"]["existed"], "NO");
    EXPECT_EQ((*uuidEvent)["user"], uuid());
    EXPECT_TRUE(uuidEvent->contains("version"));
}

// The alerts appear last-first: index 1 is on screen first. Its Cancel keeps the user's own
// description and shows no overlay.
TEST_F(UpgradeTest, BothExerciseUpdateAlertsAreAnswered) {
    launch();
    execute("UPDATE EXERCISE SET description = 'changed by me' WHERE id = '10003'");
    ASSERT_TRUE(driver_->shows(delegate_->updateExercisesAlerts[1]->message().value()));

    ASSERT_TRUE(driver_->alertActionTitled("Cancel")) << driver_->lastResult().reason;
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(value("SELECT description FROM EXERCISE WHERE id = '10003'"), "changed by me");

    ASSERT_TRUE(driver_->shows(delegate_->updateExercisesAlerts[0]->message().value()));
    // OK on the remaining alert overwrites the edited catalogue exercise once the run loop is
    // idle. Afterwards nothing is presented and no PresentationLayer is left, so the tab bar
    // answers taps after the conversion introduction.
    ASSERT_TRUE(driver_->alertActionTitled("OK")) << driver_->lastResult().reason;
    platform::RunLoop::main().runUntilIdle();
    EXPECT_NE(value("SELECT description FROM EXERCISE WHERE id = '10003'"), "changed by me");
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(window()->presentedControllers().empty()) << "both alerts are gone";
    EXPECT_TRUE(driver_->findType("PresentationLayer").empty()) << "and their layers with them";
    passConversionIntroduction();
    EXPECT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason;
}

// An installation whose ladder stopped at the step of the exercise-update alert; the alert is
// answered with the button of the parameter.
class StoppedAtExerciseUpdateTest : public LaunchedApplication,
                                    public ::testing::WithParamInterface<const char*> {
protected:
    // user_version 0 and DBversion 14 put the ladder back at the step that asks about the exercise
    // update, so exactly one alert is queued.
    void SetUp() override {
        LaunchedApplication::SetUp();
        execute("PRAGMA user_version = 0");
        platform::UserDefaults::standardUserDefaults().setInteger("DBversion", 14);
    }
};

// Whichever button answers the alert, no presentation layer may remain to block taps on tabs 1 and
// 2.
TEST_P(StoppedAtExerciseUpdateTest, TheAnsweredAlertLeavesTheTabsUsable) {
    launch();
    ASSERT_EQ(delegate_->updateExercisesAlerts.size(), 1u);
    ASSERT_TRUE(driver_->alertActionTitled(GetParam())) << driver_->lastResult().reason;
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(driver_->findType("PresentationLayer").empty());
    passConversionIntroduction();
    EXPECT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason;
    EXPECT_TRUE(driver_->tapTab(2)) << driver_->lastResult().reason;
}

INSTANTIATE_TEST_SUITE_P(Answers, StoppedAtExerciseUpdateTest, ::testing::Values("Cancel", "OK"));

// updateCutomImages shows the overlay at once. The completion runs and the overlay goes away only
// when the main run loop has processed the work.
TEST_F(UpgradeTest, ThePictureMigrationShowsTheProgressOverlayUntilItHasFinished) {
    launch();
    bool finished = false;
    delegate_->updateCutomImages([&](bool) { finished = true; });
    EXPECT_TRUE(overlayShown());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(overlayShown());
}

// The picture names of the older layout come from the database: only a regular file inside
// Documents becomes a stored picture, whatever else stands under such a name.
TEST_F(UpgradeTest, ThePictureMigrationReadsOnlyRegularFilesInsideDocuments) {
    // Under the picture names stand a file outside Documents, a directory, a symlink that leaves
    // Documents, a symlink to garage-press.png inside Documents, and a FIFO.
    const auto documents = platform::FileLocations::documents();
    const auto png = platform::Image::filled(platform::Color::rgb(0, 1, 0), {20, 20}).pngData();
    writeFile(documents.parent_path() / "outside.png", std::string(png.begin(), png.end()));
    fs::create_directory(documents / "shelf.png");
    fs::create_symlink(documents.parent_path() / "outside.png", documents / "escape.png");
    fs::create_symlink("garage-press.png", documents / "inner.png");
    // A FIFO is not a regular file; opening one for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((documents / "pipe.png").c_str(), 0600), 0);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open((documents / "database.sql").c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(handle,
                     "INSERT INTO EXERCISE (name, musclegroup, image) VALUES ('Shelf', 'Legs', 'shelf'), "
                     "('Escape', 'Legs', 'escape'), ('Inner', 'Legs', 'inner'), "
                     "('Outside', 'Legs', '../outside'), ('Pipe', 'Legs', 'pipe')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(handle);

    launch();

    // The rejected names do not stop the ladder, which still reaches 43.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("DBversion"), 43);
    // Every rejected row keeps its old picture name as text, and no stored picture replaces it.
    EXPECT_THAT(rows("SELECT name, image FROM EXERCISE WHERE name IN ('Shelf', 'Escape', 'Outside', 'Pipe') "
                     "ORDER BY name"),
                ElementsAre("Escape|escape", "Outside|../outside", "Pipe|pipe", "Shelf|shelf"));
    // The link within Documents is followed: the stored picture decodes and is red, like
    // garage-press.png.
    const auto inner = pictureOf(value("SELECT image FROM EXERCISE WHERE name = 'Inner'"));
    ASSERT_TRUE(inner) << "a link to a picture beside it is read";
    EXPECT_NEAR(inner->pixelAt(10, 10).red, 1.0, 0.05);
}

// An installation from before the picture migration whose person made many exercises with pictures
// as files, while the health store holds new weights: the migration on its worker and the weights'
// import on the main thread run side by side.
class PicturesAndWeightsUpgradeTest : public UpgradeTest {
protected:
    // 40 exercises with picture files and 30 health samples give both tasks enough work to
    // overlap.
    static constexpr int kPictures = 40;
    static constexpr int kWeights = 30;

    void SetUp() override {
        UpgradeTest::SetUp();
        // Each picture is a 600 × 600 solid blue PNG, named own-N and referenced by exercise "Own
        // N".
        const auto png = platform::Image::filled(platform::Color::rgb(0, 0, 1), {600, 600}).pngData();
        std::string inserts;
        for (int index = 0; index < kPictures; ++index) {
            const std::string name = "own-" + std::to_string(index);
            inserts += "INSERT INTO EXERCISE (name, musclegroup, image) VALUES ('Own " +
                       std::to_string(index) + "', 'Legs', '" + name + "');";
            writeFile(platform::FileLocations::documents() / (name + ".png"),
                      std::string(png.begin(), png.end()));
        }
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open((platform::FileLocations::documents() / "database.sql").c_str(), &handle),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, inserts.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);

        // The health store is available and sharing is authorized for body mass and body fat, so
        // the launch imports weights.
        platform::HealthStore::setHealthDataAvailable(true);
        const auto bodyMass = platform::HealthObjectType::quantityTypeForIdentifier(
            platform::HealthQuantityTypeIdentifier::BodyMass);
        for (const auto identifier : {platform::HealthQuantityTypeIdentifier::BodyMass,
                                      platform::HealthQuantityTypeIdentifier::BodyFatPercentage}) {
            platform::HealthStore::setAuthorizationStatus(
                platform::HealthObjectType::quantityTypeForIdentifier(identifier),
                platform::HealthAuthorizationStatus::SharingAuthorized);
        }
        // Samples are 86400 seconds, one day, apart from 1.4e9, with values 70 through 99 kg, all
        // saved from the source "org.scale".
        for (int day = 0; day < kWeights; ++day) {
            const platform::Date start{1.4e9 + day * 86400.0};
            const auto sample = platform::HealthQuantitySample::quantitySampleWithType(
                bodyMass, platform::HealthQuantity(platform::HealthUnit::kilogram(), 70.0 + day), start,
                start);
            ASSERT_TRUE(platform::HealthStore::saveObjectFromSource(*sample, "org.scale"));
        }
    }
};

// Each round drains the dispatch queues and then runs the main loop until idle; 20 rounds let work
// that each side posts to the other finish.
TEST_F(PicturesAndWeightsUpgradeTest, BothFinishWithoutTheStorageAlert) {
    launch();
    for (int round = 0; round < 20; ++round) {
        platform::DispatchQueue::waitUntilDrained();
        platform::RunLoop::main().runUntilIdle();
    }
    // No data-not-updated alert appears, every picture is stored and decodes blue, and all 30
    // weights reach TRACKER.
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert) << "the disk has room";
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("DBversion"), 43);
    for (int index = 0; index < kPictures; ++index) {
        SCOPED_TRACE(index);
        const auto picture =
            pictureOf(value("SELECT image FROM EXERCISE WHERE name = 'Own " + std::to_string(index) + "'"));
        ASSERT_TRUE(picture);
        EXPECT_NEAR(picture->pixelAt(10, 10).blue, 1.0, 0.05);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRACKER WHERE weight IS NOT NULL"), std::to_string(kWeights));
}

// An installation of the time when TRACKER held the weight alone, whose ladder stands at step 10.
class WeightOnlyTrackerUpgradeTest : public LaunchedApplication {
protected:
    // Writes the early database and puts the ladder at step 10 before launch.
    void SetUp() override {
        LaunchedApplication::SetUp();
        fs::create_directories(platform::FileLocations::documents());
        writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
        standAtStep(10);
    }

    // Imperial false makes weights show in Kg, which enterNeckValue expects. synchronize() writes
    // the defaults out before the launch reads them.
    static void standAtStep(int step) {
        auto& standard = platform::UserDefaults::standardUserDefaults();
        standard.setInteger("DBversion", step);
        standard.setBool("Imperial", false);
        standard.synchronize();
    }

    // Opens Body Stats, where it shows the stored weight, and saves a neck value there.
    void enterNeckValue() {
        ASSERT_TRUE(driver_->tapTab(3)) << driver_->lastResult().reason;
        EXPECT_TRUE(driver_->shows("81.5 Kg"));
        ASSERT_TRUE(driver_->tapText("Don't Allow")) << "the health access: " << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->tapText("Neck")) << driver_->lastResult().reason;
        platform::RunLoop::main().runUntilIdle();
        const auto history =
            std::dynamic_pointer_cast<WeightTrackerViewController>(bodyStatsStack()->topViewController());
        ASSERT_TRUE(history);
        tapBarButton(history->navigationItem()->rightBarButtonItem());
        const auto sheet = platform::FormSheetPresenter::topmostFormSheet();
        ASSERT_TRUE(sheet);
        const auto form = std::dynamic_pointer_cast<platform::NavigationController>(
            sheet->presentedFormSheetViewController());
        ASSERT_TRUE(form);
        tapBarButton(form->topViewController()->navigationItem()->rightBarButtonItem());
        // After the save the sheet is closed, one neck value exists, and the stored weight row
        // still reads 81.5.
        EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet()) << "the value was saved";
        EXPECT_EQ(value("SELECT count(*) FROM TRACKER WHERE neck IS NOT NULL"), "1");
        EXPECT_EQ(value("SELECT weight FROM TRACKER WHERE weight IS NOT NULL"), "81.5");
    }

    // at(3) throws rather than reading past the end if the tab bar has fewer than four
    // controllers.
    std::shared_ptr<platform::NavigationController> bodyStatsStack() const {
        return std::dynamic_pointer_cast<platform::NavigationController>(
            delegate_->tabController->viewControllers().at(3));
    }
    // Taps the button's view by id, then idles the run loop so the resulting presentation or
    // dismissal has happened before the next check.
    void tapBarButton(const std::shared_ptr<platform::BarButtonItem>& item) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(driver_->tap(item->view()->id())) << driver_->lastResult().reason;
        platform::RunLoop::main().runUntilIdle();
    }
};

// The upgrade gives TRACKER the body columns it lacked: the stored weight keeps its date and value,
// Body Stats shows it and a neck value is saved.
TEST_F(WeightOnlyTrackerUpgradeTest, BodyStatsShowsTheStoredWeightAndTakesANeckValue) {
    // The weight row keeps its date and 81.5 and gains an empty neck column. The exercise-update
    // alert is cancelled and the conversion introduction passed before the Body Stats tab is used.
    launch();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("DBversion"), 43);
    EXPECT_THAT(rows("SELECT date, weight, neck IS NULL FROM TRACKER"),
                ElementsAre("2016-02-28 08:00:00 +0000|81.5|1"));
    ASSERT_TRUE(driver_->alertActionTitled("Cancel"))
        << "the exercise update: " << driver_->lastResult().reason;
    passConversionIntroduction();
    enterNeckValue();
}

// An earlier version took this installation past the body table's step without giving it the body
// columns. The start gives them once no step is left, after the steps that fill their own columns.
TEST_F(WeightOnlyTrackerUpgradeTest, PastTheBodyStepItGetsTheBodyColumnsAndTakesANeckValue) {
    // Starting at step 20 skips the body-table step, yet the body columns still appear, while the
    // later steps' columns are filled: calories "0" for both LOG rows and superset "NO" for both
    // non-header WORKOUT rows.
    standAtStep(20);
    launch();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("DBversion"), 43);
    EXPECT_THAT(rows("SELECT date, weight, neck IS NULL, chest IS NULL FROM TRACKER"),
                ElementsAre("2016-02-28 08:00:00 +0000|81.5|1|1"));
    EXPECT_THAT(rows("SELECT calories FROM LOG"), ElementsAre("0", "0"));
    EXPECT_THAT(rows("SELECT superset FROM WORKOUT WHERE order_nr <> '0'"), ElementsAre("NO", "NO"));
    passConversionIntroduction();
    enterNeckValue();
}

}  // namespace
