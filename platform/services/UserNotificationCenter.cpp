/*
 * Keeps the application's local notifications in memory under one recursive mutex and writes every
 * change to a JSON state file. Whenever the data directory changes, it reloads all of that state.
 * Public methods lock, call loadIfNeeded, then read or edit the authorisation, categories, pending
 * and delivered lists; the methods that edit also save. Completions are posted to a shared queue
 * instead of running on the caller's thread. Each pending request gets a main run loop timer or a
 * posted callback that calls fire, which delivers it or reschedules a repeating one, and a
 * generation counter makes callbacks from an earlier load do nothing.
 */
#include "platform/services/UserNotificationCenter.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/PermissionAlert.h"
#include "platform/services/SerialQueue.h"
#include "platform/ui/Application.h"

namespace platform {

namespace {

using nlohmann::json;

// A single queue, built on first use, to which every completion in this file is posted.
SerialQueue& completionQueue() {
    static SerialQueue queue;
    return queue;
}

// A missing sound is written as JSON null, which contentFromJson reads back as no sound because it
// only accepts a string.
json contentJson(const NotificationContent& content) {
    return {{"title", content.title},
            {"body", content.body},
            {"sound", content.soundName ? json(*content.soundName) : json(nullptr)},
            {"category", content.categoryIdentifier}};
}

// A missing title, body or category reads as an empty string, and a sound of any non-string type,
// null included, leaves soundName empty.
NotificationContent contentFromJson(const json& object) {
    NotificationContent content;
    content.title = object.value("title", "");
    content.body = object.value("body", "");
    if (object.contains("sound") && object["sound"].is_string()) {
        content.soundName = object["sound"].get<std::string>();
    }
    content.categoryIdentifier = object.value("category", "");
    return content;
}

// A trigger with a fire date is stored as its seconds since 1970; any other is written in the
// interval form with its repeat flag, for example {"interval": 60, "repeats": true}.
json triggerJson(const NotificationTrigger& trigger) {
    if (trigger.fireDate()) {
        return {{"date", trigger.fireDate()->secondsSince1970}};
    }
    return {{"interval", *trigger.timeInterval()}, {"repeats", trigger.repeats()}};
}

// The presence of "date" picks the date form; otherwise "interval" must be present (at throws),
// and a missing "repeats" reads as false.
NotificationTrigger triggerFromJson(const json& object) {
    if (object.contains("date")) {
        return NotificationTrigger::date(Date{object["date"].get<double>()});
    }
    return NotificationTrigger::timeInterval(object.at("interval").get<double>(),
                                             object.value("repeats", false));
}

// The date passed in is the pending fire date or the delivery date, depending on which list is
// being saved; requestFromJson ignores it and the loader reads it separately.
json requestJson(const NotificationRequest& request, Date date) {
    return {{"identifier", request.identifier},
            {"content", contentJson(request.content)},
            {"trigger", triggerJson(request.trigger)},
            {"date", date.secondsSince1970}};
}

// Throws when identifier, content or trigger is missing; loadIfNeeded catches that and keeps the
// items read before the bad one.
NotificationRequest requestFromJson(const json& object) {
    return {object.at("identifier").get<std::string>(), contentFromJson(object.at("content")),
            triggerFromJson(object.at("trigger"))};
}

// Each action keeps its three flags; categoryFromJson reads a missing flag as false and a missing
// title as empty.
json categoryJson(const NotificationCategory& category) {
    json actions = json::array();
    for (const auto& action : category.actions) {
        actions.push_back({{"identifier", action.identifier},
                           {"title", action.title},
                           {"foreground", action.foreground},
                           {"destructive", action.destructive},
                           {"authenticationRequired", action.authenticationRequired}});
    }
    return {{"identifier", category.identifier}, {"actions", actions}};
}

NotificationCategory categoryFromJson(const json& object) {
    NotificationCategory category{object.at("identifier").get<std::string>(), {}};
    for (const auto& action : object.at("actions")) {
        category.actions.push_back({action.at("identifier").get<std::string>(), action.value("title", ""),
                                    action.value("foreground", false), action.value("destructive", false),
                                    action.value("authenticationRequired", false)});
    }
    return category;
}

// Works for both PendingNotification and DeliveredNotification because each holds a request, and
// removes every item whose identifier is in the list, duplicates included.
template <typename Item>
void eraseIdentifiers(std::vector<Item>& items, const std::vector<std::string>& identifiers) {
    std::erase_if(items, [&identifiers](const Item& item) {
        return std::find(identifiers.begin(), identifiers.end(), item.request.identifier) !=
               identifiers.end();
    });
}

}  // namespace

// A function-local static built on the first call; the private constructor makes this the only
// instance.
UserNotificationCenter& UserNotificationCenter::currentNotificationCenter() {
    static UserNotificationCenter center;
    return center;
}

// Recomputed on each call, so a change of data directory yields a different path, which is what
// loadIfNeeded compares against file_.
std::filesystem::path UserNotificationCenter::stateFile() {
    return FileLocations::dataDirectory() / "Notifications" / "notifications.json";
}

void UserNotificationCenter::activate() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
}

