#pragma once

#include <functional>
#include <string>

namespace platform {

// Asks the person, once enough days and uses have passed, to rate the application in the store.
// Uses are counted in the standard defaults ("ratingUseCount"), so other parts may read them.
class RatePrompt {
public:
    RatePrompt() = default;
    static RatePrompt& shared();

    double daysUntilPrompt = 30;
    long usesUntilPrompt = 10;
    std::string applicationName = "Kelvaro";
    // Opens the store page when the person agrees.
    std::function<void()> openStorePage;

    // One use at each launch and each return to the foreground; shows the prompt when due.
    void appLaunched();
    void appEnteredForeground();
    long useCount() const;
    bool isDue() const;

private:
    void countUse();
    void showIfDue();
};

}  // namespace platform
