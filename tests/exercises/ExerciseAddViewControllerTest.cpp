/*
 * Tests of the exercise editor on its own navigation stack, under a plain root controller. A save
 * that succeeds pops the editor, and editorShown() tells whether it stayed. The cases cover new
 * and edited exercises, name checks, renames carried into LOG and WORKOUT, the statements and file
 * transfers handed to the asleep watch, pictures and their crops, the muscle-group picker, the
 * body pages, themes, refused saves and editors left stale by changes made elsewhere. Helpers
 * drive the editor through the UI driver. takeStatus() reads the status message and then lets five
 * seconds of virtual time pass so the next action's message is read on its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <random>

#include "CatalogueScreenTest.h"
#include "core/CustomTextField.h"
#include "core/FailingColumnRead.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/WriteFailure.h"
#include "exercises/ExerciseAddViewController.h"
#include "platform/components/CoverFlowView.h"
#include "platform/components/ImagePickerController.h"
#include "platform/components/SquareCropperViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TextView.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The exact start of the insert statement the editor is expected to hand to the watch. Tests
// compare whole statements, or check that they start with this text.
constexpr const char* kInsertHead =
    "INSERT OR REPLACE INTO EXERCISE ('name', 'musclegroup', 'primary_muscle', 'secondary_muscle', 'icon', "
    "'image', 'video', 'description', 'skill_level','id') VALUES (";

class ExerciseAddViewControllerTest : public CatalogueScreenTest {
protected:
    // An empty record opens the editor for a new exercise, and a record from recordOf opens it to
    // edit that row. The root below the editor gives a save somewhere to pop back to.
    void openEditor(std::vector<std::string> record = {}) {
        root_ = std::make_shared<platform::ViewController>();
        editor_ = std::make_shared<ExerciseAddViewController>();
        editor_->exerciseDetails = std::move(record);
        editor_->setTitle("Edit");
        navigation_ = showStack({root_, editor_}, 0);
    }
    // The stored record as the list hands it over.
    std::vector<std::string> recordOf(const std::string& name) const {
        // The columns are joined with '|' in the order name, musclegroup, primary, secondary,
        // icon, image, video, description, skill level, id. Example: "Curl|Arms|...|100" splits
        // into ten fields.
        const auto row = value(
            "SELECT name || '|' || musclegroup || '|' || primary_muscle || '|' || secondary_muscle || '|' || "
            "icon "
            "|| '|' || image || '|' || video || '|' || description || '|' || skill_level || '|' || id FROM "
            "EXERCISE WHERE name = '" +
            KVStyle::normalizeString(name) + "'");
        std::vector<std::string> record;
        std::size_t start = 0;
        // Each bar closes one field. The text after the last bar is added at the end as the final
        // field (the id).
        for (std::size_t bar = row.find('|'); bar != std::string::npos; bar = row.find('|', start)) {
            record.push_back(row.substr(start, bar - start));
            start = bar + 1;
        }
        record.push_back(row.substr(start));
        return record;
    }
    void typeName(const std::string& name) {
        ASSERT_TRUE(driver_->typeInto(editor_->exerciseNameTextField->id(), name));
    }
    // The picker rows as these tests expect them: 0 Abdominals, 1 Arms, 2 Back, 4 Shoulders, 5
    // Legs, 6 Cardio. Each step is asserted, because a failed step would leave the group unset.
    void chooseMusclegroup(long row) {
        ASSERT_TRUE(driver_->tap(editor_->musclegroupTextField->id()));
        ASSERT_TRUE(editor_->pickerContainerView);
        auto turn = platform::Event::of("pickerRow", editor_->pickerContainerView->pickerView->id());
        turn.row = row;
        turn.component = 0;
        ASSERT_TRUE(driver_->apply(turn).accepted) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->tap(editor_->pickerContainerView->doneButton->view()->id()));
    }
    // Segment 0 shows the picture, 1 the body pages (selected when the editor opens) and 2 the
    // description.
    void selectSegment(long index) {
        auto event = platform::Event::of("segment", editor_->segmentedControl->id());
        event.index = index;
        ASSERT_TRUE(driver_->apply(event).accepted) << driver_->lastResult().reason;
    }
    void save() {
        // Saving is followed by settle(), because the write and the pop may finish on queued work.
        ASSERT_TRUE(driver_->tap(editor_->saveButton->view()->id()));
        settle();
    }
    // The status message of the last action; it then leaves the bar.
    std::string takeStatus() {
        const auto text = statusMessage();
        // Five virtual seconds let the message leave the bar, so the next takeStatus does not read
        // an old one.
        platform::Clock::advance(5);
        settle();
        return text;
    }
    // True while the editor is still on top, which means the save was refused or never happened.
    bool editorShown() const { return navigation_->topViewController() == editor_; }
    void chooseMusclesOnTheBodyPages();

    fs::path writePicture(const platform::Image& picture, const std::string& name) const {
        const auto file = dataDirectory() / name;
        const auto png = picture.pngData();
        writeFile(file, std::string(png.begin(), png.end()));
        return file;
    }
    // Takes a picture on the picture segment and crops it with the cropper's Done.
    void pickAndCrop(const fs::path& file) {
        selectSegment(0);
        ASSERT_TRUE(driver_->tap(editor_->exerciseImageView->id()));
        ASSERT_TRUE(driver_->alertActionTitled("Choose Photo")) << driver_->lastResult().reason;
        ASSERT_TRUE(platform::ImagePickerController::pickedFile(file));
        settle();
        auto cropper = shownCropper();
        ASSERT_TRUE(cropper);
        ASSERT_TRUE(driver_->tap(cropper->navigationItem()->rightBarButtonItem()->view()->id()));
        settle();
    }
    std::shared_ptr<platform::SquareCropperViewController> shownCropper() const {
        // Returns the top of the first presented navigation controller. That is null when it is
        // not a cropper, or when nothing is presented.
        for (const auto& presented : window_->presentedControllers()) {
            if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(presented)) {
                return std::dynamic_pointer_cast<platform::SquareCropperViewController>(
                    navigation->topViewController());
            }
        }
        return nullptr;
    }
    // The file the editor keeps a picked picture in. The tests check that it exists while editing
    // and is gone after a save or after leaving the editor.
    static fs::path temporaryPicture() { return platform::FileLocations::documents() / "tmp-image.jpg"; }
    static std::optional<platform::Image> storedPicture(const std::string& base64) {
        const auto data = platform::Base64::decode(base64);
        // Only data that starts with the JPEG start-of-image marker FF D8 is decoded. Anything
        // else, including text that is not base64, gives nullopt.
        if (!data || data->size() < 2 || (*data)[0] != 0xFF || (*data)[1] != 0xD8) {
            return std::nullopt;
        }
        return platform::Image::decode(*data);
    }

    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<ExerciseAddViewController> editor_;
    std::shared_ptr<platform::NavigationController> navigation_;
};

// One validation attempt: the name to type ("" types nothing), whether a group is chosen, the
// status expected, and whether the editor should be gone afterwards.
struct ValidationCase {
    const char* name;
    bool chooseGroup;
    const char* message;
    bool saved;
};

TEST_F(ExerciseAddViewControllerTest, SavingNewExerciseChecksNameGroupAndUniqueness) {
    // The stored "Dips" is what makes the third case a duplicate.
    insertExercise("Dips", "Chest");
    const std::vector<ValidationCase> cases = {
        {"", true, "Please enter exercise name", false},
        {"Pull Over", false, "Please select muscle group", false},
        {"Dips", true, "Exercise with this name already exists. Please choose another name.", false},
        {"dips", true, "Exercise saved", true},
        {"  ", true, "Exercise saved", true},
    };
    for (const auto& validation : cases) {
        openEditor();
        // An empty name skips typing, so the editor saves with its field left as it opened.
        if (*validation.name) {
            typeName(validation.name);
        }
        if (validation.chooseGroup) {
            chooseMusclegroup(3);
        }
        save();
        EXPECT_EQ(takeStatus(), validation.message) << "name \"" << validation.name << "\"";
        EXPECT_EQ(!editorShown(), validation.saved) << "name \"" << validation.name << "\"";
    }
    // Three rows: the seeded Dips plus the saved "dips" and "  ". So a name differing only in case
    // is a different exercise, and a name of spaces is accepted.
    EXPECT_EQ(value("SELECT COUNT(*) FROM EXERCISE"), "3");
    // The seeded Dips still has its description, which shows that the refused duplicate did not
    // replace it.
    EXPECT_EQ(value("SELECT description FROM EXERCISE WHERE name = 'Dips'"), "description");
}

TEST_F(ExerciseAddViewControllerTest, NewExerciseIsInsertedAndHandedToTheWatchAsTheSameStatement) {
    int pictureChanges = 0;
    // The observer counts picture-change notifications. It lives as long as the returned
    // observation does.
    auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        "KVExerciseImageDidChangeNotification", [&](const auto&) { ++pictureChanges; });
    openEditor();
    typeName("Farmer's Walk");
    chooseMusclegroup(1);
    selectSegment(2);
    ASSERT_TRUE(driver_->typeInto(editor_->descriptionTextView->id(), "Hold on"));
    save();

    // The typed apostrophe appears doubled in the statement. A new exercise without a picture or
    // muscles keeps the defaults 'icon', 'image', 'PMMMMM', 'SMMMMM' and the id 'id'.
    const std::string insert = std::string(kInsertHead) +
                               "'Farmer''s Walk', 'Arms', 'PMMMMM', 'SMMMMM', 'icon', 'image', 'video', "
                               "'Hold on', 'skill', 'id')";
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(insert));
    EXPECT_THAT(rows("SELECT * FROM EXERCISE"),
                ElementsAre("Farmer's Walk|Arms|PMMMMM|SMMMMM|icon|image|video|Hold on|skill|id"));
    // One notification is expected, even though no picture was picked.
    EXPECT_EQ(pictureChanges, 1);
    EXPECT_EQ(takeStatus(), "Exercise saved");
    EXPECT_FALSE(editorShown());
}

TEST_F(ExerciseAddViewControllerTest, EditRenamesTheExerciseInLogAndWorkoutAndTellsTheWatchInOrder) {
    insertExercise("Curl", "Arms", "Biceps Brachii", "100", "curl-icon", "curl");
    execute(
        "INSERT INTO LOG (exercise_name, exercise_musclegroup, workout_name, weight, reps, date) VALUES "
        "('Curl', 'Arms', 'Monday', '20', '10', '2020-01-01 10:00:00'), "
        "('Row', 'Back', 'Monday', '40', '8', '2020-01-01 10:05:00')");
    execute(
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_musclegroup, order_nr, "
        "is_separator) "
        "VALUES ('Monday', 'Curl', 'Arms', '1', 'NO')");
    std::optional<std::string> updatedBy;
    auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        "ExerciseUpdated", [&](const platform::Notification& notification) {
            // The sender must be this editor. An object of another type would make std::any_cast
            // throw.
            auto sender = std::any_cast<std::shared_ptr<ExerciseAddViewController>>(notification.object);
            updatedBy = sender == editor_ ? "editor" : "other";
        });
    openEditor(recordOf("Curl"));
    typeName("Hammer Curl");
    chooseMusclegroup(2);
    save();

    const std::string exercise =
        "UPDATE EXERCISE SET 'name'='Hammer Curl', 'musclegroup'='Back', 'primary_muscle'='Biceps Brachii', "
        "'secondary_muscle'='SMMMMM', 'icon'='curl-icon', 'image'='curl','video'='video', "
        "'description'='description', 'skill_level'='skill', 'id'='100' where 'EXERCISE'.'name'='Curl'";
    const std::string log =
        "UPDATE LOG SET 'exercise_name'='Hammer Curl','exercise_musclegroup'='Back' where "
        "'LOG'.'exercise_name'='Curl'";
    const std::string workout =
        "UPDATE WORKOUT SET 'workout_exercise_name'='Hammer Curl','exercise_musclegroup'='Back' where "
        "'WORKOUT'.'workout_exercise_name'='Curl' AND is_separator IS NOT 'YES'";
    // The order is exercise, log, workout. Only the workout statement carries a notification name,
    // as the next assert shows.
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(exercise, log, workout));
    EXPECT_THAT(notificationsHandedToWatch(), ElementsAre("", "", "iOSworkoutExercisesChanges"));
    EXPECT_THAT(
        rows("SELECT * FROM EXERCISE"),
        ElementsAre("Hammer Curl|Back|Biceps Brachii|SMMMMM|curl-icon|curl|video|description|skill|100"));
    // The LOG row of the other exercise (Row) is left as it was.
    EXPECT_THAT(rows("SELECT exercise_name, exercise_musclegroup, weight FROM LOG ORDER BY log_id"),
                ElementsAre("Hammer Curl|Back|20", "Row|Back|40"));
    EXPECT_THAT(rows("SELECT workout_exercise_name, exercise_musclegroup, order_nr FROM WORKOUT"),
                ElementsAre("Hammer Curl|Back|1"));
    // The delegate then holds the new name.
    EXPECT_EQ(delegate_->exerciseNameForDB, "Hammer Curl");
    EXPECT_EQ(updatedBy, "editor");
    EXPECT_EQ(takeStatus(), "Exercise details updated");
    EXPECT_FALSE(editorShown());
}

TEST_F(ExerciseAddViewControllerTest, StoredTextsGoBackIntoTheStatementsAsStored) {
    // The name is given with two quotes, so two quotes are stored, and the id carries one quote.
    // The LOG row is written with four quotes to store the same two.
    insertExercise("O''Neil Press", "Shoulders", "Deltoid", "o'id");
    execute(
        "INSERT INTO LOG (exercise_name, exercise_musclegroup, weight) VALUES ('O''''Neil Press', "
        "'Shoulders', '30')");
    openEditor(recordOf("O''Neil Press"));
    // The editor shows the stored text as it is, with both quotes.
    EXPECT_EQ(editor_->exerciseNameTextField->text(), "O''Neil Press");
    save();

    EXPECT_THAT(rows("SELECT name, id, video, skill_level FROM EXERCISE"),
                ElementsAre("O''Neil Press|o'id|video|skill"));
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("O''Neil Press"));
    const auto handed = statementsHandedToWatch();
    ASSERT_EQ(handed.size(), 3u);
    // The texts are quoted again for the statements: two stored quotes become four, and o'id
    // becomes 'o''id'. The three statements are the exercise, log and workout updates.
    EXPECT_THAT(handed[0], ::testing::HasSubstr("'id'='o''id' where 'EXERCISE'.'name'='O''''Neil Press'"));
}

TEST_F(ExerciseAddViewControllerTest, NameTakenAfterTheScreenLoadedIsRefusedAtSaving) {
    insertExercise("Curl", "Arms", "Biceps Brachii", "id");
    execute("INSERT INTO LOG (exercise_name, exercise_musclegroup, weight) VALUES ('Curl', 'Arms', '20')");
    openEditor();
    typeName("Dips");
    chooseMusclegroup(3);
    // The editor approved the name when it was typed, yet the clash below is caught at save time.
    EXPECT_TRUE(editor_->isApproved);
    // The watch adds an exercise of that name while the screen is open.
    insertExercise("Dips", "Chest", "Pectoralis Major", "id", "watch-icon", "watch-image");
    save();
    EXPECT_EQ(takeStatus(), "Exercise with this name already exists. Please choose another name.");
    EXPECT_TRUE(editorShown());
    // The row the watch added keeps its own icon and picture, so it was not replaced.
    EXPECT_EQ(value("SELECT icon || image FROM EXERCISE WHERE name = 'Dips'"), "watch-iconwatch-image");

    // The refused editor is popped, and the second half repeats the clash for a rename of an
    // existing exercise.
    navigation_->popViewController(false);
    openEditor(recordOf("Curl"));
    typeName("Chin-up");
    insertExercise("Chin-up", "Back", "Latissimus Dorsi", "id");
    save();
    EXPECT_EQ(takeStatus(), "Exercise with this name already exists. Please choose another name.");
    // The refused rename leaves LOG as it was, and no statement reaches the watch.
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Curl"));
    EXPECT_THAT(statementsHandedToWatch(), IsEmpty());
}

// The stored names cannot be read as the exercise is saved (a read fails while writes go through):
// a new exercise would replace a stored one of its name, so nothing is saved and the editor stays.
TEST_F(ExerciseAddViewControllerTest, NamesThatCannotBeReadAtSavingSaveNothing) {
    insertExercise("Curl", "Arms", "Biceps Brachii", "id", "my-icon", "my-image");
    openEditor();
    typeName("Curl");
    chooseMusclegroup(3);
    {
        // The failing read lasts only for this scope. The second save below reads the names again
        // and reports the duplicate instead.
        const FailingColumnRead failing(databaseFile(), "EXERCISE", "name");
        ASSERT_TRUE(failing.isActive());
        save();
        EXPECT_EQ(takeStatus(), "The exercise could not be saved. Please try again.");
    }
    EXPECT_TRUE(editorShown());
    // The stored Curl keeps its group, icon and picture, so nothing replaced it while the read was
    // failing.
    EXPECT_EQ(value("SELECT musclegroup || icon || image FROM EXERCISE WHERE name = 'Curl'"),
              "Armsmy-iconmy-image");
    EXPECT_THAT(statementsHandedToWatch(), IsEmpty());
    save();
    EXPECT_EQ(takeStatus(), "Exercise with this name already exists. Please choose another name.");
}

TEST_F(ExerciseAddViewControllerTest, BuiltInExerciseKeepsItsPictureAndCannotTakeANewOne) {
    // The id 42 stands for a built-in exercise, as opposed to the 'id' of exercises made by the
    // person.
    insertExercise("Bench Press", "Chest", "Pectoralis Major", "42", "bench-icon", "bench");
    openEditor(recordOf("Bench Press"));
    selectSegment(0);
    ASSERT_TRUE(driver_->tap(editor_->exerciseImageView->id()));
    // Tapping the picture of a built-in exercise presents no alert, so no new picture can be
    // chosen.
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::AlertController>(window_->topViewController()));
    save();
    EXPECT_THAT(rows("SELECT icon, image, id FROM EXERCISE"), ElementsAre("bench-icon|bench|42"));
}

TEST_F(ExerciseAddViewControllerTest, CroppedPictureIsStoredAt640And44Points) {
    // A 400 by 300 red picture, which the crop makes square.
    const auto file =
        writePicture(platform::Image::filled(platform::Color::rgb(1, 0, 0), {400, 300}), "red.png");
    openEditor();
    pickAndCrop(file);
    ASSERT_TRUE(editor_->croppedImageToSave);
    // The square takes the shorter side: 300 by 300.
    EXPECT_EQ(editor_->croppedImageToSave->size(), (platform::Size{300, 300}));
    EXPECT_EQ(editor_->exerciseImageView->image()->hash(), editor_->croppedImageToSave->hash());
    ASSERT_TRUE(fs::exists(temporaryPicture()));

    typeName("Band Pull");
    chooseMusclegroup(4);
    save();
    const auto stored = rows("SELECT image, icon FROM EXERCISE WHERE name = 'Band Pull'");
    ASSERT_EQ(stored.size(), 1u);
    const auto bar = stored[0].find('|');
    const auto picture = storedPicture(stored[0].substr(0, bar));
    const auto icon = storedPicture(stored[0].substr(bar + 1));
    ASSERT_TRUE(picture && icon);
    // The stored picture is 1280 pixels and the icon 88, which are twice the 640 and 44 points in
    // the test's name.
    EXPECT_EQ(picture->pixelWidth(), 1280);
    EXPECT_EQ(picture->pixelHeight(), 1280);
    EXPECT_EQ(icon->pixelWidth(), 88);
    // The centre pixel is still red, so the stored JPEG is the cropped picture.
    EXPECT_GT(picture->pixelAt(640, 640).red, 0.9);
    // Saving removes the temporary picture.
    EXPECT_FALSE(fs::exists(temporaryPicture()));
}

TEST_F(ExerciseAddViewControllerTest, OnlyAFinishedCropSetsThePictureAndLeavingRemovesTheTemporaryFile) {
    const auto red =
        writePicture(platform::Image::filled(platform::Color::rgb(1, 0, 0), {200, 200}), "red.png");
    const auto blue =
        writePicture(platform::Image::filled(platform::Color::rgb(0, 0, 1), {200, 200}), "blue.png");
    openEditor();
    pickAndCrop(red);
    // The hash of the first crop is kept to prove that the cancelled second crop does not replace
    // it.
    const auto firstCrop = editor_->croppedImageToSave->hash();

    ASSERT_TRUE(driver_->tap(editor_->exerciseImageView->id()));
    ASSERT_TRUE(driver_->alertActionTitled("Choose Photo"));
    EXPECT_TRUE(fs::exists(temporaryPicture()));
    ASSERT_TRUE(platform::ImagePickerController::pickedFile(blue));
    settle();
    auto cropper = shownCropper();
    ASSERT_TRUE(cropper);
    // The cropper's left-hand button cancels. The editor then keeps the first crop, and the
    // temporary file stays.
    ASSERT_TRUE(driver_->tap(cropper->navigationItem()->leftBarButtonItem()->view()->id()));
    settle();
    EXPECT_EQ(editor_->croppedImageToSave->hash(), firstCrop);
    EXPECT_TRUE(fs::exists(temporaryPicture()));

    // Leaving the editor without saving removes the temporary file and writes no row.
    ASSERT_TRUE(driver_->back());
    settle();
    EXPECT_FALSE(fs::exists(temporaryPicture()));
    EXPECT_EQ(value("SELECT COUNT(*) FROM EXERCISE"), "0");
}

TEST_F(ExerciseAddViewControllerTest, LargePictureTravelsToTheWatchAsAFileWithItsStatement) {
    platform::Bitmap noise{320, 320, {}};
    // A fixed seed makes the noise the same on every run. Noise compresses poorly, so its stored
    // base64 is larger than kWatchStatementLimit.
    std::mt19937 generator{7};
    for (int pixel = 0; pixel < noise.width * noise.height; ++pixel) {
        noise.pixels.push_back(platform::Bitmap::premultiplied(
            std::uint8_t(generator()), std::uint8_t(generator()), std::uint8_t(generator()), 255));
    }
    const auto file = writePicture(platform::Image(std::move(noise)), "noise.png");
    openEditor();
    pickAndCrop(file);
    typeName("Farmer's Carry");
    chooseMusclegroup(5);
    save();

    const auto stored = value("SELECT image FROM EXERCISE WHERE name = 'Farmer''s Carry'");
    ASSERT_GT(stored.size(), ExerciseAddViewController::kWatchStatementLimit);
    // Such a picture sends no message statement. A single file transfer carries the picture
    // together with the insert statement in its metadata.
    EXPECT_THAT(statementsHandedToWatch(), IsEmpty());
    const auto transfers = platform::WatchSession::defaultSession().outstandingFileTransfers();
    ASSERT_EQ(transfers.size(), 1u);
    const auto& metadata = *transfers[0]->metadata();
    EXPECT_EQ(metadata.at("messageKey").stringValue(), "exerciseImage");
    // The name in the metadata has its apostrophe doubled, as in the statement.
    EXPECT_EQ(metadata.at("exerciseName").stringValue(), "Farmer''s Carry");
    EXPECT_THAT(metadata.at("exerciseQuery").stringValue().value_or(""),
                ::testing::AllOf(::testing::StartsWith(kInsertHead),
                                 ::testing::HasSubstr("'Farmer''s Carry', 'Legs', 'PMMMMM', 'SMMMMM', '"),
                                 ::testing::HasSubstr("', '', 'video', '', 'skill', 'id')")));
    std::ifstream sent(transfers[0]->file(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(sent), {}};
    // The file's bytes, encoded as base64, equal the stored picture exactly.
    EXPECT_EQ(platform::Base64::encode(platform::Data(bytes.begin(), bytes.end())), stored);
    const auto container =
        platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
    ASSERT_TRUE(container);
    // No PNG file is left in the app group's container.
    for (const auto& entry : fs::directory_iterator(*container)) {
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    }
}

TEST_F(ExerciseAddViewControllerTest, MusclegroupPickerStartsAtAbdominalsAndCancelKeepsIt) {
    openEditor();
    ASSERT_TRUE(driver_->tap(editor_->musclegroupTextField->id()));
    ASSERT_TRUE(editor_->pickerContainerView);
    // Opening the picker on a new exercise already fills in Abdominals, the first row.
    EXPECT_EQ(editor_->musclegroupTextField->text(), "Abdominals");
    EXPECT_EQ(editor_->muscleGroup, "Abdominals");
    auto turn = platform::Event::of("pickerRow", editor_->pickerContainerView->pickerView->id());
    turn.row = 6;
    ASSERT_TRUE(driver_->apply(turn).accepted);
    // Turning the picker changes muscleGroup at once. Cancel then has to put it back.
    EXPECT_EQ(editor_->muscleGroup, "Cardio");
    ASSERT_TRUE(driver_->tap(editor_->pickerContainerView->cancelButton->view()->id()));
    EXPECT_EQ(editor_->musclegroupTextField->text(), "Abdominals");
    EXPECT_EQ(editor_->muscleGroup, "Abdominals");
    // Cancel also removes the picker container.
    EXPECT_FALSE(editor_->pickerContainerView);
}

TEST_F(ExerciseAddViewControllerTest, EditedExerciseKeepsItsGroupWhenThePickerIsCancelled) {
    insertExercise("Press", "Shoulders", "Deltoid", "id");
    openEditor(recordOf("Press"));
    ASSERT_TRUE(driver_->tap(editor_->musclegroupTextField->id()));
    ASSERT_TRUE(editor_->pickerContainerView);
    // An edited exercise opens the picker at its own group: Shoulders, at row 4.
    EXPECT_EQ(editor_->pickerContainerView->pickerView->selectedRowInComponent(0), 4);
    auto turn = platform::Event::of("pickerRow", editor_->pickerContainerView->pickerView->id());
    turn.row = 6;
    ASSERT_TRUE(driver_->apply(turn).accepted);
    ASSERT_TRUE(driver_->tap(editor_->pickerContainerView->cancelButton->view()->id()));
    EXPECT_EQ(editor_->musclegroupTextField->text(), "Shoulders");
    save();
    // After the cancelled turn, the saved group is still Shoulders.
    EXPECT_EQ(value("SELECT musclegroup FROM EXERCISE WHERE name = 'Press'"), "Shoulders");
}

TEST_F(ExerciseAddViewControllerTest, TheDescriptionPlaceholderFollowsTheTheme) {
    openEditor();
    for (const bool dark : {false, true}) {
        // Both themes are tried in turn. The style-change notification with settle() lets the
        // editor restyle before the snapshot is read.
        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", dark);
        platform::NotificationCenter::defaultCenter().post("KVStyleDidChangeNotification");
        settle();
        const auto node = editor_->descriptionTextView->snapshotTree();
        EXPECT_EQ(node["placeholder"], "Add description here…");
        // The placeholder colour must match the style's colour for the theme just set, on both the
        // description and the name field.
        EXPECT_EQ(node["placeholderColor"], platform::SnapshotFormat::color(KVStyle::placeholderColor()))
            << "dark " << dark;
        EXPECT_EQ(editor_->exerciseNameTextField->snapshotTree()["placeholderColor"],
                  platform::SnapshotFormat::color(KVStyle::placeholderColor()));
    }
}

// Every button is tapped where it shows, through the hit test the page's clicks take: on tablets
// the muscle list and the role buttons lie over the cover flow.
void ExerciseAddViewControllerTest::chooseMusclesOnTheBodyPages() {
    openEditor();
    // Only buttons that are not hidden count. The titles keep their numbered prefix with its
    // leading space.
    auto visibleTitles = [this] {
        std::vector<std::string> titles;
        for (const auto& button : editor_->muscleButtons) {
            if (!button->isHidden()) {
                titles.push_back(button->titleForState(platform::ControlStateNormal).value_or(""));
            }
        }
        return titles;
    };
    // Swiped beside the buttons, which lie over the middle of a tablet's cover flow.
    auto swipeTo = [this](long page) {
        // Swipes left until the cover flow's index reaches the page. A swipe that is not accepted
        // fails the assert and ends the loop.
        while (editor_->coverFlowView->currentIndex() < page) {
            auto swipe = platform::Event::of("swipe", editor_->coverFlowView->id());
            swipe.direction = "left";
            // The swipe starts 10 points from the right edge, at half the height, which keeps it
            // beside the buttons that lie over the middle.
            swipe.x = editor_->coverFlowView->bounds().width() - 10;
            swipe.y = editor_->coverFlowView->bounds().height() / 2;
            ASSERT_TRUE(driver_->apply(swipe).accepted);
        }
    };
    // The first page shows no muscle buttons.
    EXPECT_THAT(visibleTitles(), IsEmpty());
    swipeTo(5);
    EXPECT_THAT(visibleTitles(), ElementsAre(" 1. Pectoralis Major", " 2. Pectoralis Minor"));
    swipeTo(8);
    EXPECT_THAT(visibleTitles(),
                ElementsAre(" 1. Quadriceps Femoris", " 2. Adductor", " 3. Tibialis Anterior"));

    ASSERT_TRUE(driver_->tap(editor_->muscleButtons[2]->id())) << driver_->lastResult().reason;
    EXPECT_EQ(editor_->muscleNameLabel->text(), "Tibialis Anterior");
    // Tapping a muscle and then the primary or secondary button stores that muscle, which can end
    // up in both places.
    ASSERT_TRUE(driver_->tap(editor_->primaryMuscleButton->id())) << driver_->lastResult().reason;
    EXPECT_EQ(takeStatus(), "You've just set the primary muscle");
    ASSERT_TRUE(driver_->tap(editor_->secondaryMuscleButton->id())) << driver_->lastResult().reason;
    EXPECT_EQ(takeStatus(), "You've just set the secondary muscle");
    // The primary muscle comes first and the secondary second.
    EXPECT_THAT(editor_->musclesTosave, ElementsAre("Tibialis Anterior", "Tibialis Anterior"));

    // A double tap on the front cover flips it and goes back to the list of the page. Covers
    // show their picture over a gradient.
    nlohmann::json coverFlowNode;
    editor_->coverFlowView->snapshot(coverFlowNode);
    EXPECT_FALSE(coverFlowNode.contains("flip"));
    // Two taps in a row make the double tap that flips the front cover.
    ASSERT_TRUE(driver_->tap(editor_->coverFlowView->id()));
    ASSERT_TRUE(driver_->tap(editor_->coverFlowView->id()));
    editor_->coverFlowView->snapshot(coverFlowNode);
    // After swiping to page 8, cover 8 is the front one, and it is the cover recorded as flipped.
    const auto front = editor_->coverFlowView->coverAtIndex(8);
    ASSERT_TRUE(front);
    EXPECT_EQ(coverFlowNode["flip"]["cover"], front->id());
    EXPECT_EQ(coverFlowNode["flip"]["duration"], 1.0);
    nlohmann::json coverNode;
    front->snapshot(coverNode);
    EXPECT_TRUE(coverNode.contains("drawing") && coverNode.contains("image"));
    EXPECT_THAT(visibleTitles(),
                ElementsAre(" 1. Quadriceps Femoris", " 2. Adductor", " 3. Tibialis Anterior"));
    // After the flip, the page's muscle list shows again and the primary button is hidden until a
    // muscle is tapped.
    EXPECT_TRUE(editor_->primaryMuscleButton->isHidden());
    ASSERT_TRUE(driver_->tap(editor_->muscleButtons[0]->id())) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->tap(editor_->primaryMuscleButton->id())) << driver_->lastResult().reason;
    // Choosing the primary muscle again replaces only the first entry.
    EXPECT_THAT(editor_->musclesTosave, ElementsAre("Quadriceps Femoris", "Tibialis Anterior"));
}

TEST_F(ExerciseAddViewControllerTest, MusclesAreChosenOnTheBodyPages) {
    chooseMusclesOnTheBodyPages();
}

TEST_F(ExerciseAddViewControllerTest, MusclesAreChosenOnTheBodyPagesOfATablet) {
    platform::Device::setCurrent(platform::Device::tablet());
    chooseMusclesOnTheBodyPages();
    const auto& views = editor_->view()->subviews();
    const auto place = [&views](const std::shared_ptr<platform::View>& view) {
        // The index of the view among the editor's subviews. A later index is drawn above.
        return std::find(views.begin(), views.end(), view) - views.begin();
    };
    EXPECT_GT(place(editor_->muscleNameLabel), place(editor_->coverFlowView)) << "the label is drawn over it";
}

TEST_F(ExerciseAddViewControllerTest, SegmentsShowOnePartAtATimeOnPhones) {
    openEditor();
    auto alphas = [this] {
        return std::vector<double>{editor_->exerciseImageView->alpha(), editor_->coverFlowView->alpha(),
                                   editor_->descriptionTextView->alpha()};
    };
    // The editor opens on segment 1, the body pages. On a phone only the selected part has alpha
    // 1.
    EXPECT_EQ(editor_->segmentedControl->selectedSegmentIndex(), 1);
    EXPECT_THAT(alphas(), ElementsAre(0, 1, 0));
    selectSegment(0);
    EXPECT_THAT(alphas(), ElementsAre(1, 0, 0));
    selectSegment(2);
    EXPECT_THAT(alphas(), ElementsAre(0, 0, 1));
}

TEST_F(ExerciseAddViewControllerTest, OnTabletsThePickerAndThePictureScreensOpenInPopovers) {
    platform::Device::setCurrent(platform::Device::tablet());
    const auto file =
        writePicture(platform::Image::filled(platform::Color::rgb(0, 1, 0), {100, 100}), "green.png");
    openEditor();
    // On a tablet the picture and the description both show at once.
    EXPECT_EQ(editor_->exerciseImageView->alpha(), 1);
    EXPECT_EQ(editor_->descriptionTextView->alpha(), 1);
    ASSERT_TRUE(driver_->tap(editor_->musclegroupTextField->id()));
    ASSERT_EQ(window_->presentedControllers().size(), 1u);
    EXPECT_EQ(window_->presentedControllers()[0]->modalPresentationStyle(),
              platform::ModalPresentationStyle::Popover);
    // The picker is presented as a popover with arrows, and choosing Done dismisses it.
    EXPECT_EQ(window_->presentedControllers()[0]->popoverPresentationController()->backgroundStyle(),
              platform::PopoverBackgroundStyle::Arrows);
    auto turn = platform::Event::of("pickerRow", editor_->pickerContainerView->pickerView->id());
    turn.row = 2;
    ASSERT_TRUE(driver_->apply(turn).accepted);
    ASSERT_TRUE(driver_->tap(editor_->pickerContainerView->doneButton->view()->id()));
    settle();
    EXPECT_TRUE(window_->presentedControllers().empty());
    // Row 2 gives Back.
    EXPECT_EQ(editor_->muscleGroup, "Back");

    // Picking and cropping on the tablet also finishes with nothing left presented.
    pickAndCrop(file);
    ASSERT_TRUE(editor_->croppedImageToSave);
    EXPECT_TRUE(window_->presentedControllers().empty());
}

}  // namespace

namespace {

// A save the database refuses, by a failing statement or by another process's write lock, is never
// reported as saved nor sent to the watch; the editor stays with what was typed, and the error
// haptic plays.
TEST_F(ExerciseAddViewControllerTest, ARefusedSaveShowsAnErrorAndTheEditorStays) {
    insertExercise("Curl", "Arms");
    execute("INSERT INTO LOG (exercise_name, workout_name) VALUES ('Curl', 'Monday')");
    execute("INSERT INTO WORKOUT (workout_name, workout_exercise_name) VALUES ('Monday', 'Curl')");
    // The refusing statements: a new exercise, and the rename of its workout rows after the exercise's own.
    const std::vector<std::pair<std::string, std::string>> triggers = {
        {"no_new", "BEFORE INSERT ON EXERCISE BEGIN SELECT RAISE(ABORT, 'full'); END"},
        {"no_rename", "BEFORE UPDATE ON WORKOUT BEGIN SELECT RAISE(ABORT, 'busy'); END"}};
    struct Case {
        const char* name;
        std::vector<std::string> record;
        const char* typed;
        bool locked;
    };
    for (const Case& attempt :
         {Case{"new exercise", {}, "Dips", false}, Case{"edit", recordOf("Curl"), "Hammer Curl", false},
          Case{"new exercise, locked", {}, "Dips", true},
          Case{"edit, locked", recordOf("Curl"), "Hammer Curl", true}}) {
        SCOPED_TRACE(attempt.name);
        for (const auto& [name, body] : triggers) {
            // In the locked cases the triggers are dropped, so only the lock refuses the write. In
            // the other cases they are created.
            execute(attempt.locked ? "DROP TRIGGER IF EXISTS " + name
                                   : "CREATE TRIGGER IF NOT EXISTS " + name + " " + body);
        }
        openEditor(attempt.record);
        typeName(attempt.typed);
        chooseMusclegroup(1);
        // The output sequence number is read before saving, so only outputs produced by this save
        // are counted.
        const auto outputsBefore = platform::DeviceOutputs::lastSequence();
        {
            // The write lock is held only while save() runs, and is released before the checks.
            const auto lock = attempt.locked ? std::make_unique<HeldWriteLock>(databaseFile()) : nullptr;
            ASSERT_TRUE(!lock || lock->isHeld());
            save();
        }
        EXPECT_EQ(takeStatus(), "The exercise could not be saved. Please try again.");
        EXPECT_TRUE(editorShown());
        EXPECT_EQ(editor_->exerciseNameTextField->text(), attempt.typed);
        EXPECT_THAT(statementsHandedToWatch(), IsEmpty());
        const auto outputs = platform::DeviceOutputs::since(outputsBefore);
        // Exactly one output: the error haptic.
        ASSERT_EQ(outputs.size(), 1u);
        EXPECT_EQ(outputs[0].kind, "haptic");
        EXPECT_EQ(outputs[0].details.at("type"), "error");
    }
    // Curl is still the only exercise after the edit cases, so the exercise's rename was undone
    // together with the WORKOUT update the trigger refused.
    EXPECT_THAT(rows("SELECT name FROM EXERCISE"), ElementsAre("Curl"));
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Curl"));
}

TEST_F(ExerciseAddViewControllerTest, NulBytesTypedIntoTheTextsAreDropped) {
    openEditor();
    // Passing the length 7 keeps the NUL inside the string. The stored text has it removed:
    // Pullup.
    typeName(std::string("Pull\0up", 7));
    chooseMusclegroup(1);
    selectSegment(2);
    ASSERT_TRUE(driver_->typeInto(editor_->descriptionTextView->id(), std::string("Slow\0ly", 7)));
    save();
    EXPECT_EQ(takeStatus(), "Exercise saved");
    EXPECT_THAT(rows("SELECT name, description FROM EXERCISE"), ElementsAre("Pullup|Slowly"));
}

}  // namespace

// The exercise changes underneath the open editor: another editor renames it, the watch renames
// or deletes it. Saving then stores nothing under the old name, tells why and keeps the editor
// with what was typed; the exercise stays as it now stands.
TEST_F(ExerciseAddViewControllerTest, AnExerciseChangedMeanwhileIsNotSavedOver) {
    // A case names the change, the id of the seeded exercise, the change itself, the EXERCISE rows
    // expected afterwards and the name LOG should hold.
    struct Case {
        const char* name;
        const char* id;
        std::function<void()> change;
        std::vector<std::string> stored;
        const char* loggedAs;
    };
    // The same exercise's editor on the other tab, saved with a new name.
    const auto renameInAnotherEditor = [this] {
        auto other = std::make_shared<ExerciseAddViewController>();
        other->exerciseDetails = recordOf("Curl");
        other->view();
        other->exerciseNameTextField->setText("Hammer Curl");
        other->saveExercise();
        settle();
        waitOutStatusMessages();
    };
    // A plain UPDATE as the watch would run it, which leaves LOG under the old name.
    const auto renameAsTheWatch = [this] {
        execute("UPDATE EXERCISE SET name = 'Hammer Curl' WHERE name = 'Curl'");
    };
    const auto deleteAsTheWatch = [this] { execute("DELETE FROM EXERCISE WHERE name = 'Curl'"); };
    for (const Case& change :
         {Case{"renamed in another editor",
               "id",
               renameInAnotherEditor,
               {"Hammer Curl|description"},
               "Hammer Curl"},
          Case{"renamed by the watch", "id", renameAsTheWatch, {"Hammer Curl|description"}, "Curl"},
          Case{"built-in, renamed by the watch", "42", renameAsTheWatch, {"Hammer Curl|description"}, "Curl"},
          Case{"deleted by the watch", "id", deleteAsTheWatch, {}, "Curl"}}) {
        SCOPED_TRACE(change.name);
        // Each case starts from a single Curl and one LOG row.
        execute("DELETE FROM EXERCISE");
        execute("DELETE FROM LOG");
        // The id 42 marks the built-in case. The others use 'id'.
        insertExercise("Curl", "Arms", "PMMMMM", change.id);
        execute("INSERT INTO LOG (exercise_name, exercise_musclegroup) VALUES ('Curl', 'Arms')");
        openEditor(recordOf("Curl"));
        selectSegment(2);
        ASSERT_TRUE(driver_->typeInto(editor_->descriptionTextView->id(), "Elbows still"));
        // The change happens after the description has been typed, so the editor's copy of the
        // record is stale when it saves.
        change.change();
        const auto handedBefore = statementsHandedToWatch();
        const auto nameBefore = delegate_->exerciseNameForDB;
        save();

        EXPECT_EQ(takeStatus(), "Nothing was saved: it was changed or deleted elsewhere meanwhile.");
        EXPECT_TRUE(editorShown());
        EXPECT_EQ(editor_->descriptionTextView->text(), "Elbows still");
        EXPECT_EQ(rows("SELECT name || '|' || description FROM EXERCISE"), change.stored);
        // The other editor renamed LOG as well. The watch's raw UPDATE and DELETE did not, so LOG
        // still holds Curl.
        EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre(change.loggedAs));
        EXPECT_EQ(statementsHandedToWatch(), handedBefore);
        // The delegate's name stays as it was before the save.
        EXPECT_EQ(delegate_->exerciseNameForDB, nameBefore);
        // The stale editor is popped, so the next case opens a new one.
        navigation_->popViewController(false);
        settle();
    }
}

// The editor opened on A; on another tab A is renamed "Zed Press", then B takes A's name. Saving
// the stale editor writes nothing over B: it is refused as a rename is, and the editor stays with
// what was typed. Built-in exercises differ by their ids; two a person made (both have the id
// "id") by the values the editor read, here only their pictures, or by the row itself where they
// differ in their names only; the picture editor of such an exercise, with a new picture cropped,
// is refused the same.
TEST_F(ExerciseAddViewControllerTest, AStaleEditorDoesNotWriteOverTheExerciseThatTookItsName) {
    // A case sets the device, the ids of A and B, B's picture, and whether a new picture is
    // cropped before the renames.
    struct Case {
        const char* name;
        bool tablet;
        const char* idOfA;
        const char* idOfB;
        const char* pictureOfB;
        bool cropsAPicture;
    };
    // Renames an exercise through a second editor, as another tab would, and waits out its status
    // messages.
    const auto renameOnAnotherTab = [this](const std::string& from, const std::string& to) {
        auto other = std::make_shared<ExerciseAddViewController>();
        other->exerciseDetails = recordOf(from);
        other->view();
        other->exerciseNameTextField->setText(to);
        other->saveExercise();
        settle();
        waitOutStatusMessages();
    };
    const auto picture =
        writePicture(platform::Image::filled(platform::Color::rgb(0, 0, 1), {40, 40}), "new.png");
    for (const Case& test :
         {Case{"built-in, phone", false, "1000106", "100026", "picture-a", false},
          Case{"built-in, tablet", true, "1000106", "100026", "picture-a", false},
          Case{"made by the person", false, "id", "id", "picture-b", false},
          Case{"made by the person, a new picture", false, "id", "id", "picture-b", true},
          Case{"made by the person, tablet", true, "id", "id", "picture-b", true},
          Case{"made by the person, alike but for the name", false, "id", "id", "picture-a", false}}) {
        SCOPED_TRACE(test.name);
        platform::Device::setCurrent(test.tablet ? platform::Device::tablet() : platform::Device::phone());
        // The window takes the current device's screen size, so the layout matches the device.
        window_->setFrame(platform::Device::current().screenBounds());
        execute("DELETE FROM EXERCISE");
        execute("DELETE FROM WORKOUT");
        insertExercise("Machine Chest Press", "Chest", "Pectoralis Major", test.idOfA, "icon-a", "picture-a");
        // A and B share the icon. B's picture is either its own or A's, and the last case leaves
        // them differing only in their names.
        insertExercise("Butterfly", "Chest", "Pectoralis Major", test.idOfB, "icon-a", test.pictureOfB);
        execute(
            "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, exercise_id) "
            "VALUES ('Push', 'Butterfly', '1', 'NO', '" +
            std::string(test.idOfB) + "')");
        openEditor(recordOf("Machine Chest Press"));
        selectSegment(2);
        ASSERT_TRUE(driver_->typeInto(editor_->descriptionTextView->id(), "Elbows in"))
            << driver_->lastResult().reason;
        if (test.cropsAPicture) {
            pickAndCrop(picture);
        }
        // A is renamed away first, and then B takes A's old name, which is the name the stale
        // editor still holds.
        renameOnAnotherTab("Machine Chest Press", "Zed Press");
        renameOnAnotherTab("Butterfly", "Machine Chest Press");
        // The rows, workout rows, watch statements and transfer count are all captured after the
        // renames, so the save must leave every one of them unchanged.
        const auto stored = rows("SELECT * FROM EXERCISE ORDER BY name");
        const auto workoutRows = rows("SELECT * FROM WORKOUT");
        const auto handedBefore = statementsHandedToWatch();
        const auto transfersBefore =
            platform::WatchSession::defaultSession().outstandingFileTransfers().size();
        save();

        EXPECT_EQ(takeStatus(), WriteFailure::kChangedMeanwhileText);
        EXPECT_TRUE(editorShown());
        EXPECT_EQ(editor_->descriptionTextView->text(), "Elbows in");
        EXPECT_EQ(rows("SELECT * FROM EXERCISE ORDER BY name"), stored);
        EXPECT_EQ(rows("SELECT * FROM WORKOUT"), workoutRows);
        EXPECT_EQ(statementsHandedToWatch(), handedBefore);
        EXPECT_EQ(platform::WatchSession::defaultSession().outstandingFileTransfers().size(),
                  transfersBefore);
        navigation_->popViewController(false);
        settle();
    }
}

// A name is taken in the same transaction as the row is written: an exercise the watch made of
// that name after the editor read the names is neither replaced nor renamed over.
TEST_F(ExerciseAddViewControllerTest, ANameTakenWhileSavingIsRefusedInTheWrite) {
    insertExercise("Curl", "Arms", "Biceps Brachii", "id");
    openEditor(recordOf("Curl"));
    // The watch's exercise already has the name before the direct writes are called.
    insertExercise("Dips", "Chest", "Pectoralis Major", "id", "watch-icon", "watch-image");
    const auto stored = rows("SELECT * FROM EXERCISE ORDER BY name");
    // The insert and update are called directly between openDB and closeDB, which skips the checks
    // the save button makes.
    editor_->openDB();

    // The insert reports failure rather than replacing the watch's row.
    EXPECT_FALSE(editor_->insertRecordIntoTableExerciseWithExerciseName(
        "Dips", "Arms", "PMMMMM", "SMMMMM", "icon", "image", "video", "", "skill"));
    EXPECT_EQ(takeStatus(), "Exercise with this name already exists. Please choose another name.");
    // The rename reports that no row changed.
    EXPECT_EQ(editor_->updateTableExerciseWithExerciseName("Dips", "Arms", "PMMMMM", "SMMMMM", "icon",
                                                           "image", "video", "", "skill", "id"),
              SQLiteConnection::RowWrite::NoRowChanged);
    editor_->closeDB();
    // A status message is read once more after closeDB. It must again be the duplicate message.
    EXPECT_EQ(takeStatus(), "Exercise with this name already exists. Please choose another name.");
    EXPECT_EQ(rows("SELECT * FROM EXERCISE ORDER BY name"), stored);
    EXPECT_THAT(statementsHandedToWatch(), IsEmpty());
}

// A workout's header is the person's text: renaming the exercise of the same name leaves it, on
// the phone and in the statements the watch runs on its copy.
TEST_F(ExerciseAddViewControllerTest, RenamingAnExerciseLeavesAHeaderOfItsName) {
    insertExercise("Assisted Dip", "Chest", "Pectoralis Major", "100");
    // Two rows are headers (is_separator YES, no exercise id), and one of them has the exercise's
    // own name.
    execute(
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, exercise_id) "
        "VALUES "
        "('Push', 'Assisted Dip', '1', 'YES', NULL), ('Push', 'Assisted Dip', '2', 'NO', '100'), "
        "('Push', 'Day 1', '3', 'YES', NULL)");
    // The copy is taken before the editor opens, so replaying the statements handed to the watch
    // brings it to the same state as the phone.
    const auto watchCopy = copyForTheWatch();
    openEditor(recordOf("Assisted Dip"));
    typeName("Dip");
    save();

    EXPECT_EQ(takeStatus(), "Exercise details updated");
    const std::string workoutRows =
        "SELECT group_concat(workout_exercise_name || '|' || is_separator, ',') FROM WORKOUT ORDER BY "
        "workout_id";
    // Only the row that is not a header is renamed. The header keeps the person's text.
    EXPECT_EQ(value(workoutRows), "Assisted Dip|YES,Dip|NO,Day 1|YES");
    ASSERT_TRUE(runHandedStatementsOn(watchCopy));
    // The copy the watch would hold ends with the same workout rows as the phone, and with the
    // exercise renamed.
    EXPECT_EQ(valueIn(watchCopy, workoutRows), value(workoutRows));
    EXPECT_EQ(valueIn(watchCopy, "SELECT group_concat(name) FROM EXERCISE"), "Dip");
}