// Does nothing while file_ matches the current state file; on the first call file_ is empty, so
// the state always loads. Otherwise it drops everything from the previous file: it invalidates
// every timer, clears the lists and any waiting authorisation, and bumps generation_ so callbacks
// already posted find a different generation and skip fire.
void UserNotificationCenter::loadIfNeeded() {
    if (file_ == stateFile()) {
        return;
    }
    for (auto& [identifier, timer] : timers_) {
        timer->invalidate();
    }
    timers_.clear();
    file_ = stateFile();
    status_ = NotificationAuthorizationStatus::NotDetermined;
    categories_.clear();
    pending_.clear();
    delivered_.clear();
    waiting_.reset();
    ++generation_;
    const auto bytes = FileContents::read(file_);
    // Parsing without exceptions yields a discarded value on bad JSON; that and a missing file
    // both fail the object check below, leaving the cleared state with status NotDetermined.
    const json state = bytes ? json::parse(*bytes, nullptr, false) : json();
    if (!state.is_object()) {
        return;
    }
    try {
        // The stored integer is cast back to the enum; save writes the same raw values.
        status_ = static_cast<NotificationAuthorizationStatus>(state.value("authorization", 0));
        for (const auto& category : state.at("categories")) {
            categories_.push_back(categoryFromJson(category));
        }
        for (const auto& pending : state.at("pending")) {
            pending_.push_back({requestFromJson(pending), Date{pending.at("date").get<double>()}});
        }
        for (const auto& delivered : state.at("delivered")) {
            delivered_.push_back({requestFromJson(delivered), Date{delivered.at("date").get<double>()}});
        }
    } catch (const std::exception&) {
        // A damaged file keeps what could be read.
    }
    // Scheduling after the try also covers requests whose date has passed: schedule posts those at
    // once, so a restart delivers what came due while the program was not running.
    for (const auto& pending : pending_) {
        schedule(pending.request.identifier, pending.fireDate);
    }
}

// Writes the whole state every time, under the same keys loadIfNeeded reads; callers hold mutex_.
void UserNotificationCenter::save() {
    json categories = json::array();
    for (const auto& category : categories_) {
        categories.push_back(categoryJson(category));
    }
    json pending = json::array();
    for (const auto& item : pending_) {
        pending.push_back(requestJson(item.request, item.fireDate));
    }
    json delivered = json::array();
    for (const auto& item : delivered_) {
        delivered.push_back(requestJson(item.request, item.date));
    }
    const json state = {{"authorization", static_cast<int>(status_)},
                        {"categories", categories},
                        {"pending", pending},
                        {"delivered", delivered}};
    // Creating the Notifications folder first lets the first save into a new data directory
    // succeed; a failure to create it is ignored.
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    FileContents::replace(file_, state.dump(2), FileContents::Durability::Atomic);
}

// The options are not used. Once the status is determined, the stored answer is reported without
// showing anything. While it is undetermined, one permission alert serves all callers: later
// requests only add their completion to waiting_, and each receives the single answer.
void UserNotificationCenter::requestAuthorizationWithOptions(unsigned, AuthorizationCompletion completion) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (status_ != NotificationAuthorizationStatus::NotDetermined) {
        const bool granted = status_ == NotificationAuthorizationStatus::Authorized;
        // The completion runs on the queue, not inside the caller's lock, and a null completion is
        // skipped.
        completionQueue().async([completion = std::move(completion), granted] {
            if (completion) {
                completion(granted, std::nullopt);
            }
        });
        return;
    }
    if (!waiting_) {
        waiting_.emplace();
        waiting_->alert =
            PermissionAlert::show(LocalizedSystem("\u201CKelvaro\u201D Would Like to Send You Notifications"),
                                  LocalizedSystem("Notifications may include alerts and sounds."),
                                  [this](bool allowed) { answerAuthorizationRequest(allowed); });
    }
    waiting_->completions.push_back(std::move(completion));
}

// Moves the waiting record out and resets waiting_ before dismissing, so a second answer returns
// false. The status is saved before completions are queued, so a completion that reads
// authorizationStatus sees the answer.
bool UserNotificationCenter::answerAuthorizationRequest(bool allow) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (!waiting_) {
        return false;
    }
    auto waiting = std::move(*waiting_);
    waiting_.reset();
    waiting.alert->dismiss();
    status_ = allow ? NotificationAuthorizationStatus::Authorized : NotificationAuthorizationStatus::Denied;
    save();
    for (auto& completion : waiting.completions) {
        completionQueue().async([completion = std::move(completion), allow] {
            if (completion) {
                completion(allow, std::nullopt);
            }
        });
    }
    return true;
}

bool UserNotificationCenter::isAuthorizationRequestWaiting() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return waiting_.has_value();
}

NotificationAuthorizationStatus UserNotificationCenter::authorizationStatus() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return status_;
}

// Sets the status directly; a waiting authorisation request and its alert are left as they are.
void UserNotificationCenter::setAuthorizationStatus(NotificationAuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    status_ = status;
    save();
}

