/*
 * Counts uses of the application in the standard user defaults and, once both the use count and
 * the days since the first counted use reach their thresholds, presents a three-choice alert on
 * the key window's topmost view controller. All state lives in the defaults, so the shared
 * instance and any other RatePrompt read and write the same numbers. Every answer writes back:
 * rating or refusing sets the finished flag, which keeps isDue false from then on, while "later"
 * restarts both the clock and the count.
 */
#include "platform/components/RatePrompt.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr const char* kUseCountKey = "ratingUseCount";
constexpr const char* kFirstUseKey = "ratingFirstUseDate";
constexpr const char* kFinishedKey = "ratingFinished";
constexpr double kSecondsPerDay = 86400;

UserDefaults& defaults() {
    return UserDefaults::standardUserDefaults();
}

}  // namespace

RatePrompt& RatePrompt::shared() {
    static RatePrompt prompt;
    return prompt;
}

long RatePrompt::useCount() const {
    return static_cast<long>(defaults().integerForKey(kUseCountKey));
}

void RatePrompt::countUse() {
    // The first-use date is written only when absent, so days are counted from the first counted
    // use, or from the last "Remind Me Later".
    if (!defaults().dateForKey(kFirstUseKey)) {
        defaults().setObject(kFirstUseKey, Clock::now());
    }
    defaults().setInteger(kUseCountKey, useCount() + 1);
}

bool RatePrompt::isDue() const {
    const auto firstUse = defaults().dateForKey(kFirstUseKey);
    // With no first-use date nothing is due. With 30 days and 10 uses, a tenth use 29 days after
    // the first is not due; the same use at 30 days is.
    return firstUse && !defaults().boolForKey(kFinishedKey) && useCount() >= usesUntilPrompt &&
           Clock::now().secondsSince(*firstUse) >= daysUntilPrompt * kSecondsPerDay;
}

void RatePrompt::appLaunched() {
    // The use is counted before the check, so this launch itself can make the prompt due.
    countUse();
    showIfDue();
}

void RatePrompt::appEnteredForeground() {
    countUse();
    showIfDue();
}

void RatePrompt::showIfDue() {
    const auto window = Application::shared().window();
    const auto presenter = window ? window->topViewController() : nullptr;
    // Without a presenter nothing is recorded, so the prompt waits for a later use that finds one.
    if (!isDue() || !presenter) {
        return;
    }
    auto alert = AlertController::create(
        LocalizedUI("RateTitle", "Rate " + applicationName),
        LocalizedUI("RateMessage", "If you enjoy using " + applicationName +
                                       ", would you take a moment to rate it? Thanks for your support!"),
        AlertControllerStyle::Alert);
    alert->addAction(AlertAction::create(LocalizedUI("RateNow", "Rate Now"), AlertActionStyle::Default,
                                         [this](AlertAction&) {
                                             // The flag is set before the callback, so the prompt
                                             // ends even when no store-page callback is set.
                                             defaults().setBool(kFinishedKey, true);
                                             if (openStorePage) {
                                                 openStorePage();
                                             }
                                         }));
    alert->addAction(AlertAction::create(LocalizedUI("RateLater", "Remind Me Later"),
                                         AlertActionStyle::Default, [](AlertAction&) {
                                             // Both the date and the count restart, so the full
                                             // number of days and uses must pass again.
                                             defaults().setObject(kFirstUseKey, Clock::now());
                                             defaults().setInteger(kUseCountKey, 0);
                                         }));
    alert->addAction(AlertAction::create(LocalizedUI("RateNever", "No, Thanks"), AlertActionStyle::Cancel,
                                         [](AlertAction&) { defaults().setBool(kFinishedKey, true); }));
    presenter->presentViewController(alert, true);
}

}  // namespace platform
