/*
 * Keeps the review-prompt state in the one instance from defaultReview(): its counters, stored
 * version and block flag live in Documents review.plist as a keyed archive. logEvent, logVersion
 * and reset each load() the archive, change fields, then save() it, so the file wins over memory
 * between calls. A counter grows only for events known to both counterForEvent and kEventRules,
 * and the alert shows when it equals the rule's threshold. OK shows an overlay for a second and
 * then opens the store page; Cancel on the second alert blocks later showAlertWithTitle calls.
 */
#include "core/KVReview.h"

#include <sys/utsname.h>

#include <array>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/KVConstants.h"
#include "core/KVStyle.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/components/StyledAlert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/services/Analytics.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/MailComposer.h"
#include "platform/services/StoreReview.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kClassName = "KVReview";
constexpr double kOverlaySeconds = 1.0;
// Systems at or above this version get the write-review query appended in openReviewPage. The
// comparison is made number by number by isVersionLower.
constexpr const char* kReviewParameterSystemVersion = "10.3";

// Ties a counted event to the count that triggers its prompt and to the UI string key with its
// fallback text.
struct EventRule {
    std::int64_t type;
    std::int64_t threshold;
    const char* messageKey;
    const char* defaultMessage;
};

// Only these three events prompt. KVEventTypeAppUpdated has no rule, so logEvent counts nothing
// for it.
constexpr std::array<EventRule, 3> kEventRules = {{
    {KVReview::KVEventTypeUserCreatedWorkout, 2, "ratingAlertMessageWorkout",
     "It's really easy to create new workouts, right?"},
    {KVReview::KVEventTypeUserOpenedExerciseDetail, 20, "ratingAlertMessageExercises",
     "We got some great exercises here for you!"},
    {KVReview::KVEventTypeUserStoppedWorkoutTimer, 10, "ratingAlertMessageWorkoutTimer",
     "Congratulations on finishing this workout!"},
}};

struct DeviceModel {
    const char* name;
    std::vector<const char*> identifiers;
};

