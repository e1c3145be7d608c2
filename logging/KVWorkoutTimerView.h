#pragma once

#include <memory>
#include <vector>

#include "logging/KVWorkoutTimerViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

class WorkoutTimerButton;
namespace platform {
class Button;
}

// The workout timer bar under a workout's exercise list: Start while no workout runs; Stop and
// the running time while one runs. All three controls are invisible until a layout type is set.
class KVWorkoutTimerView : public platform::View {
public:
    static constexpr double kAnimationDuration = 0.2;

    explicit KVWorkoutTimerView(platform::Rect frame);
    static std::shared_ptr<KVWorkoutTimerView> create(platform::Rect frame);
    std::string typeName() const override { return "KVWorkoutTimerView"; }

    long layoutType() const { return layoutType_; }
    void setLayoutType(long type);
    void setLayoutType(long type, bool animated);
    void didTapStartButton();
    void didTapStopButton();
    void didTapWorkoutTimerButton() {}
    void styleDidChangeNotification();
    platform::Rect stopButtonFrame() const;
    void layoutSubviews() override;

    std::weak_ptr<KVWorkoutTimerViewDelegate> delegate;
    std::shared_ptr<platform::View> lineView;
    std::shared_ptr<WorkoutTimerButton> workoutTimerButton;
    std::shared_ptr<platform::Button> startButton;
    std::shared_ptr<platform::Button> stopButton;

private:
    void configure();
    std::shared_ptr<platform::Button> makeButton(const char* image, const char* titleKey,
                                                 void (KVWorkoutTimerView::*tap)());

    long layoutType_ = -1;
    std::vector<platform::ObservationToken> observations_;
};
