/*
 * Declares an image view holding an optional picture, a rendering mode and animation frames. The
 * frame list, duration and repeat count are plain settings that startAnimating reads, while a flag
 * and a run counter track the live animation.
 */
#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

// Only AlwaysTemplate changes drawing and snapshots, by tinting the picture with the tint colour;
// the other two modes show it as given.
enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// Shows a picture, as it is or as a template tinted with the tint colour, or cycles through
// animation frames.
class ImageView : public View {
public:
    explicit ImageView(std::optional<Image> image = std::nullopt);
    static std::shared_ptr<ImageView> create(std::optional<Image> image = std::nullopt);
    std::string typeName() const override { return "ImageView"; }

    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);
    ImageRenderingMode renderingMode() const { return renderingMode_; }
    void setRenderingMode(ImageRenderingMode mode) { renderingMode_ = mode; }

    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<Image> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;
    void snapshot(nlohmann::json& node) override;
    void renderContent(Canvas& canvas) override;

private:
    std::optional<Image> image_;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    std::vector<Image> animationImages_;
    // Seconds for one pass through the frames; the timed end waits this times the repeat count.
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    // Raised by each start and stop, so a timed end from an earlier run cannot clear a later one.
    int animationRun_ = 0;
};

}  // namespace platform
