/*
 * Runs tasks and timers on one thread from a single queue ordered by due time, then by posting
 * order. Posts, delayed posts and timers all become Entry values, enqueued under the mutex, which
 * wakes waiters through a condition variable. The run methods take entries out through an
 * Admission filter that decides which queued entries may run now, and run each with its TaskGroup
 * in scope. Repeating timers are re-enqueued after each firing. Time is read through Clock, so
 * virtual time can be advanced instead of waited for.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TaskGroup.h"

namespace platform {

namespace {

// scheduleTimer raises smaller intervals to this, so nextFiring never divides by zero.
constexpr double minimumTimerInterval = 0.0001;
// How long serveUntilStopped sleeps between checks when the clock is virtual and cannot be waited
// on.
constexpr double virtualTimePollSeconds = 0.01;
// Caps a real-time wait, so a far-off due time is re-checked at least once a second.
constexpr double realTimeMaximumWaitSeconds = 1.0;

class RunLoopTimer : public Timer {
public:
    RunLoopTimer(double interval, bool repeats, Task task)
        : interval_(interval), repeats_(repeats), task_(std::move(task)) {}

    void invalidate() override {
        // Declared before the lock, so the task's captures are destroyed after the lock is
        // released.
        Task released;
        std::lock_guard lock(mutex_);
        valid_ = false;
        released = std::exchange(task_, nullptr);
    }

    bool isValid() const override {
        std::lock_guard lock(mutex_);
        return valid_;
    }

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // A one-shot timer is no longer valid once it fired.
    void fire() {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (!valid_) {
                return;
            }
            if (repeats_) {
                // A repeating timer runs a copy, so the task stays for later firings, and the call
                // happens outside the lock, where the task may invalidate its own timer.
                task = task_;
            } else {
                valid_ = false;
                task = std::exchange(task_, nullptr);
            }
        }
        task();
    }

private:
    mutable std::mutex mutex_;
    bool valid_ = true;
    const double interval_;
    const bool repeats_;
    Task task_;
};

// A task runs with the group it was posted in; a timer's firing, and a task posted outside any
// group, each run as an action of their own.
struct Entry {
    Date due;
    // Set for posts without delay; takeDueLocked treats such entries as due whatever the clock
    // says.
    bool immediate = false;
    Task task;
    std::shared_ptr<RunLoopTimer> timer;
    std::shared_ptr<TaskGroup> group;
};

using EntryKey = std::pair<double, std::uint64_t>;

// Which entries a run of the loop takes now; the others wait in the queue.
using Admission = std::function<bool(const Entry&)>;

bool admitsAll(const Entry&) {
    return true;
}

// While an action's work is awaited: the tasks it posts and the results its background work hands
// back. The steps it set for later come after its answer, and so does every other action's work.
Admission ownImmediateTasksOf(const TaskGroup* action) {
    return [action](const Entry& entry) {
        // Admits only immediate entries whose group belongs to the same action, compared by
        // pointer.
        return entry.immediate && entry.group && entry.group->action().get() == action;
    };
}

// A task posted outside any action: another page's event, a result from another thread.
bool isArrivalFromOutside(const Entry& entry) {
    return entry.immediate && !entry.group;
}

// While a task waits for a moment: what falls due meanwhile, but not what arrives from outside,
// which comes after the waiting task.
bool isNoArrivalFromOutside(const Entry& entry) {
    return !isArrivalFromOutside(entry);
}

}  // namespace

class RunLoop::Impl {
public:
    Impl() : mainThread_(std::this_thread::get_id()) {}

    void enqueue(Entry entry) {
        {
            std::lock_guard lock(mutex_);
            // Keys order by due time, then by sequence, so entries due at the same moment run in
            // posting order and never collide in the map.
            const EntryKey key{entry.due.secondsSince1970, nextSequence_++};
            queue_.emplace(key, std::move(entry));
        }
        // Notified after unlocking, so any waiting run method re-checks the queue.
        wakeup_.notify_all();
    }

    // Takes the next due entry; waits while nothing is due but background work is in flight: the
    // group's, or without a group any.
    std::optional<Entry> takeDueOrAwaitBackground(TaskGroup* group) {
        std::unique_lock lock(mutex_);
        const auto awaitedAction = group ? group->action() : nullptr;
        // With no group, or a group without an action, any entry may run.
        const Admission admits = awaitedAction ? ownImmediateTasksOf(awaitedAction.get()) : admitsAll;
        while (true) {
            if (auto entry = takeDueLocked(admits)) {
                return entry;
            }
            // Nothing admitted is due: return if no background work is pending, else sleep until
            // the condition variable is notified.
            if (group ? !group->hasBackgroundTasks() : DispatchQueue::inFlight() == 0) {
                return std::nullopt;
            }
            wakeup_.wait(lock);
        }
    }

    // maxIterations bounds how many entries run, so a task that keeps reposting cannot loop
    // forever.
    void runUntilNothingDueOrAwaited(TaskGroup* group, int maxIterations) {
        for (int iteration = 0; iteration < maxIterations; ++iteration) {
            auto entry = takeDueOrAwaitBackground(group);
            if (!entry) {
                return;
            }
            run(*entry);
        }
    }

    void serveUntilStopped() {
        std::unique_lock lock(mutex_);
        while (!stopRequested_) {
            if (auto entry = takeDueLocked(admitsAll)) {
                // Entries run without the lock, so a task can post or stop the loop.
                lock.unlock();
                run(*entry);
                lock.lock();
                continue;
            }
            waitForNextLocked(lock);
        }
        // Cleared on the way out; a stop requested while not serving ends the next run at once.
        stopRequested_ = false;
    }

    void runUntil(Date date) {
        // Inside a running task, arrivals from outside wait until that task ends; from top level
        // everything runs.
        const Admission admits = isRunningTask() ? Admission(isNoArrivalFromOutside) : admitsAll;
        std::unique_lock lock(mutex_);
        while (true) {
            const Date now = Clock::now();
            // Only entries due by the earlier of now and the target date are taken.
            if (auto entry = takeDueByLocked(std::min(now, date), admits)) {
                lock.unlock();
                run(*entry);
                lock.lock();
                continue;
            }
            if (date <= now) {
                return;
            }
            // Wakes at the first admitted due time, capped at the target: with a target 5 s away
            // and an entry due in 2 s, it waits 2 s, runs it, then waits the remaining 3.
            const Date next = std::min(nextDueLocked(admits).value_or(date), date);
            if (Clock::isVirtual()) {
                // Virtual time jumps forward instead of sleeping.
                Clock::advance(next.secondsSince(now));
            } else {
                // A notify can end the wait early; the loop then re-checks.
                wakeup_.wait_for(lock, std::chrono::duration<double>(next.secondsSince(now)));
            }
        }
    }

    void requestStop() {
        {
            std::lock_guard lock(mutex_);
            stopRequested_ = true;
        }
        wakeup_.notify_all();
    }

    void wake() {
        std::lock_guard lock(mutex_);
        wakeup_.notify_all();
    }

    void dropEverything() {
        // Entries are swapped out under the lock, and timers are invalidated after it is released,
        // so the dropped tasks are destroyed outside the loop's lock.
        std::map<EntryKey, Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(queue_);
            stopRequested_ = false;
        }
        for (auto& [key, entry] : dropped) {
            if (entry.timer) {
                entry.timer->invalidate();
            }
        }
    }

    void run(Entry& entry) {
        // Counted before running, so isRunningTask sees nested runs; the Ended guard decrements
        // even if the task throws.
        ++runningTasks_;
        struct Ended {
            int& running;
            ~Ended() { --running; }
        } ended{runningTasks_};
        // A task without a group, and every timer firing, runs in a fresh group of its own.
        TaskGroup::Scope scope(entry.group ? entry.group : std::make_shared<TaskGroup>());
        if (!entry.timer) {
            entry.task();
            return;
        }
        entry.timer->fire();
        // Only a repeating timer not invalidated during its task is re-enqueued, with no group and
        // not immediate.
        if (entry.timer->isValid()) {
            enqueue(
                Entry{nextFiring(entry.due, entry.timer->interval()), false, nullptr, entry.timer, nullptr});
        }
    }

    bool isRunningTask() const { return runningTasks_ > 0; }
    bool isMainThread() const { return mainThread_.load() == std::this_thread::get_id(); }
    void adoptCurrentThread() { mainThread_ = std::this_thread::get_id(); }

private:
    // Keeps the timer's phase and skips missed firings: with previous 10, interval 2 and now 15,
    // missed = floor(5/2) = 2, so next is 10 + 3*2 = 16.
    static Date nextFiring(Date previous, double interval) {
        const Date now = Clock::now();
        Date next = previous.addingSeconds(interval);
        if (next <= now) {
            const double missed = std::floor(now.secondsSince(previous) / interval);
            next = previous.addingSeconds((missed + 1) * interval);
        }
        return next;
    }

    // The first admitted entry due.
    std::optional<Entry> takeDueLocked(const Admission& admits) {
        const Date now = Clock::now();
        for (auto it = queue_.begin(); it != queue_.end();) {
            Entry& entry = it->second;
            // Invalidated timers are purged as they are met.
            if (entry.timer && !entry.timer->isValid()) {
                it = queue_.erase(it);
                continue;
            }
            if (admits(entry) && (entry.immediate || entry.due <= now)) {
                Entry taken = std::move(entry);
                queue_.erase(it);
                return taken;
            }
            ++it;
        }
        return std::nullopt;
    }

    // The first admitted entry due by the date, in the order they fell due.
    std::optional<Entry> takeDueByLocked(Date date, const Admission& admits) {
        // The scan stops at the first entry due after the date, since keys are ordered by due
        // time.
        for (auto it = queue_.begin(); it != queue_.end() && it->second.due <= date;) {
            if (it->second.timer && !it->second.timer->isValid()) {
                it = queue_.erase(it);
                continue;
            }
            if (!admits(it->second)) {
                ++it;
                continue;
            }
            Entry taken = std::move(it->second);
            queue_.erase(it);
            return taken;
        }
        return std::nullopt;
    }

    std::optional<Date> nextDueLocked(const Admission& admits) const {
        const auto next = std::find_if(queue_.begin(), queue_.end(),
                                       [&admits](const auto& queued) { return admits(queued.second); });
        // Key order makes this the earliest admitted due time.
        return next == queue_.end() ? std::nullopt : std::optional(next->second.due);
    }

    void waitForNextLocked(std::unique_lock<std::mutex>& lock) {
        // With an empty queue, it waits until an enqueue, wake or stop notifies.
        if (queue_.empty()) {
            wakeup_.wait(lock);
            return;
        }
        double seconds = virtualTimePollSeconds;
        if (!Clock::isVirtual()) {
            // Only the front entry is looked at; a due time already past gives a zero wait.
            const double untilNext = queue_.begin()->second.due.secondsSince(Clock::now());
            seconds = std::clamp(untilNext, 0.0, realTimeMaximumWaitSeconds);
        }
        wakeup_.wait_for(lock, std::chrono::duration<double>(seconds));
    }

    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::map<EntryKey, Entry> queue_;
    std::uint64_t nextSequence_ = 0;
    bool stopRequested_ = false;
    // Atomic because isMainThread may be called from any thread while adoptCurrentThread changes
    // it.
    std::atomic<std::thread::id> mainThread_;
    // Tasks being run on the main thread (more than one while a task runs the loop itself).
    int runningTasks_ = 0;
};

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop& RunLoop::main() {
    static RunLoop mainLoop;
    return mainLoop;
}

void RunLoop::post(Task task) {
    // Tied to the group current at posting, so an action awaiting its work can admit it.
    impl_->enqueue(Entry{Clock::now(), true, std::move(task), nullptr, TaskGroup::current()});
}

void RunLoop::postDelayed(double seconds, Task task) {
    // Zero, negative and NaN delays all post immediately.
    const bool immediate = !(seconds > 0);
    impl_->enqueue(Entry{Clock::now().addingSeconds(immediate ? 0 : seconds), immediate, std::move(task),
                         nullptr, TaskGroup::current()});
}

void RunLoop::whenCurrentTaskEnds(Task task) {
    // Inside a running task, the work is deferred to the queue; outside any task, it runs at once.
    if (impl_->isRunningTask()) {
        post(std::move(task));
    } else {
        task();
    }
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Task task) {
    const double effectiveInterval = std::max(interval, minimumTimerInterval);
    auto timer = std::make_shared<RunLoopTimer>(effectiveInterval, repeats, std::move(task));
    impl_->enqueue(Entry{Clock::now().addingSeconds(effectiveInterval), false, nullptr, timer, nullptr});
    return timer;
}

void RunLoop::runUntilIdle(int maxIterations) {
    impl_->runUntilNothingDueOrAwaited(nullptr, maxIterations);
}

void RunLoop::performAndAwaitItsWork(const Task& task, int maxIterations) {
    // The task runs in a fresh group built from the current one, so what it posts carries this
    // group, and the run that follows waits on it.
    const auto group = std::make_shared<TaskGroup>(TaskGroup::current());
    {
        TaskGroup::Scope scope(group);
        // The scope ends before the loop runs, so the awaited work is found through the entries'
        // groups, not through the current group.
        task();
    }
    impl_->runUntilNothingDueOrAwaited(group.get(), maxIterations);
}

void RunLoop::runUntil(Date date) {
    impl_->runUntil(date);
}

void RunLoop::run() {
    impl_->serveUntilStopped();
}

void RunLoop::stop() {
    impl_->requestStop();
}

void RunLoop::wake() {
    impl_->wake();
}

bool RunLoop::isMainThread() const {
    return impl_->isMainThread();
}

void RunLoop::adoptCurrentThread() {
    impl_->adoptCurrentThread();
}

void RunLoop::reset() {
    impl_->dropEverything();
}

}  // namespace platform
