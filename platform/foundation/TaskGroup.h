#pragma once

#include <atomic>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace platform {

// The work that one cause started: the background tasks it queued, and those that these tasks and
// the main-loop tasks they posted queued in turn. A task belongs to the group that was current
// where it was queued and runs with that group current, so the results a background task hands
// back to the main loop belong to its group; RunLoop::performAndAwaitItsWork waits for one group's
// background tasks alone and meanwhile runs only the main-loop tasks of its action.
//
// Groups belong to actions: a main-loop task queued outside any group and each firing of a timer
// run in a group that is an action of its own, and a group made while another's work runs belongs
// to that group's action.
class TaskGroup : public std::enable_shared_from_this<TaskGroup> {
public:
    // A group of the enclosing group's action, or an action of its own without one.
    explicit TaskGroup(const std::shared_ptr<TaskGroup>& enclosing = nullptr);

    // The group of the task running on this thread; null outside any.
    static std::shared_ptr<TaskGroup> current();
    // The group that began the action this group belongs to (this one for an action's own group).
    std::shared_ptr<TaskGroup> action();

    // Makes a group (or none) current on this thread while it lives.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<TaskGroup> group);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<TaskGroup> previous_;
    };

    // One background task of a group (or of none) in flight while it lives.
    class Pending {
    public:
        explicit Pending(std::shared_ptr<TaskGroup> group);
        ~Pending();
        Pending(Pending&& other) noexcept = default;
        Pending& operator=(Pending&&) = delete;
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;

    private:
        std::shared_ptr<TaskGroup> group_;
    };

    // The task as a background task of the current group: in flight until it has run or is
    // dropped, run with the group current.
    static Task counted(Task task);

    bool hasBackgroundTasks() const { return backgroundTasks_.load() > 0; }

private:
    std::shared_ptr<TaskGroup> enclosingAction_;
    std::atomic<int> backgroundTasks_{0};
};

}  // namespace platform
