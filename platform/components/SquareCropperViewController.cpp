/*
 * Builds the cropping screen, layering an optional blurred backdrop, the picture, four dimming
 * views, a bordered frame and a zoom slider, then turns pans and slider moves into two values:
 * zoomScale_ and offset_. Both are clamped by clampedOffset, so the picture always covers the crop
 * frame. viewWillLayoutSubviews recomputes every frame from those two values, and done converts
 * the crop frame into picture points through cropRect before telling the delegate.
 */
#include "platform/components/SquareCropperViewController.h"

#include <algorithm>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Slider.h"

namespace platform {

namespace {

constexpr double kMargin = 10;
constexpr double kSliderArea = 60;
constexpr double kBackgroundAlpha = 0.5;
// The background is drawn from a copy this many points wide; stretched back to the screen it
// looks blurred.
constexpr double kBlurredWidth = 24;
constexpr double kDimmingAlpha = 0.55;

Point centerOf(const Rect& rect) {
    return Point{rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2};
}

}  // namespace

SquareCropperViewController::SquareCropperViewController(Image image, Size cropSize)
    : image_(std::move(image)), cropSize_(cropSize) {}

void SquareCropperViewController::loadView() {
    // The root view starts as the crop size plus a margin on each side, with the slider area
    // below; cropFrame later fits the frame to the real bounds.
    auto view = View::create(Rect{{0, 0}, {cropSize_.width + 2 * kMargin, cropSize_.height + kSliderArea}});
    view->setBackgroundColor(backgroundColor_.value_or(Color::white(0)));
    view->setClipsToBounds(true);
    if (blurredBackground_) {
        const Size size = image_.size();
        // The copy keeps the picture's aspect ratio and is at least one point tall, so a 1000×500
        // picture gives a 24×12 copy.
        const Size blurred{kBlurredWidth, std::max(1.0, kBlurredWidth * size.height / size.width)};
        backgroundImageView_ = ImageView::create(image_.resized(blurred, 1));
        backgroundImageView_->setContentMode(ContentMode::ScaleAspectFill);
        backgroundImageView_->setAlpha(kBackgroundAlpha);
        backgroundImageView_->setUserInteractionEnabled(false);
        view->addSubview(backgroundImageView_);
    }
    imageView_ = ImageView::create(image_);
    imageView_->setUserInteractionEnabled(false);
    view->addSubview(imageView_);
    // The dimming is added above the picture and below the frame's border, and the slider is added
    // last, so it stays on top.
    addDimming(*view);
    frameView_ = View::create();
    frameView_->setBackgroundColor(Color::clear());
    frameView_->setBorderColor(Color::white(1));
    frameView_->setBorderWidth(1);
    frameView_->setUserInteractionEnabled(false);
    view->addSubview(frameView_);
    zoomSlider_ = Slider::create();
    zoomSlider_->setMinimumValue(1);
    zoomSlider_->setMaximumValue(maximumZoomScale);
    zoomSlider_->setValue(zoomScale_);
    view->addSubview(zoomSlider_);
    addPan(*view);
    setView(view);
}

void SquareCropperViewController::viewDidLoad() {
    // The closures hold only a weak reference, so they do nothing once the controller is gone.
    auto weak = weak_from_this();
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, [weak] {
        if (auto self = std::static_pointer_cast<SquareCropperViewController>(weak.lock())) {
            self->cancel();
        }
    }));
    navigationItem()->setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weak] {
        if (auto self = std::static_pointer_cast<SquareCropperViewController>(weak.lock())) {
            self->done();
        }
    }));
    zoomSlider_->addAction(ControlEvent::ValueChanged, [weak] {
        if (auto self = std::static_pointer_cast<SquareCropperViewController>(weak.lock())) {
            self->setZoomScale(self->zoomSlider_->value());
        }
    });
}

void SquareCropperViewController::addPan(View& view) {
    view.addGestureRecognizer(
        std::make_shared<PanGestureRecognizer>([weak = weak_from_this()](GestureRecognizer& recognizer) {
            auto self = std::static_pointer_cast<SquareCropperViewController>(weak.lock());
            if (!self) {
                return;
            }
            // The translation is added to the offset saved when the pan began, not to the current
            // offset, so a clamp at an edge during the pan leaves no drift.
            if (recognizer.state() == GestureRecognizerState::Began) {
                self->panStart_ = self->offset_;
            }
            self->offset_ = self->panStart_;
            self->moveImageBy(static_cast<PanGestureRecognizer&>(recognizer).translation());
        }));
}

void SquareCropperViewController::addDimming(View& view) {
    for (int side = 0; side < 4; ++side) {
        auto dimming = View::create();
        dimming->setBackgroundColor(Color::white(0, kDimmingAlpha));
        dimming->setUserInteractionEnabled(false);
        view.addSubview(dimming);
        dimmingViews_.push_back(dimming);
    }
}

