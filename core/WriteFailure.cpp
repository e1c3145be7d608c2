#include "core/WriteFailure.h"

#include "core/KVStatusMessage.h"
#include "platform/components/ReadingTime.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/NotificationFeedbackGenerator.h"

void WriteFailure::tell() {
    tell(kMessageKey, kDefaultText);
}

void WriteFailure::tell(platform::NotificationFeedbackGenerator& generator) {
    show(kMessageKey, kDefaultText, generator);
}

void WriteFailure::tell(const std::string& key, const std::string& defaultText) {
    platform::NotificationFeedbackGenerator generator;
    show(key, defaultText, generator);
}

void WriteFailure::tellChangedMeanwhile() {
    tell(kChangedMeanwhileKey, kChangedMeanwhileText);
}

void WriteFailure::tellChangedMeanwhile(platform::NotificationFeedbackGenerator& generator) {
    show(kChangedMeanwhileKey, kChangedMeanwhileText, generator);
}

void WriteFailure::tell(SQLiteConnection::RowWrite outcome, const std::string& key,
                        const std::string& defaultText) {
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        tellChangedMeanwhile();
    } else if (outcome == SQLiteConnection::RowWrite::Failed) {
        tell(key, defaultText);
    }
}

void WriteFailure::show(const std::string& key, const std::string& defaultText,
                        platform::NotificationFeedbackGenerator& generator) {
    KVStatusMessage::registerGreyOrangeStyle();
    const auto text = platform::LocalizedUI(key, defaultText);
    platform::StatusBarMessage::show(text, KVStatusMessage::kGreyOrangeStyle,
                                     platform::ReadingTime::atLeast(kMessageSeconds, text));
    generator.notificationOccurred(platform::NotificationFeedbackType::Error);
    generator.prepare();
}
