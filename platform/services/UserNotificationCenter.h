#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/services/NotificationCategory.h"
#include "platform/services/NotificationRequest.h"

namespace platform {

class PermissionAlert;
class Timer;

// The platform's raw values: 2 allows notifications.
enum class NotificationAuthorizationStatus { NotDetermined = 0, Denied = 1, Authorized = 2 };

enum NotificationAuthorizationOptions : unsigned {
    kNotificationBadge = 1,
    kNotificationSound = 2,
    kNotificationAlert = 4
};

struct NotificationSettings {
    NotificationAuthorizationStatus authorizationStatus = NotificationAuthorizationStatus::NotDetermined;
};

// A request waiting for its trigger, with the time it comes due next.
struct PendingNotification {
    NotificationRequest request;
    Date fireDate;
};

struct DeliveredNotification {
    NotificationRequest request;
    Date date;
};

// The local notifications of the application. Requests come due on the main run loop by the
// Clock. One that comes due while the application is active is not presented (the application
// plays its own sound); in the background it is presented as a banner with its sound (a device
// output) and kept among the delivered notifications. Authorisation, categories, pending and
// delivered notifications live in Notifications/notifications.json under the data directory, so
// a restart finds them; requests that came due meanwhile are delivered at once. Callable from any
// thread; completions run on a background queue.
class UserNotificationCenter {
public:
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<std::string> error)>;
    using ErrorCompletion = std::function<void(std::optional<std::string> error)>;

    static UserNotificationCenter& currentNotificationCenter();
    // Where the requests and the delivered notifications are kept.
    static std::filesystem::path stateFile();

    // Asks the person (the permission alert, or the panel) only while not determined.
    void requestAuthorizationWithOptions(unsigned options, AuthorizationCompletion completion);
    void getNotificationSettings(std::function<void(NotificationSettings)> completion);
    void setNotificationCategories(std::vector<NotificationCategory> categories);
    // Fails, and schedules nothing, unless notifications are authorised.
    void addNotificationRequest(NotificationRequest request, ErrorCompletion completion = {});
    void removePendingNotificationRequestsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    void removeDeliveredNotificationsWithIdentifiers(const std::vector<std::string>& identifiers);
    void removeAllDeliveredNotifications();

    // The state at once, for the developer panel and tests.
    NotificationAuthorizationStatus authorizationStatus();
    void setAuthorizationStatus(NotificationAuthorizationStatus status);
    bool isAuthorizationRequestWaiting();
    // Answers the waiting authorisation request; false when none waits.
    bool answerAuthorizationRequest(bool allow);
    std::vector<NotificationCategory> notificationCategories();
    std::vector<PendingNotification> pendingNotifications();
    std::vector<DeliveredNotification> deliveredNotifications();
    // Reads the state of the current data directory when it is not the one read, and schedules
    // its pending requests (the program calls it at start).
    void activate();

private:
    UserNotificationCenter() = default;

    struct WaitingAuthorization {
        std::vector<AuthorizationCompletion> completions;
        std::shared_ptr<PermissionAlert> alert;
    };

    void loadIfNeeded();
    void save();
    void schedule(const std::string& identifier, Date fireDate);
    void unschedule(const std::string& identifier);
    void fire(const std::string& identifier);
    void present(const NotificationRequest& request);

    std::recursive_mutex mutex_;
    std::filesystem::path file_;
    NotificationAuthorizationStatus status_ = NotificationAuthorizationStatus::NotDetermined;
    std::vector<NotificationCategory> categories_;
    std::vector<PendingNotification> pending_;
    std::vector<DeliveredNotification> delivered_;
    std::optional<WaitingAuthorization> waiting_;
    std::map<std::string, std::shared_ptr<Timer>> timers_;
    std::uint64_t generation_ = 0;
};

}  // namespace platform
