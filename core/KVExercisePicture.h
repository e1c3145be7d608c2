#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform {
class ImageView;
}

// The pictures of one exercise as the detail, the info card and the editor show them: the
// single picture of a user-made exercise or the animation frames of a built-in one, and the
// body figures with its primary and secondary muscle.
class KVExercisePicture {
public:
    static constexpr const char* kCustomExerciseID = "id";
    static constexpr const char* kNoPicture = "image";
    static constexpr const char* kNoPrimaryMuscle = "PMMMMM";
    static constexpr const char* kNoSecondaryMuscle = "SMMMMM";
    static constexpr int kMaximumFrames = 10;

    // A user-made exercise's picture: the resource "image" for none, else the base64 picture.
    static std::optional<platform::Image> customPicture(const std::string& image);
    // The resources "<base>-1" to "<base>-10" that exist, in order.
    static std::vector<platform::Image> frames(const std::string& baseName);
    // Shows the picture of an exercise (its image and id columns): a user-made one still, a
    // built-in one as an endless animation of one second per frame.
    static void showInImageView(platform::ImageView& imageView, const std::string& image,
                                const std::string& exerciseID);
    // The front figure with the primary muscle, and the back figure with the secondary muscle;
    // the bare outlines for none.
    static std::optional<platform::Image> frontFigure(const std::string& primaryMuscle);
    static std::optional<platform::Image> backFigure(const std::string& secondaryMuscle);
};
