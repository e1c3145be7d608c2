/*
 * Tracks which task group is current on each thread and counts each group's background tasks in
 * flight. counted wraps a task so that a shared Pending keeps the count up until the last copy of
 * the wrapper is gone, and Scope makes the group current while it runs.
 */
#include "platform/foundation/TaskGroup.h"

#include <utility>

namespace platform {

namespace {

thread_local std::shared_ptr<TaskGroup> currentGroup;

}  // namespace

// Taking the enclosing group's action, not the group itself, keeps every group one step from its
// action.
TaskGroup::TaskGroup(const std::shared_ptr<TaskGroup>& enclosing)
    : enclosingAction_(enclosing ? enclosing->action() : nullptr) {}

std::shared_ptr<TaskGroup> TaskGroup::current() {
    return currentGroup;
}

std::shared_ptr<TaskGroup> TaskGroup::action() {
    return enclosingAction_ ? enclosingAction_ : shared_from_this();
}

TaskGroup::Scope::Scope(std::shared_ptr<TaskGroup> group)
    : previous_(std::exchange(currentGroup, std::move(group))) {}

TaskGroup::Scope::~Scope() {
    currentGroup = std::move(previous_);
}

TaskGroup::Pending::Pending(std::shared_ptr<TaskGroup> group) : group_(std::move(group)) {
    if (group_) {
        ++group_->backgroundTasks_;
    }
}

TaskGroup::Pending::~Pending() {
    if (group_) {
        --group_->backgroundTasks_;
        // Wakes the main loop so a wait on this group's background work checks the count again.
        RunLoop::main().wake();
    }
}

Task TaskGroup::counted(Task task) {
    auto group = current();
    if (!group) {
        return task;
    }
    // The last copy of the task ends the count, whether it ran or was dropped.
    auto pending = std::make_shared<Pending>(group);
    return [group = std::move(group), pending = std::move(pending), task = std::move(task)] {
        Scope scope(group);
        task();
    };
}

}  // namespace platform
