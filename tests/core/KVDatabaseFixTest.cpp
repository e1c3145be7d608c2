/*
 * Checks the repair steps of the default KVDatabaseFix against rows that each test seeds into a
 * fresh database. Pictures are stored as Base64 PNG text, so the helpers build that text from a
 * filled image and read a stored value back to its pixel size. fixByVersion(n) runs the step for
 * that number. fixByVersion36 and fixForExerciseImage can also be called directly, and
 * fixByVersion36 returns whether it finished. Other steps are checked for leaving existing WORKOUT
 * rows and settings alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/FailingColumnRead.h"
#include "core/KVDatabaseFix.h"
#include "core/KVImageUtility.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "support/CoreTestSupport.h"

namespace {

using KVDatabaseFixTest = DatabaseTest;

// Builds the stored form of a picture: a solid image of the given size, encoded as PNG and then as
// Base64 text.
std::string pictureText(platform::Size size) {
    return platform::Base64::encode(platform::Image::filled(platform::Color::rgb(0, 0, 1), size).pngData());
}

// Returns a zero size when the text does not decode to a picture, so a bad value fails the size
// comparison instead of dereferencing nothing.
platform::Size pixelSizeOf(const std::string& text) {
    const auto picture = KVImageUtility::pictureFromStoredText(text);
    return picture ? platform::Size{double(picture->pixelWidth()), double(picture->pixelHeight())}
                   : platform::Size{};
}

TEST_F(KVDatabaseFixTest, LostIconsAreRebuiltFromThePicture) {
    // A 199-character image value. The test expects it to be copied into the lost icon as it
    // stands, while a real picture must be longer than this.
    const std::string resourceName(199, 'r');
    std::string longPicture = pictureText({300, 300});
    // Guards the premise of the first row: its picture text must be longer than the 199-character
    // resource name, or both rows would fall on the same side.
    ASSERT_GT(longPicture.size(), 199u);
    execute("INSERT INTO EXERCISE (name, icon, image, id) VALUES ('Farmer''s Walk', '(null)', '" +
            longPicture + "', 'id'), ('Resource', '(null)', '" + resourceName +
            "', '1'), ('Broken', '(null)', '" + std::string(200, 'A') +
            "', 'id'), ('Empty', '(null)', NULL, 'id')");
    KVDatabaseFix::defaultDatabaseFix().fixByVersion(36);

    // A 300x300 picture gives an 88x88 icon.
    EXPECT_EQ(pixelSizeOf(value("SELECT icon FROM EXERCISE WHERE name = 'Farmer''s Walk'")),
              (platform::Size{88, 88}));
    EXPECT_EQ(value("SELECT icon FROM EXERCISE WHERE name = 'Resource'"), resourceName);
    // 200 characters of 'A' do not decode to a picture, and a NULL image gives nothing to build
    // from. In both cases the icon keeps its '(null)' marker.
    EXPECT_EQ(value("SELECT icon FROM EXERCISE WHERE name = 'Broken'"), "(null)");
    EXPECT_EQ(value("SELECT icon FROM EXERCISE WHERE name = 'Empty'"), "(null)");
}

// A lost icon whose picture cannot be read is not passed over: the fix reports that it did not
// finish (the ladder runs it again), and does once the picture can be read.
TEST_F(KVDatabaseFixTest, AnIconFixWhosePictureCannotBeReadReportsFailure) {
    execute("INSERT INTO EXERCISE (name, icon, image, id) VALUES ('Walk', '(null)', '" +
            pictureText({300, 300}) + "', 'id')");
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    {
        // While this object lives, reads of EXERCISE.image fail. The step then returns false
        // instead of skipping the row.
        const FailingColumnRead failing(databaseFile(), "EXERCISE", "image");
        ASSERT_TRUE(failing.isActive());
        EXPECT_FALSE(fix.fixByVersion36());
    }
    // The failed run left the icon untouched, so the later run still finds it lost and rebuilds
    // it.
    EXPECT_EQ(value("SELECT icon FROM EXERCISE WHERE name = 'Walk'"), "(null)");
    EXPECT_TRUE(fix.fixByVersion36());
    EXPECT_EQ(pixelSizeOf(value("SELECT icon FROM EXERCISE WHERE name = 'Walk'")), (platform::Size{88, 88}));
}

TEST_F(KVDatabaseFixTest, CustomPicturesAreRecompressed) {
    execute("INSERT INTO EXERCISE (name, icon, image, id) VALUES ('Jo''s Press', 'icon', '" +
            pictureText({100, 50}) +
            "', 'id'), ('Plain', 'icon', 'image', 'id'), ('Bad', 'icon', 'notbase64!', 'id')");
    // A 100x50 custom picture is stored back as a 1280x1280 image, and its icon is rebuilt at
    // 88x88.
    KVDatabaseFix::defaultDatabaseFix().fixForExerciseImage();
    EXPECT_EQ(pixelSizeOf(value("SELECT image FROM EXERCISE WHERE name = 'Jo''s Press'")),
              (platform::Size{1280, 1280}));
    EXPECT_EQ(pixelSizeOf(value("SELECT icon FROM EXERCISE WHERE name = 'Jo''s Press'")),
              (platform::Size{88, 88}));
    // value() joins the columns of a row with '|'. The text that is not Base64 leaves both icon
    // and image as they were.
    EXPECT_EQ(value("SELECT icon, image FROM EXERCISE WHERE name = 'Bad'"), "icon|notbase64!");
}

// The setting is stored as false before the steps run, so a step that wrote its default over it
// would fail the later check.
TEST_F(KVDatabaseFixTest, FixesKeepExistingValuesAndIgnoreOtherNumbers) {
    auto& group = KVDatabaseFix::defaultDatabaseFix().defaults();
    group.setBool("graphRotateSettings", false);
    execute("INSERT INTO WORKOUT (workout_name, last_breaktimer) VALUES ('A', '90')");
    const auto before = rows("SELECT * FROM WORKOUT");
    KVDatabaseFix::defaultDatabaseFix().fixByVersion(31);
    KVDatabaseFix::defaultDatabaseFix().fixByVersion(33);
    // Every WORKOUT column, including the stored break timer of '90', is unchanged after steps 31
    // and 33.
    EXPECT_EQ(rows("SELECT * FROM WORKOUT"), before);
    EXPECT_FALSE(group.boolForKey("graphRotateSettings"));
    // A setting that was never stored gets a value from these steps.
    EXPECT_TRUE(group.objectForKey("workoutLastLogsSettings"));
}

TEST_F(KVDatabaseFixTest, Fix41GivesTheSingleLegSquatItsPicture) {
    // The row is found by its id '1000235' alone; its name and pictures are placeholders that step
    // 41 overwrites.
    execute("INSERT INTO EXERCISE (name, icon, image, id) VALUES ('Squat', 'x', 'x', '1000235')");
    KVDatabaseFix::defaultDatabaseFix().fixByVersion(41);
    EXPECT_EQ(value("SELECT icon, image FROM EXERCISE"), "Single-Leg-Squat-Barbell|Single-Leg-Squat-Barbell");
}

}  // namespace
