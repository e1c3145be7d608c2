#pragma once

class KVWorkoutTimerView;

// Receives the taps of the workout timer bar.
class KVWorkoutTimerViewDelegate {
public:
    virtual ~KVWorkoutTimerViewDelegate() = default;
    virtual void didTapStartButtonInWorkoutTimerView(KVWorkoutTimerView&) {}
    virtual void didTapStopButtonInWorkoutTimerView(KVWorkoutTimerView&) {}
};
