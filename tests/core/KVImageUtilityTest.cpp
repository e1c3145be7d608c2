/*
 * Checks KVImageUtility's body pictures and Overlay's merging by reading single pixels. SetUp
 * writes one-colour outlines and muscle overlays into a fresh resources directory. Each test asks
 * for a picture and reads its centre, and the colour found there tells which image ended on top.
 * The last test builds the hardest picture to store and inserts it, with a long description,
 * through SQLiteRowWriteAuthorizer.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "core/KVImageUtility.h"
#include "core/Overlay.h"
#include "platform/foundation/FileLocations.h"
#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "support/CoreTestSupport.h"

namespace {

using platform::Color;
using platform::Image;

// Outlines and overlays of the test's own, each a plain colour so that a pixel tells which
// picture was drawn last.
class KVImageUtilityTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        const auto resources = dataDirectory() / "resources";
        // The resources directory is set before any image is written, so lookups by name resolve
        // to these files.
        platform::FileLocations::setResourcesDirectory(resources);
        writeImage(resources, "muscleman-front-cut", Color::white(1), {100, 200});
        writeImage(resources, "muscleman-back-cut", Color::white(0.5), {100, 200});
        writeImage(resources, "Biceps Brachii PM", Color::rgb(1, 0, 0), {100, 200});
        writeImage(resources, "Trapezius PM", Color::rgb(0, 0, 1), {100, 200});
        writeImage(resources, "Trapezius SM", Color::rgb(0, 1, 0), {100, 200});
    }
    static void writeImage(const std::filesystem::path& resources, const std::string& name, Color color,
                           platform::Size size) {
        // A size of 100 by 200 points at scale 2 gives 200 by 400 pixels. That doubled resolution
        // is why the file name carries the @2x suffix.
        const auto png = Image::filled(color, size, 2).pngData();
        writeFile(resources / "images" / (name + "@2x.png"), std::string(png.begin(), png.end()));
    }
    static Color centre(const std::optional<Image>& image) {
        // An absent image reads as clear. No expected colour in these tests is clear, so a failed
        // lookup can never pass as a match.
        return image ? image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 2) : Color::clear();
    }
};

TEST_F(KVImageUtilityTest, TrainedMusclesAreDrawnOnTheirSideOfTheBody) {
    const std::vector<std::string> muscles = {"Trapezius", "Biceps Brachii"};
    // On the front, the biceps' red covers the white outline. On the back, the trapezius shows the
    // blue of its PM image, not the green of its SM image.
    EXPECT_EQ(centre(KVImageUtility::trainedMuscleFrontWithArray(muscles)), Color::rgb(1, 0, 0));
    EXPECT_EQ(centre(KVImageUtility::trainedMuscleBackWithArray(muscles)), Color::rgb(0, 0, 1));
    // No Deltoid image was written, so only the front outline's white is left at the centre.
    EXPECT_EQ(centre(KVImageUtility::trainedMuscleFrontWithArray({"Deltoid"})), Color::white(1));
}

TEST_F(KVImageUtilityTest, MuscleOverlayChoosesTheOutlineByMuscle) {
    EXPECT_EQ(centre(KVImageUtility::muscleManImageSetup("Trapezius SM")), Color::rgb(0, 1, 0));
    // With no Deltoid PM overlay on disk, the picture falls back to the plain front outline.
    EXPECT_EQ(centre(KVImageUtility::muscleManImageSetup("Deltoid PM")), Color::white(1));
}

TEST_F(KVImageUtilityTest, OverlayLargerThanTheReceiverIsScaledIntoIt) {
    const auto receiver = Image::filled(Color::rgb(1, 0, 0), {10, 10}, 2);
    const auto overlay = Image::filled(Color::rgb(0, 0, 1), {20, 20}, 2);
    const auto result = Overlay::overlayWith(receiver, overlay);
    // The result takes the larger of the two sizes: 20 by 20 points, which is 40 by 40 pixels at
    // scale 2.
    EXPECT_EQ(result.size(), (platform::Size{20, 20}));
    // Pixel (5,5) lies inside the receiver's 20 by 20 pixels, where the blue overlay was drawn
    // over the red.
    EXPECT_EQ(result.pixelAt(5, 5), Color::rgb(0, 0, 1));
    // Pixel (35,35) lies outside the 20 by 20 pixels that the overlay was scaled into, so nothing
    // was drawn there and it stays transparent.
    EXPECT_EQ(result.pixelAt(35, 35).alpha, 0);
}

// Noise of black and white in each channel is the picture JPEG compresses worst: the largest value
// the program stores, which the watch's connection must still take with the rest of its row.
TEST_F(KVImageUtilityTest, TheLargestStoredPictureFitsTheWatchConnectionsLimits) {
    // A fixed seed makes the noise, and so the stored text's length, the same on every run.
    std::mt19937 random(7);
    platform::Bitmap noise{1280, 1280, {}};
    for (int pixel = 0; pixel < noise.width * noise.height; ++pixel) {
        // The generator's low bit times 255 gives each channel 0 or 255, with nothing in between.
        const auto channel = [&random] { return static_cast<std::uint8_t>(random() % 2 * 255); };
        noise.pixels.push_back(platform::Bitmap::premultiplied(channel(), channel(), channel(), 255));
    }
    const Image picture(noise, 2);
    const std::string image = KVImageUtility::storedPictureText(picture, {640, 640});
    const std::string icon = KVImageUtility::storedPictureText(picture, {44, 44});
    // A text over a million bytes proves the row really carries the largest picture, so the insert
    // below is the hard case.
    ASSERT_GT(image.size(), 1000000u);

    sqlite3* handle = nullptr;
    sqlite3_open(":memory:", &handle);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> connection(handle, &sqlite3_close);
    sqlite3_exec(handle, "CREATE TABLE EXERCISE (name TEXT, description TEXT, icon TEXT, image TEXT)",
                 nullptr, nullptr, nullptr);
    platform::SQLiteRowWriteAuthorizer authorizer(handle, {"EXERCISE"});
    const std::string description(10000, 'd');
    // The whole row goes in as one literal statement, so the statement's text is at least as long
    // as the picture.
    EXPECT_TRUE(authorizer.run("INSERT INTO EXERCISE VALUES ('Noise', '" + description + "', '" + icon +
                               "', '" + image + "')"));
}

}  // namespace