// modelNameForIdentifier returns the first row that lists an identifier, so one name can sit on
// two rows with different identifiers.
const std::vector<DeviceModel>& deviceModels() {
    static const std::vector<DeviceModel> models = {
        {"iPhone", {"iPhone1,1"}},
        {"iPhone 3G", {"iPhone1,2"}},
        {"iPhone 3GS", {"iPhone2,1"}},
        {"iPhone 4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
        {"iPhone 4S", {"iPhone4,1"}},
        {"iPhone 5", {"iPhone5,1", "iPhone5,2"}},
        {"iPhone 5c", {"iPhone5,3", "iPhone5,4", "iPhone5,5"}},
        {"iPhone 5S", {"iPhone6,1", "iPhone6,2"}},
        {"iPhone 6", {"iPhone7,2"}},
        {"iPhone 6 Plus", {"iPhone7,1"}},
        {"iPhone 6S Plus", {"iPhone8,2"}},
        {"iPhone 6S", {"iPhone8,1"}},
        {"iPhone SE", {"iPhone8,4"}},
        {"iPhone 7", {"iPhone9,1", "iPhone9,3"}},
        {"iPhone 7 Plus", {"iPhone9,2", "iPhone9,4"}},
        {"iPhone 8", {"iPhone10,1", "iPhone10,4"}},
        {"iPhone 8 Plus", {"iPhone10,2", "iPhone10,5"}},
        {"iPhone X", {"iPhone10,3", "iPhone10,6"}},
        {"iPod Touch", {"iPod1,1"}},
        {"iPod Touch 2", {"iPod2,1"}},
        {"iPod Touch 3", {"iPod3,1"}},
        {"iPod Touch 4", {"iPod4,1"}},
        {"iPod Touch 5", {"iPod5,1"}},
        {"iPod Touch 6", {"iPod7,1"}},
        {"iPad", {"iPad1,1"}},
        {"iPad 2", {"iPad2,1"}},
        {"iPad 2 + 3G", {"iPad2,2", "iPad2,3"}},
        {"iPad 3", {"iPad3,1", "iPad3,2", "iPad3,3"}},
        {"iPad 4", {"iPad3,4", "iPad3,5", "iPad3,6"}},
        {"iPad Air", {"iPad4,1", "iPad4,2", "iPad4,3"}},
        {"iPad Air 2", {"iPad5,3", "iPad5,4"}},
        {"iPad Pro 12.9", {"iPad6,7", "iPad6,8"}},
        {"iPad Pro 9.7", {"iPad6,3", "iPad6,4"}},
        {"iPad Pro 10.5", {"iPad7,3", "iPad7,4"}},
        {"iPad Pro 12.9", {"iPad7,1", "iPad7,2"}},
        {"iPad mini", {"iPad2,5", "iPad2,6", "iPad2,7"}},
        {"iPad mini 2", {"iPad4,4", "iPad4,5", "iPad4,6"}},
        {"iPad mini 3", {"iPad4,7", "iPad4,8", "iPad4,9"}},
        {"iPad mini 4", {"iPad5,2"}},
    };
    return models;
}

// Linear search; nullptr for an event with no rule, which logEvent treats as nothing to count.
const EventRule* ruleForEvent(std::int64_t eventType) {
    for (const auto& rule : kEventRules) {
        if (rule.type == eventType) {
            return &rule;
        }
    }
    return nullptr;
}

// Compares dot-separated version texts number by number ("10.10" is above "10.3").
bool isVersionLower(const std::string& version, const std::string& other) {
    // Parts are split on '.', and both a missing part and a non-number part read as 0. Example:
    // "10.10" vs "10.3" gives 10 = 10, then 10 > 3, so false. "10" vs "10.3" gives 10 = 10, then 0
    // < 3, so true. Equal texts run out together and give false.
    std::istringstream left(version);
    std::istringstream right(other);
    std::string leftPart;
    std::string rightPart;
    while (true) {
        const bool hasLeft = static_cast<bool>(std::getline(left, leftPart, '.'));
        const bool hasRight = static_cast<bool>(std::getline(right, rightPart, '.'));
        if (!hasLeft && !hasRight) {
            return false;
        }
        const long a = hasLeft ? std::strtol(leftPart.c_str(), nullptr, 10) : 0;
        const long b = hasRight ? std::strtol(rightPart.c_str(), nullptr, 10) : 0;
        if (a != b) {
            return a < b;
        }
    }
}

// Returns the empty text when the main bundle's info has no such key or its value is not a string.
std::string infoText(const char* key) {
    const auto info = platform::Bundle::main().infoDictionary();
    const auto entry = info.find(key);
    return entry == info.end() ? "" : entry->second.stringValue().value_or("");
}

// Null when there is no key window; callers then show nothing.
std::shared_ptr<platform::ViewController> keyRootViewController() {
    const auto window = platform::Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
}

// A styled alert with the review look and an "Ok" and a "Cancel" button.
void showReviewAlert(const std::string& title, const std::string& subTitle, std::function<void()> ok,
                     std::function<void()> cancel) {
    // Without a root controller the alert is dropped, and neither ok nor cancel is ever called.
    const auto root = keyRootViewController();
    if (!root) {
        return;
    }
    auto alert = platform::StyledAlert::create();
    alert->addButton(platform::LocalizedUI("Ok", "OK"), std::move(ok));
    alert->addButton(platform::LocalizedUI("Cancel", "Cancel"), std::move(cancel));
    alert->showCustom(root, platform::Image::named("777-thumbs-up-white"), KVStyle::orangeColor(), title,
                      subTitle, std::nullopt, 0);
}

}  // namespace

// A function-local static built on first use; with the constructor private, this is the only
// instance.
KVReview& KVReview::defaultReview() {
    static KVReview review;
    return review;
}

// Points into the matching member so logEvent counts all three events on one path. It is null for
// any other type, KVEventTypeAppUpdated included.
std::int64_t* KVReview::counterForEvent(std::int64_t eventType) {
    switch (eventType) {
        case KVEventTypeUserCreatedWorkout:
            return &counterForEventTypeUserCreatedWorkout;
        case KVEventTypeUserOpenedExerciseDetail:
            return &counterForEventTypeUserOpenedExerciseDetail;
        case KVEventTypeUserStoppedWorkoutTimer:
            return &counterForEventTypeUserStoppedWorkoutTimer;
        default:
            return nullptr;
    }
}

