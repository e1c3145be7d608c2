/*
 * Implements the image view. It sizes itself to its picture, records the picture, content mode,
 * template tint and live animation frames in the snapshot, and draws the picture into its bounds
 * by content mode. startAnimating and stopAnimating share a run counter with a delayed main-loop
 * task, so only the latest run's task can clear the animating flag.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// BottomRight breaks out of the switch so that every path ends in a return.
const char* contentModeName(ContentMode mode) {
    switch (mode) {
        case ContentMode::ScaleToFill:
            return "scaleToFill";
        case ContentMode::ScaleAspectFit:
            return "aspectFit";
        case ContentMode::ScaleAspectFill:
            return "aspectFill";
        case ContentMode::Redraw:
            return "redraw";
        case ContentMode::Center:
            return "center";
        case ContentMode::Top:
            return "top";
        case ContentMode::Bottom:
            return "bottom";
        case ContentMode::Left:
            return "left";
        case ContentMode::Right:
            return "right";
        case ContentMode::TopLeft:
            return "topLeft";
        case ContentMode::TopRight:
            return "topRight";
        case ContentMode::BottomLeft:
            return "bottomLeft";
        case ContentMode::BottomRight:
            break;
    }
    return "bottomRight";
}

}  // namespace

// The initial frame is the picture's size at the origin, or zero without a picture, and user
// interaction starts disabled.
ImageView::ImageView(std::optional<Image> image) : View(Rect{{0, 0}, image ? image->size() : Size{}}) {
    image_ = std::move(image);
    setUserInteractionEnabled(false);
}

std::shared_ptr<ImageView> ImageView::create(std::optional<Image> image) {
    return std::make_shared<ImageView>(std::move(image));
}

// Only the superview is asked to lay out again, since a new picture changes the size this view
// fits to.
void ImageView::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) {
        return;
    }
    animating_ = true;
    int run = ++animationRun_;
    // A repeat count of 0 schedules nothing, and the view animates until stopAnimating. Otherwise
    // it stops after duration times count, e.g. 0.5 s × 3 = 1.5 s.
    if (animationRepeatCount_ > 0) {
        double total = animationDuration_ * animationRepeatCount_;
        // The task holds only a weak reference, so a pending end neither keeps the view alive nor
        // touches it once freed.
        RunLoop::main().postDelayed(total, [weak = std::weak_ptr<View>(shared_from_this()), run] {
            auto self = std::static_pointer_cast<ImageView>(weak.lock());
            if (self && self->animationRun_ == run) {
                self->animating_ = false;
            }
        });
    }
}

void ImageView::stopAnimating() {
    animating_ = false;
    // Bumping the run makes any pending end from an earlier start do nothing.
    ++animationRun_;
}

Size ImageView::sizeThatFits(Size) const {
    return image_ ? image_->size() : Size{};
}

void ImageView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    if (image_) {
        node["image"] = SnapshotFormat::image(*image_);
    }
    node["contentMode"] = contentModeName(contentMode());
    if (renderingMode_ == ImageRenderingMode::AlwaysTemplate) {
        node["templateTint"] = SnapshotFormat::color(tintColor());
    }
    if (animating_) {
        nlohmann::json frames = nlohmann::json::array();
        for (const Image& frame : animationImages_) {
            frames.push_back(SnapshotFormat::image(frame));
        }
        node["animation"] = {{"frames", std::move(frames)},
                             {"duration", animationDuration_},
                             {"repeatCount", animationRepeatCount_}};
    }
}

void ImageView::renderContent(Canvas& canvas) {
    if (!image_) {
        return;
    }
    Image picture =
        renderingMode_ == ImageRenderingMode::AlwaysTemplate ? image_->tinted(tintColor()) : *image_;
    Size size = picture.size();
    Rect area = bounds();
    Rect target = area;
    // A zero picture dimension gives a ratio of 1 instead of dividing by zero.
    double widthRatio = size.width > 0 ? area.width() / size.width : 1;
    double heightRatio = size.height > 0 ? area.height() / size.height : 1;
    switch (contentMode()) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            break;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // Fit takes the smaller ratio and fill the larger. For 200×100 bounds and a 50×50
            // picture the ratios are 4 and 2, so fit draws 100×100 at x 50, y 0, and fill draws
            // 200×200 at x 0, y -50.
            double ratio = contentMode() == ContentMode::ScaleAspectFit ? std::min(widthRatio, heightRatio)
                                                                        : std::max(widthRatio, heightRatio);
            Size scaled{size.width * ratio, size.height * ratio};
            target =
                Rect::make(area.minX() + (area.width() - scaled.width) / 2,
                           area.minY() + (area.height() - scaled.height) / 2, scaled.width, scaled.height);
            break;
        }
        // Every other mode draws the picture at its own size, centred in the bounds.
        default:
            target = Rect::make(area.minX() + (area.width() - size.width) / 2,
                                area.minY() + (area.height() - size.height) / 2, size.width, size.height);
            break;
    }
    canvas.drawImage(picture, target);
}

}  // namespace platform
