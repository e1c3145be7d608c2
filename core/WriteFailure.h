#pragma once

#include <string>
#include <vector>

#include "core/SQLiteConnection.h"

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
    static constexpr const char* kChangedMeanwhileKey = "ChangedMeanwhile";
    static constexpr const char* kChangedMeanwhileText =
        "Nothing was saved: it was changed or deleted elsewhere meanwhile.";
    static constexpr double kMessageSeconds = 3;

    static void tell();
    // With the screen's own haptic generator, which is prepared again for the next answer.
    static void tell(platform::NotificationFeedbackGenerator& generator);
    // In a screen's own words (the "UI" text of the key).
    static void tell(const std::string& key, const std::string& defaultText);

    // Part of an action was refused: the screen's words (the "UI" text of the key), then the names
    // of what was left out.
    static void tellNaming(const std::string& key, const std::string& defaultText,
                           const std::vector<std::string>& names);

    // The write's key matched no row: what the screen read was changed or deleted meanwhile.
    static void tellChangedMeanwhile();
    static void tellChangedMeanwhile(platform::NotificationFeedbackGenerator& generator);
    // The message for how a write did not land: the screen's own words (the "UI" text of the key)
    // when it failed, the changed-meanwhile message when it found no row.
    static void tell(SQLiteConnection::RowWrite outcome, const std::string& key = kMessageKey,
                     const std::string& defaultText = kDefaultText);

private:
    static void show(const std::string& text, platform::NotificationFeedbackGenerator& generator);
};
