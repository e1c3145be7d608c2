#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "generator/TQDefaultViewDelegate.h"
#include "generator/TQGoalViewDelegate.h"
#include "generator/TQPersonalDataViewDelegate.h"
#include "generator/TQTestExerciseViewDelegate.h"
#include "platform/components/IntroViewDelegate.h"
#include "platform/foundation/Date.h"

class TQPageView;

namespace platform {
class IntroView;
class UserDefaults;
class View;
class ViewController;
}  // namespace platform

// The fitness test of the Torsa edition: eight pages over the root screen (welcome, personal
// data, goal, introduction, push-ups, wall sit, plank, finish) that move only forward. The last
// page generates a workout from the results, then closes the pages, schedules the next test 30
// days later and posts "WorkoutGeneratedSuccessfully"; a workout that cannot be stored keeps the
// test on its last page. Skipping closes the pages and changes nothing.
class TQFitnessTestController : public std::enable_shared_from_this<TQFitnessTestController>,
                                public TQDefaultViewDelegate,
                                public TQPersonalDataViewDelegate,
                                public TQGoalViewDelegate,
                                public TQTestExerciseViewDelegate,
                                public platform::IntroViewDelegate {
public:
    static constexpr double kNextTestInterval = 2592000;
    static constexpr const char* kNextTestKey = "nextDateForFitnessTest";

    explicit TQFitnessTestController(const std::weak_ptr<platform::ViewController>& rootViewController);

    void show();
    // Kept; the test never calls it.
    void setCompletionBlock(std::function<void()> completion) { completionBlock_ = std::move(completion); }
    const std::function<void()>& completionBlock() const { return completionBlock_; }

    // The stored date of the next test; none before the first finished test.
    static std::optional<platform::Date> nextDateForFitnessTest();

    void defaultViewDidSelectNext(TQDefaultView& view) override;
    void selectUnitViewDidSelectNext(TQPersonalDataView& view) override;
    void selectGoalViewDidSelectNext(TQGoalView& view) override;
    void testExerciseViewDidSelectNext(TQTestExerciseView& view) override;
    void introDidFinish(platform::IntroView& view) override;

    std::shared_ptr<platform::ViewController> rootViewController;
    std::shared_ptr<platform::IntroView> welcomeView;
    std::shared_ptr<platform::View> backgroundView;
    // The eight pages in order.
    std::vector<std::shared_ptr<TQPageView>> pageViews;

private:
    void nextPage();
    void finish();
    void scheduleNextTest();
    void closeBackdrop(const std::function<void()>& completion);

    std::function<void()> completionBlock_;
    bool finishing_ = false;
};
