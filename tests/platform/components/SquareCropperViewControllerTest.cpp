/*
 * Checks that a square cropper starts on the middle square of a picture and keeps the picture
 * under its frame when panned. It also checks that zoom crops a smaller square and Done hands the
 * delegate exactly what the frame shows. The fixture presents the cropper in a navigation
 * controller and pans by sending pan events.
 */
#include "platform/components/SquareCropperViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;

namespace {

// Records the cropped image on Done and counts cancellations.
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
    // Pixels are pushed row by row, so their order matches the bitmap's row-major layout.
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
    void present(Image image, bool blurredBackground = false) {
        recorder = std::make_shared<CropRecorder>();
        cropper = std::make_shared<SquareCropperViewController>(std::move(image));
        cropper->setDelegate(recorder);
        cropper->setBlurredBackground(blurredBackground);
        screen->presentViewController(NavigationController::create(cropper), false);
        RunLoop::main().runUntilIdle();
    }
    // dx and dy are the pan's translation in screen points.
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
    // A 400×200 picture gives a square of side 200 starting at (400 − 200) / 2 = 100.
    EXPECT_EQ(cropper->cropRect(), Rect::make(100, 0, 200, 200)) << "the middle square of a wide picture";
    ASSERT_TRUE(driver->tap(cropper->navigationItem()->rightBarButtonItem()->view()->id()));
    ASSERT_TRUE(recorder->cropped);
    EXPECT_EQ(recorder->cropped->size(), (Size{200, 200}));
    // Crop x 50 is picture x 150, left of 200 and so red; crop x 150 is picture x 250 and so blue.
    EXPECT_EQ(recorder->cropped->pixelAt(50, 100), Color::rgb(1, 0, 0));
    EXPECT_EQ(recorder->cropped->pixelAt(150, 100), Color::rgb(0, 0, 1));

    // Panning right moves the picture right, so the crop reaches the left edge and clamps at 0.
    // The height is already full, so dy changes nothing.
    ASSERT_TRUE(pan(1000, 30));
    EXPECT_EQ(cropper->cropRect(), Rect::make(0, 0, 200, 200)) << "moved right as far as it goes";
    ASSERT_TRUE(pan(-40, 0));
    // Panning left by 40 points moves the crop by 40 × 200 / 320 = 25 pixels.
    EXPECT_EQ(cropper->cropRect().minX(), 25) << "40 points on screen over a 320-point frame of 200 pixels";
}

TEST_F(SquareCropperViewControllerTest, ZoomCropsASmallerSquareAndCancelCropsNothing) {
    present(halves({300, 300}));
    cropper->setZoomScale(2);
    // Zoom 2 halves the 300 side to 150, centred at (300 − 150) / 2 = 75.
    EXPECT_EQ(cropper->cropRect(), Rect::make(75, 75, 150, 150));
    cropper->setZoomScale(10);
    // The zoom is clamped to the maximum.
    EXPECT_EQ(cropper->zoomScale(), SquareCropperViewController::maximumZoomScale);
    ASSERT_TRUE(driver->tap(cropper->navigationItem()->leftBarButtonItem()->view()->id()));
    EXPECT_EQ(recorder->cancelled, 1);
    EXPECT_FALSE(recorder->cropped);
}

// What the frame shows is what Done keeps: the rest of the picture lies under the dimming, and
// the blurred copy behind it keeps the picture's proportions.
TEST_F(SquareCropperViewControllerTest, OnlyTheFrameIsUndimmedAndTheBackgroundKeepsItsProportions) {
    present(halves({400, 200}), true);
    cropper->setZoomScale(2);
    ASSERT_TRUE(pan(-1000, 0));
    cropper->view()->layoutIfNeeded();
    const Rect bounds = cropper->view()->bounds();
    const Rect frame = cropper->cropFrame();
    double dimmedArea = 0;
    for (const auto& view : cropper->view()->subviews()) {
        const auto& color = view->backgroundColor();
        // Counts as dimming only subviews with a visible background that has no red.
        if (!color || color->alpha == 0 || color->red != 0) {
            continue;
        }
        const Rect dimmed = view->frame();
        // Two rectangles overlap only when their ranges intersect on both axes.
        const bool overlaps = std::max(dimmed.minX(), frame.minX()) < std::min(dimmed.maxX(), frame.maxX()) &&
                              std::max(dimmed.minY(), frame.minY()) < std::min(dimmed.maxY(), frame.maxY());
        EXPECT_FALSE(overlaps) << "dimming over the frame";
        dimmedArea += dimmed.width() * dimmed.height();
    }
    // The dimming and the frame together tile the bounds exactly, with no gap and no overlap.
    EXPECT_DOUBLE_EQ(dimmedArea + frame.width() * frame.height(), bounds.width() * bounds.height());

    auto background = std::dynamic_pointer_cast<ImageView>(cropper->view()->subviews().front());
    ASSERT_TRUE(background && background->image());
    EXPECT_EQ(background->contentMode(), ContentMode::ScaleAspectFill);
    // The blurred copy keeps the 400:200 ratio of 2.
    EXPECT_DOUBLE_EQ(background->image()->size().width / background->image()->size().height, 2);
    EXPECT_EQ(background->frame(), bounds);

    ASSERT_TRUE(driver->tap(cropper->navigationItem()->rightBarButtonItem()->view()->id()));
    ASSERT_TRUE(recorder->cropped);
    // Zoom 2 on the 200 side gives 100.
    EXPECT_EQ(recorder->cropped->size(), (Size{100, 100})) << "half the side at twice the zoom";
    // Panned fully left, the crop starts at x 300, entirely in the blue half.
    EXPECT_EQ(recorder->cropped->pixelAt(0, 50), Color::rgb(0, 0, 1)) << "moved to the right edge: blue only";
    EXPECT_EQ(recorder->cropped->pixelAt(99, 50), Color::rgb(0, 0, 1));
}
