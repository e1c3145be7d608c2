#include "platform/components/SquareCropperViewController.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;

namespace {

class CropRecorder : public SquareCropperDelegate {
public:
    void squareCropperDidFinishCropping(SquareCropperViewController&, const Image& croppedImage) override {
        cropped = croppedImage;
    }
    void squareCropperDidCancel(SquareCropperViewController&) override { ++cancelled; }

    std::optional<Image> cropped;
    int cancelled = 0;
};

// Left half red, right half blue.
Image halves(Size size) {
    Bitmap bitmap{int(size.width), int(size.height), {}};
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            bitmap.pixels.push_back(x < bitmap.width / 2 ? Bitmap::premultiplied(255, 0, 0, 255)
                                                         : Bitmap::premultiplied(0, 0, 255, 255));
        }
    }
    return Image(std::move(bitmap));
}

}  // namespace

class SquareCropperViewControllerTest : public ComponentFixture {
protected:
    void present(Image image) {
        recorder = std::make_shared<CropRecorder>();
        cropper = std::make_shared<SquareCropperViewController>(std::move(image));
        cropper->setDelegate(recorder);
        screen->presentViewController(NavigationController::create(cropper), false);
        RunLoop::main().runUntilIdle();
    }
    bool pan(double dx, double dy) {
        Event event = Event::of("pan", cropper->view()->id());
        event.x = dx;
        event.y = dy;
        return driver->apply(event).accepted;
    }

    std::shared_ptr<CropRecorder> recorder;
    std::shared_ptr<SquareCropperViewController> cropper;
};

TEST_F(SquareCropperViewControllerTest, PictureFillsTheFrameAndStaysUnderItWhenMoved) {
    present(halves({400, 200}));
    EXPECT_EQ(cropper->cropRect(), Rect::make(100, 0, 200, 200)) << "the middle square of a wide picture";
    ASSERT_TRUE(driver->tap(cropper->navigationItem()->rightBarButtonItem()->view()->id()));
    ASSERT_TRUE(recorder->cropped);
    EXPECT_EQ(recorder->cropped->size(), (Size{200, 200}));
    EXPECT_EQ(recorder->cropped->pixelAt(50, 100), Color::rgb(1, 0, 0));
    EXPECT_EQ(recorder->cropped->pixelAt(150, 100), Color::rgb(0, 0, 1));

    ASSERT_TRUE(pan(1000, 30));
    EXPECT_EQ(cropper->cropRect(), Rect::make(0, 0, 200, 200)) << "moved right as far as it goes";
    ASSERT_TRUE(pan(-40, 0));
    EXPECT_EQ(cropper->cropRect().minX(), 25) << "40 points on screen over a 320-point frame of 200 pixels";
}

TEST_F(SquareCropperViewControllerTest, ZoomCropsASmallerSquareAndCancelCropsNothing) {
    present(halves({300, 300}));
    cropper->setZoomScale(2);
    EXPECT_EQ(cropper->cropRect(), Rect::make(75, 75, 150, 150));
    cropper->setZoomScale(10);
    EXPECT_EQ(cropper->zoomScale(), SquareCropperViewController::maximumZoomScale);
    ASSERT_TRUE(driver->tap(cropper->navigationItem()->leftBarButtonItem()->view()->id()));
    EXPECT_EQ(recorder->cancelled, 1);
    EXPECT_FALSE(recorder->cropped);
}
