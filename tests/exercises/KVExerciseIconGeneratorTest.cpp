/*
 * Checks KVExerciseIconGenerator. imageFromBase64String gives an image only for unbroken base64 of
 * picture data, and a picture stored through KVImageUtility reads back at the size in points it
 * was stored at. startGenerator runs its completion on another thread after both success and
 * failure, and sets exerciseIconImage only on success.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/KVImageUtility.h"
#include "exercises/KVExerciseIconGenerator.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Device.h"
#include "support/TestEnvironment.h"

namespace {

class KVExerciseIconGeneratorTest : public FreshInstallation {};

std::string pngText() {
    // A 2 by 2 picture's PNG data as base64, the one case expected to decode.
    return platform::Base64::encode(platform::Image::filled(platform::Color::rgb(0, 1, 0), {2, 2}).pngData());
}

TEST_F(KVExerciseIconGeneratorTest, OnlyPlainBase64OfAPictureGivesAnIcon) {
    const std::string png = pngText();
    // A newline or a space inside otherwise valid text stops decoding. The fourth case is
    // well-formed base64 yet gives no icon, so its bytes are not taken as a picture.
    const std::vector<std::pair<std::string, bool>> cases = {
        {png, true},
        {png.substr(0, 8) + "\n" + png.substr(8), false},
        {png.substr(0, 8) + " " + png.substr(8), false},
        {"aGVsbG8gd29ybGQ=", false},
        {"not base64!", false},
        {"", false},
    };
    for (const auto& [text, decodes] : cases) {
        EXPECT_EQ(KVExerciseIconGenerator::imageFromBase64String(text).has_value(), decodes) << text;
    }
}

TEST_F(KVExerciseIconGeneratorTest, AStoredIconReadsBackAtTheSizeInPointsItWasStoredAt) {
    const auto picture = platform::Image::filled(platform::Color::rgb(0, 1, 0), {300, 200});
    // A 300 by 200 picture stored for 44 by 44 reads back at 44 by 44 points, at the current
    // device's scale.
    const auto icon = KVExerciseIconGenerator::imageFromBase64String(
        KVImageUtility::storedPictureText(picture, platform::Size{44, 44}));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), (platform::Size{44, 44})) << "drawn like the built-in icons";
    EXPECT_EQ(icon->scale(), platform::Device::current().scale);
}

TEST_F(KVExerciseIconGeneratorTest, TheCompletionRunsInTheBackgroundAfterSuccessAndFailure) {
    for (const auto& [text, decodes] :
         std::vector<std::pair<std::string, bool>>{{pngText(), true}, {"@@", false}}) {
        auto generator = std::make_shared<KVExerciseIconGenerator>();
        generator->condition = std::make_shared<KVExerciseIconGeneratorCondition>();
        generator->condition->exerciseName = "Row";
        generator->condition->exerciseIconString = text;
        // These are atomic because the completion writes them from another thread.
        std::atomic<bool> completed = false;
        std::atomic<bool> onMainThread = true;
        const auto mainThread = std::this_thread::get_id();
        generator->completionBlock = [&] {
            onMainThread = std::this_thread::get_id() == mainThread;
            completed = true;
        };
        generator->startGenerator();
        // Draining the queue before the checks keeps the completion's references to these locals
        // in scope.
        platform::DispatchQueue::waitUntilDrained();
        EXPECT_TRUE(completed) << text;
        EXPECT_FALSE(onMainThread) << text;
        EXPECT_EQ(generator->condition->exerciseIconImage.has_value(), decodes) << text;
    }
}

}  // namespace
