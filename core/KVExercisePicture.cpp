/*
 * Picks what an image view shows for an exercise, using the id "id" to tell user-made exercises
 * apart. A user-made exercise is shown still, from its stored picture text or the "image"
 * resource, while any other plays its numbered frame resources. The muscle figures use the bare
 * outlines for the placeholder names and otherwise the muscle's picture with " PM" or " SM" added.
 */
#include "core/KVExercisePicture.h"

#include "core/KVImageUtility.h"
#include "platform/ui/ImageView.h"

std::optional<platform::Image> KVExercisePicture::customPicture(const std::string& image) {
    // "image" names the placeholder resource and is not decoded as picture text.
    if (image == kNoPicture) {
        return platform::Image::named(kNoPicture);
    }
    return KVImageUtility::pictureFromStoredText(image);
}

std::vector<platform::Image> KVExercisePicture::frames(const std::string& baseName) {
    std::vector<platform::Image> found;
    // Missing frames are skipped rather than ending the search: with -1, -2 and -4 present, three
    // images come back.
    for (int frame = 1; frame <= kMaximumFrames; ++frame) {
        if (auto image = platform::Image::named(baseName + "-" + std::to_string(frame))) {
            found.push_back(*image);
        }
    }
    return found;
}

void KVExercisePicture::showInImageView(platform::ImageView& imageView, const std::string& image,
                                        const std::string& exerciseID) {
    // Stopped first so that an earlier animation does not keep playing in this view.
    imageView.stopAnimating();
    if (exerciseID == kCustomExerciseID) {
        imageView.setAnimationImages({});
        imageView.setImage(customPicture(image));
        return;
    }
    auto animation = frames(image);
    imageView.setImage(std::nullopt);
    // The duration equals the frame count in seconds, giving one second per frame; with no frames
    // found, the duration is 0 and the animation is empty.
    imageView.setAnimationDuration(double(animation.size()));
    imageView.setAnimationImages(std::move(animation));
    // A repeat count of 0 loops without end.
    imageView.setAnimationRepeatCount(0);
    imageView.startAnimating();
}

std::optional<platform::Image> KVExercisePicture::frontFigure(const std::string& primaryMuscle) {
    return primaryMuscle == kNoPrimaryMuscle ? platform::Image::named("muscleman-front-cut")
                                             : KVImageUtility::muscleManImageSetup(primaryMuscle + " PM");
}

std::optional<platform::Image> KVExercisePicture::backFigure(const std::string& secondaryMuscle) {
    return secondaryMuscle == kNoSecondaryMuscle
               ? platform::Image::named("muscleman-back-cut")
               : KVImageUtility::muscleManImageSetup(secondaryMuscle + " SM");
}
