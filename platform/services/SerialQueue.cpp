/*
 * Runs tasks one at a time, in the order they were added, from a deque behind one mutex. A single
 * drain job on DispatchQueue::global empties that deque. The job starts when a task arrives or the
 * queue resumes, and it ends when it finds the queue empty or suspended. The job holds the shared
 * State, so the State outlives a SerialQueue that is destroyed mid-drain.
 */
#include "platform/services/SerialQueue.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TaskGroup.h"

namespace platform {

class SerialQueue::State : public std::enable_shared_from_this<SerialQueue::State> {
public:
    void add(Task task) {
        std::lock_guard lock(mutex_);
        Queued queued{TaskGroup::current(), std::move(task), std::nullopt};
        if (!suspended_) {
            queued.inFlight.emplace(queued.group);
        }
        tasks_.push_back(std::move(queued));
        startDrainLocked();
    }

    void setSuspended(bool suspended) {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
        for (auto& queued : tasks_) {
            if (suspended) {
                queued.inFlight.reset();
            } else if (!queued.inFlight) {
                queued.inFlight.emplace(queued.group);
            }
        }
        startDrainLocked();
    }

    bool isIdle() {
        std::lock_guard lock(mutex_);
        // draining_ also covers a task that has been popped but is still running.
        return tasks_.empty() && !draining_;
    }

    void clear() {
        std::deque<Queued> dropped;
        std::lock_guard lock(mutex_);
        // The tasks leave under the lock but are destroyed after the lock is released, since
        // dropped outlives lock, so a task's destructor may call back into the queue without
        // deadlock.
        dropped.swap(tasks_);
    }

private:
    // A task runs with the group of whoever added it, and counts for that group while the queue is
    // not suspended: the tasks of a suspended queue are not in flight.
    struct Queued {
        std::shared_ptr<TaskGroup> group;
        Task task;
        std::optional<TaskGroup::Pending> inFlight;
    };

    void startDrainLocked() {
        if (draining_ || suspended_ || tasks_.empty()) {
            return;
        }
        draining_ = true;
        TaskGroup::Scope outsideAnyGroup(nullptr);
        DispatchQueue::global(QueuePriority::Default, [self = shared_from_this()] { self->drain(); });
    }

    void drain() {
        // queued is destroyed at the end of each pass, so the task's in-flight count is held until
        // the task returns.
        while (auto queued = next()) {
            TaskGroup::Scope scope(queued->group);
            queued->task();
        }
    }

    std::optional<Queued> next() {
        std::lock_guard lock(mutex_);
        if (suspended_ || tasks_.empty()) {
            // This is cleared under the same lock as the check, so a task added right after finds
            // draining_ false and starts a new drain.
            draining_ = false;
            return std::nullopt;
        }
        Queued queued = std::move(tasks_.front());
        tasks_.pop_front();
        return queued;
    }

    std::mutex mutex_;
    std::deque<Queued> tasks_;
    bool draining_ = false;
    bool suspended_ = false;
};

SerialQueue::SerialQueue() : state_(std::make_shared<State>()) {}

void SerialQueue::async(Task task) {
    state_->add(std::move(task));
}

void SerialQueue::suspend() {
    state_->setSuspended(true);
}

void SerialQueue::resume() {
    state_->setSuspended(false);
}

void SerialQueue::clear() {
    state_->clear();
}

bool SerialQueue::isIdle() const {
    return state_->isIdle();
}

}  // namespace platform