void KVReview::logEvent(std::int64_t eventType) {
    // Reloads first, so counts written by an earlier call or run win over memory; with no archive,
    // the values in memory are used.
    load();
    const EventRule* rule = ruleForEvent(eventType);
    if (std::int64_t* counter = counterForEvent(eventType); counter && rule) {
        *counter += 1;
        // The test is equality, not at-or-above: the alert shows once, as the count reaches its
        // threshold (e.g. the second created workout), and not again unless reset() zeroes the
        // counts.
        if (*counter == rule->threshold) {
            showAlertWithTitle("___",
                               platform::LocalizedUI(rule->messageKey, rule->defaultMessage) + "\n\n" +
                                   platform::LocalizedUI("ratingAlertMessageDefault",
                                                         "Please take a moment and write a review. Thanks!"),
                               eventType);
        }
    }
    // Saved even when nothing was counted, which rewrites whatever load() left in memory.
    save();
}

void KVReview::logVersion(const std::string& newVersion) {
    load();
    // A missing or empty stored version counts as a first run, not an update. E.g. stored "1.0
    // (7)" and new "1.1 (8)" pass KVEventTypeAppUpdated to logEvent, which only reloads and saves
    // for it.
    if (version && !version->empty() && *version != newVersion) {
        logEvent(KVEventTypeAppUpdated);
    }
    // Set after logEvent, because its load() resets version from the archive before saving.
    version = newVersion;
    save();
}

void KVReview::encodeWithCoder(platform::KeyedArchiveObject& coder) const {
    // load() checks this class name when it reads the archive back. version is written only when
    // set; initWithCoder reads its absence as nullopt.
    coder.className = kClassName;
    coder.values["counterForEventTypeUserCreatedWorkout"] =
        platform::Value(counterForEventTypeUserCreatedWorkout);
    coder.values["counterForEventTypeUserOpenedExerciseDetail"] =
        platform::Value(counterForEventTypeUserOpenedExerciseDetail);
    coder.values["counterForEventTypeUserStoppedWorkoutTimer"] =
        platform::Value(counterForEventTypeUserStoppedWorkoutTimer);
    if (version) {
        coder.values["version"] = platform::Value(*version);
    }
    coder.values["willBlockAlertMessages"] = platform::Value(willBlockAlertMessages);
}

void KVReview::initWithCoder(const platform::KeyedArchiveObject& coder) {
    // Missing keys read as 0, so an archive without a counter starts that counter at zero.
    const auto integer = [&coder](const char* key) {
        const auto entry = coder.values.find(key);
        return entry == coder.values.end() ? 0 : entry->second.integerValue();
    };
    counterForEventTypeUserCreatedWorkout = integer("counterForEventTypeUserCreatedWorkout");
    counterForEventTypeUserOpenedExerciseDetail = integer("counterForEventTypeUserOpenedExerciseDetail");
    counterForEventTypeUserStoppedWorkoutTimer = integer("counterForEventTypeUserStoppedWorkoutTimer");
    const auto storedVersion = coder.values.find("version");
    version = storedVersion == coder.values.end() ? std::nullopt : storedVersion->second.stringValue();
    // Read as an integer; any nonzero value blocks alerts.
    willBlockAlertMessages = integer("willBlockAlertMessages") != 0;
}

void KVReview::mailComposeControllerDidFinishWithResultError(platform::MailComposer& controller,
                                                             platform::MailComposeResult,
                                                             const std::optional<std::string>&) {
    // Dismisses the composer whatever the result or error.
    controller.dismissViewController(true);
}

std::filesystem::path KVReview::reviewPath() {
    return platform::FileLocations::documents() / "review.plist";
}

KVReview* KVReview::load() {
    // Every failure returns null before initWithCoder, so the fields keep their values in memory.
    // An archive with another class name is ignored the same way.
    const auto bytes = platform::FileContents::read(reviewPath());
    if (!bytes) {
        return nullptr;
    }
    const auto archived = platform::KeyedArchive::unarchiveObjectWithData(*bytes);
    if (!archived || archived->className != kClassName) {
        return nullptr;
    }
    initWithCoder(*archived);
    return this;
}

void KVReview::save() const {
    platform::KeyedArchiveObject coder;
    encodeWithCoder(coder);
    const platform::Data bytes = platform::KeyedArchive::archivedDataWithRootObject(coder);
    platform::FileContents::replace(
        reviewPath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        platform::FileContents::Durability::Atomic);
}

