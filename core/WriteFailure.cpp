/*
 * Turns a refused write into feedback for the person. Every overload ends in `show`, which puts
 * the text in the status bar in the grey-orange style and fires the error haptic. Overloads
 * without a generator create a local one for the single message. Those given the screen's
 * generator use it and prepare it again afterwards. The text comes from the localized "UI" string
 * of a key, falling back to the given default.
 */
#include "core/WriteFailure.h"

#include <cstddef>

#include "core/KVStatusMessage.h"
#include "platform/components/ReadingTime.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/NotificationFeedbackGenerator.h"

void WriteFailure::tell() {
    tell(kMessageKey, kDefaultText);
}

void WriteFailure::tell(platform::NotificationFeedbackGenerator& generator) {
    show(platform::LocalizedUI(kMessageKey, kDefaultText), generator);
}

void WriteFailure::tell(const std::string& key, const std::string& defaultText) {
    platform::NotificationFeedbackGenerator generator;
    show(platform::LocalizedUI(key, defaultText), generator);
}

// The names follow the screen's words: the first after a space, the rest after commas. For
// example, names {"Squat", "Row"} give "<text> Squat, Row". An empty list leaves the text alone.
void WriteFailure::tellNaming(const std::string& key, const std::string& defaultText,
                              const std::vector<std::string>& names) {
    std::string text = platform::LocalizedUI(key, defaultText);
    for (std::size_t index = 0; index < names.size(); ++index) {
        text += (index == 0 ? " " : ", ") + names[index];
    }
    platform::NotificationFeedbackGenerator generator;
    show(text, generator);
}

void WriteFailure::tellChangedMeanwhile() {
    tell(kChangedMeanwhileKey, kChangedMeanwhileText);
}

void WriteFailure::tellChangedMeanwhile(platform::NotificationFeedbackGenerator& generator) {
    show(platform::LocalizedUI(kChangedMeanwhileKey, kChangedMeanwhileText), generator);
}

// Only `NoRowChanged` and `Failed` produce a message. `Changed`, or any other outcome, shows
// nothing.
void WriteFailure::tell(SQLiteConnection::RowWrite outcome, const std::string& key,
                        const std::string& defaultText) {
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        tellChangedMeanwhile();
    } else if (outcome == SQLiteConnection::RowWrite::Failed) {
        tell(key, defaultText);
    }
}

void WriteFailure::show(const std::string& text, platform::NotificationFeedbackGenerator& generator) {
    // The style is registered right before the message that uses it, so callers need not register
    // it themselves.
    KVStatusMessage::registerGreyOrangeStyle();
    platform::StatusBarMessage::show(text, KVStatusMessage::kGreyOrangeStyle,
                                     platform::ReadingTime::atLeast(kMessageSeconds, text));
    generator.notificationOccurred(platform::NotificationFeedbackType::Error);
    // Preparing after firing readies the same generator for the next haptic it plays.
    generator.prepare();
}
