#pragma once

class TQGoalView;

// Hears the fitness test's page move on.
class TQGoalViewDelegate {
public:
    virtual ~TQGoalViewDelegate() = default;
    virtual void selectGoalViewDidSelectNext(TQGoalView& view) = 0;
};
