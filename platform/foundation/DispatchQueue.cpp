/*
 * Runs background tasks on two worker threads held by one pool for the whole process, built on
 * first use, and posts main-thread tasks to the main run loop. Each background task is wrapped by
 * TaskGroup::counted, raises the in-flight count when it is queued, and lowers it only after it
 * has run and been destroyed. The main run loop is then woken. Default tasks always go before
 * background ones, and waitUntilDrained sleeps until the count reaches zero.
 */
#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/TaskGroup.h"

namespace platform {

namespace {

constexpr int workerCount = 2;

// A small pool of worker threads shared by both priorities; default work is taken first.
class WorkerPool {
public:
    // As a function-local static, the pool is built on the first call and destroyed at exit, which
    // joins the workers.
    static WorkerPool& shared() {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Tasks still queued are dropped without running; a task already running finishes
            // before its thread joins.
            defaultTasks_.clear();
            backgroundTasks_.clear();
        }
        taskAvailable_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }

    void submit(QueuePriority priority, Task task) {
        {
            std::lock_guard lock(mutex_);
            // The count rises under the same lock as the push, so a waiter cannot see zero between
            // queuing and running.
            ++inFlight_;
            (priority == QueuePriority::Background ? backgroundTasks_ : defaultTasks_)
                .push_back(std::move(task));
        }
        taskAvailable_.notify_one();
    }

    int inFlight() const { return inFlight_.load(); }

    void waitUntilDrained() {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [this] { return inFlight_.load() == 0; });
    }

private:
    WorkerPool() {
        // The main loop must outlive the workers, which wake it when they finish.
        RunLoop::main();
        for (int index = 0; index < workerCount; ++index) {
            threads_.emplace_back([this] { work(); });
        }
    }

    void work() {
        while (auto task = nextTask()) {
            task();
            // The task is cleared before finishTask, so what it captured is destroyed before the
            // count can reach zero and wake waiters.
            task = nullptr;
            finishTask();
        }
    }

    Task nextTask() {
        std::unique_lock lock(mutex_);
        taskAvailable_.wait(
            lock, [this] { return stopping_ || !defaultTasks_.empty() || !backgroundTasks_.empty(); });
        if (stopping_) {
            return nullptr;
        }
        // Background tasks run only while no default task waits, so a steady stream of default
        // work holds them back.
        auto& tasks = defaultTasks_.empty() ? backgroundTasks_ : defaultTasks_;
        Task task = std::move(tasks.front());
        tasks.pop_front();
        return task;
    }

    void finishTask() {
        {
            std::lock_guard lock(mutex_);
            // The decrement happens under the mutex, so waitUntilDrained cannot check the count
            // and go to sleep between the decrement and the notify.
            if (--inFlight_ == 0) {
                drained_.notify_all();
            }
        }
        // The main loop is woken after every task so it checks the work in flight again.
        RunLoop::main().wake();
    }

    std::mutex mutex_;
    std::condition_variable taskAvailable_;
    std::condition_variable drained_;
    std::deque<Task> defaultTasks_;
    std::deque<Task> backgroundTasks_;
    std::atomic<int> inFlight_{0};
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void DispatchQueue::global(QueuePriority priority, Task task) {
    WorkerPool::shared().submit(priority, TaskGroup::counted(std::move(task)));
}

void DispatchQueue::main(Task task) {
    RunLoop::main().post(std::move(task));
}

int DispatchQueue::inFlight() {
    return WorkerPool::shared().inFlight();
}

void DispatchQueue::waitUntilDrained() {
    WorkerPool::shared().waitUntilDrained();
}

}  // namespace platform
