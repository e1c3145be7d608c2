#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/components/SquareCropperDelegate.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

namespace platform {

class ImageView;
class Slider;
class View;

// Crops a picture to the crop frame (square by default): the picture fills the frame at first;
// the user moves it with a pan and enlarges it with the zoom slider, and it always covers the
// frame. Outside the frame the picture is dimmed, so the frame shows exactly what is kept.
// Cancel and Done stand in the navigation bar of the navigation controller it is shown in.
class SquareCropperViewController : public ViewController {
public:
    static constexpr double maximumZoomScale = 4;

    explicit SquareCropperViewController(Image image, Size cropSize = Size{320, 320});
    std::string className() const override { return "SquareCropperViewController"; }

    const Image& image() const { return image_; }
    Size cropSize() const { return cropSize_; }
    std::shared_ptr<SquareCropperDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SquareCropperDelegate> delegate) { delegate_ = std::move(delegate); }
    // A blurred, dimmed copy of the picture filling the screen behind it.
    bool blurredBackground() const { return blurredBackground_; }
    void setBlurredBackground(bool blurred) { blurredBackground_ = blurred; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }

    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale);
    // Moves the picture by a translation in points, as far as it still covers the frame.
    void moveImageBy(Point translation);
    // The frame on screen, and the part of the picture inside it (picture points).
    Rect cropFrame() const;
    Rect cropRect() const;
    std::optional<Image> croppedImage() const;

    void done();
    void cancel();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void addPan(View& view);
    void addDimming(View& view);
    void layoutDimming(const Rect& bounds);
    double displayScale() const;
    Rect imageFrame() const;
    Point clampedOffset(Point offset) const;

    Image image_;
    Size cropSize_;
    std::weak_ptr<SquareCropperDelegate> delegate_;
    bool blurredBackground_ = false;
    std::optional<Color> backgroundColor_;
    double zoomScale_ = 1;
    // The picture's centre relative to the frame's centre.
    Point offset_;
    Point panStart_;
    std::shared_ptr<ImageView> backgroundImageView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> frameView_;
    // Above, below, left and right of the frame.
    std::vector<std::shared_ptr<View>> dimmingViews_;
    std::shared_ptr<Slider> zoomSlider_;
};

}  // namespace platform