void SquareCropperViewController::layoutDimming(const Rect& bounds) {
    const Rect frame = cropFrame();
    // The top and bottom views span the full width, while the left and right ones only span the
    // frame's height, so the four never overlap.
    dimmingViews_[0]->setFrame(Rect{{0, 0}, {bounds.width(), frame.minY()}});
    dimmingViews_[1]->setFrame(Rect{{0, frame.maxY()}, {bounds.width(), bounds.height() - frame.maxY()}});
    dimmingViews_[2]->setFrame(Rect{{0, frame.minY()}, {frame.minX(), frame.height()}});
    dimmingViews_[3]->setFrame(
        Rect{{frame.maxX(), frame.minY()}, {bounds.width() - frame.maxX(), frame.height()}});
}

void SquareCropperViewController::setZoomScale(double scale) {
    zoomScale_ = std::clamp(scale, 1.0, maximumZoomScale);
    // The offset is clamped again because zooming out narrows how far the picture may sit off
    // centre.
    offset_ = clampedOffset(offset_);
    if (isViewLoaded()) {
        zoomSlider_->setValue(zoomScale_);
        view()->setNeedsLayout();
    }
}

void SquareCropperViewController::moveImageBy(Point translation) {
    offset_ = clampedOffset(Point{offset_.x + translation.x, offset_.y + translation.y});
    if (isViewLoaded()) {
        view()->setNeedsLayout();
    }
}

Rect SquareCropperViewController::cropFrame() const {
    // Before the view exists, the bounds are taken as the crop size alone.
    const auto root = imageView_ ? imageView_->superview() : nullptr;
    const Rect bounds = root ? root->bounds() : Rect{{0, 0}, cropSize_};
    // fit never exceeds 1, so the frame only shrinks. For 340×380 bounds and a 320 crop, fit is
    // min(1, 1, 300/320), which gives a 300×300 frame at x 20, y 10.
    const double fit = std::min({1.0, (bounds.width() - 2 * kMargin) / cropSize_.width,
                                 (bounds.height() - kSliderArea - 2 * kMargin) / cropSize_.height});
    const Size size{cropSize_.width * fit, cropSize_.height * fit};
    return Rect{{(bounds.width() - size.width) / 2, (bounds.height() - kSliderArea - size.height) / 2}, size};
}

double SquareCropperViewController::displayScale() const {
    const Rect frame = cropFrame();
    const Size size = image_.size();
    // The larger ratio makes the picture fill the frame at zoom 1. A 600×400 picture in a 300
    // frame gets 0.75, so it is drawn 450×300.
    return std::max(frame.width() / size.width, frame.height() / size.height) * zoomScale_;
}

Point SquareCropperViewController::clampedOffset(Point offset) const {
    const Rect frame = cropFrame();
    const double scale = displayScale();
    // The limit is half the overhang on each axis. In that 450×300 example, x may move 75 points
    // either way and y not at all.
    const double maxX = std::max(0.0, (image_.size().width * scale - frame.width()) / 2);
    const double maxY = std::max(0.0, (image_.size().height * scale - frame.height()) / 2);
    return Point{std::clamp(offset.x, -maxX, maxX), std::clamp(offset.y, -maxY, maxY)};
}

Rect SquareCropperViewController::imageFrame() const {
    const double scale = displayScale();
    const Size size{image_.size().width * scale, image_.size().height * scale};
    const Point center = centerOf(cropFrame());
    return Rect{{center.x + offset_.x - size.width / 2, center.y + offset_.y - size.height / 2}, size};
}

Rect SquareCropperViewController::cropRect() const {
    const Rect frame = cropFrame();
    const Rect picture = imageFrame();
    const double scale = displayScale();
    // The frame's distance from the picture's corner, divided by the scale, gives picture points.
    // Centred in that example, this is (75/0.75, 0) = (100, 0), with a size of 400×400.
    return Rect{{(frame.minX() - picture.minX()) / scale, (frame.minY() - picture.minY()) / scale},
                {frame.width() / scale, frame.height() / scale}};
}

std::optional<Image> SquareCropperViewController::croppedImage() const {
    return image_.cropped(cropRect());
}

void SquareCropperViewController::done() {
    auto observer = delegate();
    // Without a delegate, Done does nothing and the cropper stays open.
    if (!observer) {
        return;
    }
    // A crop that yields no image is reported as a cancel.
    if (auto cropped = croppedImage()) {
        observer->squareCropperDidFinishCropping(*this, *cropped);
    } else {
        observer->squareCropperDidCancel(*this);
    }
}

void SquareCropperViewController::cancel() {
    if (auto observer = delegate()) {
        observer->squareCropperDidCancel(*this);
    }
}

void SquareCropperViewController::viewWillLayoutSubviews() {
    // Each layout recomputes every frame from zoomScale_ and offset_. The backdrop fills the
    // bounds, and the slider sits inside the area below the frame.
    const Rect bounds = view()->bounds();
    if (backgroundImageView_) {
        backgroundImageView_->setFrame(bounds);
    }
    imageView_->setFrame(imageFrame());
    layoutDimming(bounds);
    frameView_->setFrame(cropFrame());
    zoomSlider_->setFrame(
        Rect{{2 * kMargin, bounds.height() - kSliderArea + kMargin}, {bounds.width() - 4 * kMargin, 30}});
}

}  // namespace platform
