/*
 * Builds the goal page with a three-segment control, the first segment preselected. Continuing
 * saves the matching plan goal key as "kUserGoal" and only then tells the delegate.
 */
#include "generator/TQGoalView.h"

#include "core/KVDefaults.h"
#include "core/SettingsChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/SegmentedControl.h"

namespace {

constexpr const char* kGoalKeys[] = {"Fat loss", "HIIT (cardio endurance)", "muscle tone"};

}  // namespace

std::shared_ptr<TQGoalView> TQGoalView::create(platform::Rect frame) {
    auto view = std::make_shared<TQGoalView>(frame);
    view->buildPage();
    view->goalControl = platform::SegmentedControl::create(
        {platform::LocalizedUI("TQGoalFatLoss", "Fat loss"), platform::LocalizedUI("TQGoalHIIT", "Endurance"),
         platform::LocalizedUI("TQGoalMuscleTone", "Tone")});
    view->goalControl->setSelectedSegmentIndex(0);
    view->addSubview(view->goalControl);
    return view;
}

// Any index below 0 or above 2 falls back to the first key. For example, 5 or -1 both give "Fat
// loss".
const char* TQGoalView::goalKeyAt(long segment) {
    return segment >= 0 && segment < 3 ? kGoalKeys[segment] : kGoalKeys[0];
}

void TQGoalView::continuePressed() {
    // If the save fails, the page stays put and the delegate is not told.
    if (!SettingsChange::save(KVDefaults::group(), "kUserGoal",
                              goalKeyAt(goalControl->selectedSegmentIndex()))) {
        return;
    }
    if (auto listener = delegate.lock()) {
        listener->selectGoalViewDidSelectNext(*this);
    }
}

void TQGoalView::layoutContent() {
    if (goalControl) {
        const auto content = contentFrame();
        // The control spans the content width at the top of the content area.
        goalControl->setFrame(
            platform::Rect::make(content.origin.x, content.origin.y, content.width(), kControlHeight));
    }
}
