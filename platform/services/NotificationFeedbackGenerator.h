#pragma once

#include <string>

namespace platform {

enum class NotificationFeedbackType { Success, Warning, Error };

// The haptic that tells a person how an action went. Each haptic is a device output, which the
// page turns into a short vibration where the browser has one.
class NotificationFeedbackGenerator {
public:
    void prepare() { prepared_ = true; }
    bool isPrepared() const { return prepared_; }
    // Plays the haptic; the generator then needs preparing again for the quickest answer.
    void notificationOccurred(NotificationFeedbackType type);

    static std::string typeName(NotificationFeedbackType type);

private:
    bool prepared_ = false;
};

}  // namespace platform
