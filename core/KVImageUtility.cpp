/*
 * Resizes pictures at the device's scale and turns them into, and back from, the base64 JPEG text
 * that EXERCISE stores. It also composes muscle-man pictures by drawing named overlay images over
 * a front or back body outline. kBackMuscles alone decides which outline a muscle belongs to;
 * overlay image names are a muscle name followed by " PM" or " SM".
 */
#include "core/KVImageUtility.h"

#include <algorithm>
#include <array>

#include "core/Overlay.h"
#include "platform/foundation/Base64.h"
#include "platform/graphics/Device.h"

namespace {

// Muscles drawn on the back outline; every other muscle goes on the front.
constexpr std::array<const char*, 7> kBackMuscles = {"Biceps Femoris", "Gastrocnemius",    "Gluteus Maximus",
                                                     "Infraspinatus",  "Latissimus Dorsi", "Trapezius",
                                                     "Triceps Brachii"};
constexpr double kStoredPictureJPEGQuality = 0.5;
constexpr const char* kFrontOutline = "muscleman-front-cut";
constexpr const char* kBackOutline = "muscleman-back-cut";

// Matches only overlay names that carry a suffix: "Trapezius SM" is a back overlay, while
// "Trapezius" alone, or a front muscle with a suffix, is not.
bool isBackOverlay(const std::string& overlayName) {
    return std::any_of(kBackMuscles.begin(), kBackMuscles.end(), [&](const char* muscle) {
        return overlayName == std::string(muscle) + " PM" || overlayName == std::string(muscle) + " SM";
    });
}

// The overlay drawn at its own size with its bottom-right corner on the picture's.
platform::Image drawnBottomRight(const platform::Image& picture, const platform::Image& overlay) {
    // A clear canvas of the picture's size gets the picture first, then the overlay, offset so
    // that their right and bottom edges meet. For example, a 200×400 picture and a 50×100 overlay
    // put the overlay's origin at (150, 300).
    const double scale = platform::Device::current().scale;
    const platform::Size size = picture.size();
    const platform::Rect overlayRect{{size.width - overlay.size().width, size.height - overlay.size().height},
                                     overlay.size()};
    return platform::Image::filled(platform::Color::clear(), size, scale)
        .overlay(picture, platform::Rect{{0, 0}, size})
        .overlay(overlay, overlayRect);
}

}  // namespace

platform::Image KVImageUtility::resizeImage(const platform::Image& image, platform::Size bySize) {
    return image.resized(bySize, platform::Device::current().scale);
}

std::string KVImageUtility::storedPictureText(const platform::Image& image, platform::Size size) {
    return platform::Base64::encode(resizeImage(image, size).jpegData(kStoredPictureJPEGQuality));
}

std::optional<platform::Image> KVImageUtility::pictureFromStoredText(const std::string& text) {
    const auto data = platform::Base64::decode(text);
    // Stored pictures were drawn at the screen's scale, so they keep their size in points.
    return data ? platform::Image::decode(*data, platform::Device::current().scale) : std::nullopt;
}

bool KVImageUtility::isBackMuscle(const std::string& muscle) {
    // An exact match, so an overlay name carrying a suffix does not count as a back muscle here.
    return std::find(kBackMuscles.begin(), kBackMuscles.end(), muscle) != kBackMuscles.end();
}

std::optional<platform::Image> KVImageUtility::muscleManImageSetup(const std::string& overlayName) {
    const auto outline = platform::Image::named(isBackOverlay(overlayName) ? kBackOutline : kFrontOutline);
    const auto overlay = platform::Image::named(overlayName);
    // A missing outline gives nullopt; a missing overlay gives the bare outline.
    if (!outline || !overlay) {
        return outline;
    }
    return Overlay::overlayWith(*outline, *overlay);
}

std::optional<platform::Image> KVImageUtility::trainedMuscleFrontWithArray(
    const std::vector<std::string>& muscles) {
    return trainedMuscles(muscles, false);
}

std::optional<platform::Image> KVImageUtility::trainedMuscleBackWithArray(
    const std::vector<std::string>& muscles) {
    return trainedMuscles(muscles, true);
}

std::optional<platform::Image> KVImageUtility::trainedMuscles(const std::vector<std::string>& muscles,
                                                              bool back) {
    auto picture = platform::Image::named(back ? kBackOutline : kFrontOutline);
    if (!picture) {
        return std::nullopt;
    }
    for (const auto& muscle : muscles) {
        // Muscles of the other side are skipped, so the same list can be passed to both the front
        // call and the back call.
        if (isBackMuscle(muscle) != back) {
            continue;
        }
        // Only primary-muscle overlays are drawn. A muscle without such an image is skipped, and
        // each overlay is drawn onto the previous result.
        if (const auto overlay = platform::Image::named(muscle + " PM")) {
            picture = drawnBottomRight(*picture, *overlay);
        }
    }
    return picture;
}
