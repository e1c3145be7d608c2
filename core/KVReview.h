#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/KeyedArchiveObject.h"
#include "platform/services/MailComposerDelegate.h"

// Asks for a store review at moments of success: three kinds of event are counted in Documents
// "review.plist", and when a count reaches its threshold exactly a styled alert asks for a review.
// It also notices application updates and names the version and the device for feedback mails.
class KVReview : public platform::MailComposerDelegate {
public:
    enum EventType : std::int64_t {
        KVEventTypeUserCreatedWorkout = 0,
        KVEventTypeUserOpenedExerciseDetail = 1,
        KVEventTypeUserStoppedWorkoutTimer = 3,
        KVEventTypeAppUpdated = 4,
    };

    static KVReview& defaultReview();

    // Counts the event (the archive wins over the values in memory) and may show the alert.
    void logEvent(std::int64_t eventType);
    // The "short version.build" text; a change from a stored one counts as an update.
    void logVersion(const std::string& version);

    void encodeWithCoder(platform::KeyedArchiveObject& coder) const;
    void initWithCoder(const platform::KeyedArchiveObject& coder);
    void mailComposeControllerDidFinishWithResultError(platform::MailComposer& controller,
                                                       platform::MailComposeResult result,
                                                       const std::optional<std::string>& error) override;

    static std::filesystem::path reviewPath();
    // Takes the archive's values; null (and nothing changed) when there is no readable archive.
    KVReview* load();
    void save() const;
    void reset();

    void showAlertWithTitle(const std::string& title, const std::string& subTitle, std::int64_t eventType);
    void showAlertAfterFirstNoAnswerWithTitle(const std::string& title, const std::string& subTitle,
                                              std::int64_t eventType);
    static std::string getEventStringwithEvent(std::int64_t eventType);
    // "1.0 (7)" with the build number, else "1.0".
    static std::string versionWithBuildNumer(bool withBuildNumber);
    // The device's model name, or its hardware identifier when no row of the table names it.
    static std::string machine();
    static std::string modelNameForIdentifier(const std::string& identifier);

    std::int64_t counterForEventTypeUserCreatedWorkout = 0;
    std::int64_t counterForEventTypeUserOpenedExerciseDetail = 0;
    std::int64_t counterForEventTypeUserStoppedWorkoutTimer = 0;
    std::optional<std::string> version;
    bool willBlockAlertMessages = false;

private:
    KVReview() = default;
    std::int64_t* counterForEvent(std::int64_t eventType);
    void openReviewPage();
};
