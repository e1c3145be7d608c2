/*
 * Tests the image picker with files fed in as if a user had chosen them on a page. pickedFile
 * hands a file to the picker that is currently shown and returns false when no picker is shown.
 * The recorder dismisses the picker on each pick or cancel, so after either callback no controller
 * is left presented.
 */
#include "platform/components/ImagePickerController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/components/ComponentFixture.h"

using namespace platform;

namespace {

class PickRecorder : public ImagePickerControllerDelegate {
public:
    void imagePickerControllerDidFinishPickingImage(ImagePickerController& picker,
                                                    std::optional<Image> image) override {
        ++picks;
        picked = std::move(image);
        picker.dismissViewController(false);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewController(false);
    }
    int picks = 0;
    int cancels = 0;
    std::optional<Image> picked;
};

}  // namespace

class ImagePickerControllerTest : public ComponentFixture {
protected:
    void present() {
        recorder = std::make_shared<PickRecorder>();
        picker = std::make_shared<ImagePickerController>();
        picker->setDelegate(recorder);
        screen->presentViewController(picker, false);
        RunLoop::main().runUntilIdle();
    }
    // Writes the bytes under the test's data directory and returns the file's path.
    std::filesystem::path writeFile(const std::string& name, const Data& bytes) const {
        const auto file = dataDirectory() / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }

    std::shared_ptr<PickRecorder> recorder;
    std::shared_ptr<ImagePickerController> picker;
};

TEST_F(ImagePickerControllerTest, FileChosenOnThePageReachesTheShownPicker) {
    // A green 30 by 20 PNG, so the delivered picture can be checked by its size.
    const auto file = writeFile("photo.png", Image::filled(Color::rgb(0, 1, 0), {30, 20}).pngData());
    EXPECT_FALSE(ImagePickerController::pickedFile(file)) << "no picker is shown";
    present();
    ASSERT_EQ(driver->findType("ImagePicker").size(), 1u);
    EXPECT_EQ(driver->findType("ImagePicker")[0]["sourceType"], "photoLibrary");
    ASSERT_TRUE(ImagePickerController::pickedFile(file));
    ASSERT_TRUE(recorder->picked);
    EXPECT_EQ(recorder->picked->size(), (Size{30, 20}));
    EXPECT_TRUE(window->presentedControllers().empty());
}

TEST_F(ImagePickerControllerTest, UnreadableFileDeliversNoPictureAndCancelIsReported) {
    present();
    // Two bytes that are not an image still count as one pick, delivered with no picture.
    ASSERT_TRUE(ImagePickerController::pickedFile(writeFile("notes.png", Data{'n', 'o'})));
    EXPECT_EQ(recorder->picks, 1);
    EXPECT_FALSE(recorder->picked);
    // The earlier pick dismissed the picker, so a new one is presented before testing Cancel.
    present();
    ASSERT_TRUE(driver->tapText("Cancel"));
    EXPECT_EQ(recorder->cancels, 1);
}