// authorizationStatus takes the lock itself, so the settings are read before the completion is
// queued.
void UserNotificationCenter::getNotificationSettings(std::function<void(NotificationSettings)> completion) {
    const NotificationSettings settings{authorizationStatus()};
    completionQueue().async([completion = std::move(completion), settings] { completion(settings); });
}

// Replaces the whole set of categories at once.
void UserNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    categories_ = std::move(categories);
    save();
}

std::vector<NotificationCategory> UserNotificationCenter::notificationCategories() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return categories_;
}

// The error is decided under the lock, but the completion is queued after the lock is released. An
// authorised request replaces any pending one with the same identifier, cancelling that one's
// timer, and takes its first fire date from the trigger at the current time.
void UserNotificationCenter::addNotificationRequest(NotificationRequest request, ErrorCompletion completion) {
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        loadIfNeeded();
        if (status_ != NotificationAuthorizationStatus::Authorized) {
            error = "Notifications are not allowed for this application.";
        } else {
            eraseIdentifiers(pending_, {request.identifier});
            unschedule(request.identifier);
            const Date fireDate = request.trigger.nextFireDate(Clock::now());
            pending_.push_back({std::move(request), fireDate});
            // The identifier is read from pending_.back() because request has been moved from.
            schedule(pending_.back().request.identifier, fireDate);
            save();
        }
    }
    if (completion) {
        completionQueue().async([completion = std::move(completion), error] { completion(error); });
    }
}

std::vector<PendingNotification> UserNotificationCenter::pendingNotifications() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return pending_;
}

std::vector<DeliveredNotification> UserNotificationCenter::deliveredNotifications() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return delivered_;
}

// Identifiers with no pending request are ignored. A request already posted to fire at once has no
// timer to cancel; fire then finds it gone from pending_ and does nothing.
void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    eraseIdentifiers(pending_, identifiers);
    for (const auto& identifier : identifiers) {
        unschedule(identifier);
    }
    save();
}

void UserNotificationCenter::removeAllPendingNotificationRequests() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    for (const auto& pending : pending_) {
        unschedule(pending.request.identifier);
    }
    pending_.clear();
    save();
}

// Only the delivered list changes; pending requests with the same identifiers still fire.
void UserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(
    const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    eraseIdentifiers(delivered_, identifiers);
    save();
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    delivered_.clear();
    save();
}

// Callers hold mutex_. The callback captures the identifier and the current generation, then locks
// and fires only if no reload has happened since. A future date gets a one-shot timer kept in
// timers_ so it can be invalidated; a past date is posted to the main run loop without a timer.
// Example: a fire date 30 s ahead gives a delay of 30 and a timer, while one 5 s in the past gives
// -5 and a post.
void UserNotificationCenter::schedule(const std::string& identifier, Date fireDate) {
    auto fireIfCurrent = [this, identifier, generation = generation_] {
        std::lock_guard lock(mutex_);
        if (generation == generation_) {
            fire(identifier);
        }
    };
    const double delay = fireDate.secondsSince(Clock::now());
    if (delay > 0) {
        timers_[identifier] = RunLoop::main().scheduleTimer(delay, false, std::move(fireIfCurrent));
    } else {
        RunLoop::main().post(std::move(fireIfCurrent));
    }
}

// Cancels only timers; a request already posted is left for fire, which checks pending_.
void UserNotificationCenter::unschedule(const std::string& identifier) {
    if (const auto timer = timers_.find(identifier); timer != timers_.end()) {
        timer->second->invalidate();
        timers_.erase(timer);
    }
}

// Acts only on a request that is still pending and due by now, so one removed, or replaced with a
// later date, since it was scheduled is skipped. A repeating request gets its next date from the
// trigger and a new timer, and any other leaves pending_. The delivered entry and banner are added
// only when the application is not active, and an older delivered entry with the same identifier
// is dropped first so each identifier appears once.
void UserNotificationCenter::fire(const std::string& identifier) {
    const auto found = std::find_if(pending_.begin(), pending_.end(), [&identifier](const auto& pending) {
        return pending.request.identifier == identifier;
    });
    const Date now = Clock::now();
    if (found == pending_.end() || found->fireDate > now) {
        return;
    }
    // Copied because erasing from pending_ below would invalidate found.
    const NotificationRequest request = found->request;
    // The timer that led here has already fired, so its entry is dropped before a repeating
    // request adds a new timer under the same key.
    timers_.erase(identifier);
    if (request.trigger.repeats()) {
        found->fireDate = request.trigger.nextFireDate(now);
        schedule(identifier, found->fireDate);
    } else {
        pending_.erase(found);
    }
    if (Application::shared().applicationState() != ApplicationState::Active) {
        eraseIdentifiers(delivered_, {identifier});
        delivered_.push_back({request, now});
        present(request);
    }
    save();
}

// Records a banner output carrying the identifier, title, body and sound name, with an empty
// string when there is no sound.
void UserNotificationCenter::present(const NotificationRequest& request) {
    DeviceOutputs::record("banner", {{"identifier", request.identifier},
                                     {"title", request.content.title},
                                     {"body", request.content.body},
                                     {"sound", request.content.soundName.value_or("")}});
}

}  // namespace platform