// Zeroes only the counters. The stored version and the block flag stay, so a blocked user still
// gets no alert.
void KVReview::reset() {
    load();
    counterForEventTypeUserCreatedWorkout = 0;
    counterForEventTypeUserOpenedExerciseDetail = 0;
    counterForEventTypeUserStoppedWorkoutTimer = 0;
    save();
}

void KVReview::showAlertWithTitle(const std::string& title, const std::string& subTitle,
                                  std::int64_t eventType) {
    const auto root = keyRootViewController();
    // A blocked user or a missing window means no alert and no overlay.
    if (willBlockAlertMessages || !root) {
        return;
    }
    // The overlay is added to the root view up front so both buttons can reach it: OK shows it and
    // Cancel removes it.
    auto overlay = platform::ProgressOverlay::addedTo(root->view());
    const std::string eventName = getEventStringwithEvent(eventType);
    auto ok = [this, overlay, eventName] {
        overlay->show(true);
        platform::Analytics::logEvent("Review Alert", {{"OK", eventName}});
        // After kOverlaySeconds (1 s) the overlay is hidden and the store page is opened. The
        // captured this is the single instance.
        platform::RunLoop::main().postDelayed(kOverlaySeconds, [this, overlay] {
            overlay->hide(true);
            openReviewPage();
        });
    };
    auto cancel = [overlay] { overlay->removeFromSuperview(); };
    showReviewAlert(title, subTitle, std::move(ok), std::move(cancel));
}

void KVReview::showAlertAfterFirstNoAnswerWithTitle(const std::string& title, const std::string& subTitle,
                                                    std::int64_t eventType) {
    // Unlike showAlertWithTitle, this checks no willBlockAlertMessages and adds no overlay.
    const std::string eventName = getEventStringwithEvent(eventType);
    auto ok = [eventName] { platform::Analytics::logEvent("Review Alert Canceled", {{"OK", eventName}}); };
    auto cancel = [this, eventName] {
        platform::Analytics::logEvent("Review Alert Canceled", {{"Cancel", eventName}});
        // Saved at once, so the block survives into the next load() and later runs.
        willBlockAlertMessages = true;
        save();
    };
    showReviewAlert(title, subTitle, std::move(ok), std::move(cancel));
}

void KVReview::openReviewPage() {
    const std::string address = KVConstants::sharedInstance().appStoreURL();
    // E.g. system "11.2" is not lower than "10.3", so the query is appended, while "9.3" gets the
    // bare address.
    const bool withReviewParameters =
        !isVersionLower(platform::Device::current().systemVersion, kReviewParameterSystemVersion);
    platform::StoreReview::openStorePage(withReviewParameters ? address + "?mt=8&action=write-review"
                                                              : address);
}

std::string KVReview::getEventStringwithEvent(std::int64_t eventType) {
    // These names go out as analytics values; any other type reads "unknown".
    switch (eventType) {
        case KVEventTypeUserCreatedWorkout:
            return "KVEventTypeUserCreatedWorkout";
        case KVEventTypeUserOpenedExerciseDetail:
            return "KVEventTypeUserOpenedExerciseDetail";
        case KVEventTypeUserStoppedWorkoutTimer:
            return "KVEventTypeUserStoppedWorkoutTimer";
        case KVEventTypeAppUpdated:
            return "KVEventTypeAppUpdated";
        default:
            return "unknown";
    }
}

std::string KVReview::versionWithBuildNumer(bool withBuildNumber) {
    const std::string shortVersion = infoText("CFBundleShortVersionString");
    // A missing build key still yields the parentheses, e.g. "1.0 ()".
    return withBuildNumber ? shortVersion + " (" + infoText("CFBundleVersion") + ")" : shortVersion;
}

std::string KVReview::machine() {
    utsname system{};
    // If uname fails the identifier is empty; it matches no row and so comes back as the empty
    // text.
    return modelNameForIdentifier(uname(&system) == 0 ? system.machine : "");
}

std::string KVReview::modelNameForIdentifier(const std::string& identifier) {
    // E.g. "iPhone9,3" returns "iPhone 7"; an identifier no row lists is returned unchanged.
    for (const auto& model : deviceModels()) {
        for (const char* listed : model.identifiers) {
            if (identifier == listed) {
                return model.name;
            }
        }
    }
    return identifier;
}
