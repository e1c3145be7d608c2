#include "platform/services/SerialQueue.h"

#include <deque>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"

namespace platform {

class SerialQueue::State : public std::enable_shared_from_this<SerialQueue::State> {
public:
    void add(Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        startDrainLocked();
    }

    void setSuspended(bool suspended) {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
        startDrainLocked();
    }

    void clear() {
        std::deque<Task> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }

private:
    void startDrainLocked() {
        if (draining_ || suspended_ || tasks_.empty()) {
            return;
        }
        draining_ = true;
        DispatchQueue::global(QueuePriority::Default, [self = shared_from_this()] { self->drain(); });
    }

    void drain() {
        while (Task task = next()) {
            task();
        }
    }

    Task next() {
        std::lock_guard lock(mutex_);
        if (suspended_ || tasks_.empty()) {
            draining_ = false;
            return nullptr;
        }
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        return task;
    }

    std::mutex mutex_;
    std::deque<Task> tasks_;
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

}  // namespace platform
