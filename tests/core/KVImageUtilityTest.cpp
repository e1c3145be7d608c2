#include <gtest/gtest.h>

#include "core/KVImageUtility.h"
#include "core/Overlay.h"
#include "platform/foundation/FileLocations.h"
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
        platform::FileLocations::setResourcesDirectory(resources);
        writeImage(resources, "muscleman-front-cut", Color::white(1), {100, 200});
        writeImage(resources, "muscleman-back-cut", Color::white(0.5), {100, 200});
        writeImage(resources, "Biceps Brachii PM", Color::rgb(1, 0, 0), {100, 200});
        writeImage(resources, "Trapezius PM", Color::rgb(0, 0, 1), {100, 200});
        writeImage(resources, "Trapezius SM", Color::rgb(0, 1, 0), {100, 200});
    }
    static void writeImage(const std::filesystem::path& resources, const std::string& name, Color color,
                           platform::Size size) {
        const auto png = Image::filled(color, size, 2).pngData();
        writeFile(resources / "images" / (name + "@2x.png"), std::string(png.begin(), png.end()));
    }
    static Color centre(const std::optional<Image>& image) {
        return image ? image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 2) : Color::clear();
    }
};

TEST_F(KVImageUtilityTest, TrainedMusclesAreDrawnOnTheirSideOfTheBody) {
    const std::vector<std::string> muscles = {"Trapezius", "Biceps Brachii"};
    EXPECT_EQ(centre(KVImageUtility::trainedMuscleFrontWithArray(muscles)), Color::rgb(1, 0, 0));
    EXPECT_EQ(centre(KVImageUtility::trainedMuscleBackWithArray(muscles)), Color::rgb(0, 0, 1));
    EXPECT_EQ(centre(KVImageUtility::trainedMuscleFrontWithArray({"Deltoid"})), Color::white(1));
}

TEST_F(KVImageUtilityTest, MuscleOverlayChoosesTheOutlineByMuscle) {
    EXPECT_EQ(centre(KVImageUtility::muscleManImageSetup("Trapezius SM")), Color::rgb(0, 1, 0));
    EXPECT_EQ(centre(KVImageUtility::muscleManImageSetup("Deltoid PM")), Color::white(1));
}

TEST_F(KVImageUtilityTest, OverlayLargerThanTheReceiverIsScaledIntoIt) {
    const auto receiver = Image::filled(Color::rgb(1, 0, 0), {10, 10}, 2);
    const auto overlay = Image::filled(Color::rgb(0, 0, 1), {20, 20}, 2);
    const auto result = Overlay::overlayWith(receiver, overlay);
    EXPECT_EQ(result.size(), (platform::Size{20, 20}));
    EXPECT_EQ(result.pixelAt(5, 5), Color::rgb(0, 0, 1));
    EXPECT_EQ(result.pixelAt(35, 35).alpha, 0);
}

}  // namespace
