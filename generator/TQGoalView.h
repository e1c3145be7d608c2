#pragma once

#include <memory>

#include "generator/TQGoalViewDelegate.h"
#include "generator/TQPageView.h"

namespace platform {
class SegmentedControl;
}

// The fitness test's page of the goal; continuing stores the chosen goal key as "kUserGoal" in
// the group defaults.
class TQGoalView : public TQPageView {
public:
    static std::shared_ptr<TQGoalView> create(platform::Rect frame);
    explicit TQGoalView(platform::Rect frame) : TQPageView(frame) {}
    std::string typeName() const override { return "TQGoalView"; }

    std::shared_ptr<platform::SegmentedControl> goalControl;
    std::weak_ptr<TQGoalViewDelegate> delegate;

    // The goal keys of the plans, in the order of the control's segments.
    static const char* goalKeyAt(long segment);

protected:
    void continuePressed() override;
    void layoutContent() override;
};
