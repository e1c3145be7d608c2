#include "logging/KVWorkoutSummaryViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

void KVWorkoutSummaryViewController::viewDidLoad() {
    setTitle(workoutName);
    std::weak_ptr<KVWorkoutSummaryViewController> weak = sharedAs<KVWorkoutSummaryViewController>();
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak] {
            if (auto self = weak.lock()) {
                self->dismissViewController(true);
            }
        }));
}
