#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

// Picture helpers shared by the screens and the data fixes.
class KVImageUtility {
public:
    // The whole picture stretched into size points at the main screen's scale.
    static platform::Image resizeImage(const platform::Image& image, platform::Size bySize);
    // How EXERCISE stores a picture: base64 text of a JPEG at quality 0.5 of the picture drawn
    // at size points.
    static std::string storedPictureText(const platform::Image& image, platform::Size size);
    // The picture a stored text holds (base64 of JPEG or PNG data); nullopt when it holds none.
    static std::optional<platform::Image> pictureFromStoredText(const std::string& text);
    // The body outline (front, or back for a back muscle's overlay) with the named overlay.
    static std::optional<platform::Image> muscleManImageSetup(const std::string& overlayName);
    // The outline with the primary-muscle overlay of every front (or back) muscle of the list.
    static std::optional<platform::Image> trainedMuscleFrontWithArray(
        const std::vector<std::string>& muscles);
    static std::optional<platform::Image> trainedMuscleBackWithArray(const std::vector<std::string>& muscles);

    static bool isBackMuscle(const std::string& muscle);

    // The longest picture text EXERCISE ever gets from the program: base64 of a JPEG of a picture
    // drawn at 640 points on a screen of scale 3 at most, which never takes more than four bytes a
    // pixel.
    static constexpr std::size_t kLargestStoredPictureText = 4 * ((1920 * 1920 * 4 + 2) / 3);

private:
    static std::optional<platform::Image> trainedMuscles(const std::vector<std::string>& muscles, bool back);
};
