#pragma once

#include <string>

namespace platform {
class NotificationFeedbackGenerator;
}

// What a person learns when the database refused an action's writes: a message that nothing was
// saved and the error haptic. The screen keeps what was typed and does not move on.
class WriteFailure {
public:
    static constexpr const char* kMessageKey = "NothingSaved";
    static constexpr const char* kDefaultText =
        "Nothing was saved: the data could not be written. Please try again.";
    static constexpr double kMessageSeconds = 3;

    static void tell();
    // With the screen's own haptic generator, which is prepared again for the next answer.
    static void tell(platform::NotificationFeedbackGenerator& generator);
    // In a screen's own words (the "UI" text of the key).
    static void tell(const std::string& key, const std::string& defaultText);

private:
    static void show(const std::string& key, const std::string& defaultText,
                     platform::NotificationFeedbackGenerator& generator);
};
