#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Date.h"

namespace platform {

using Task = std::function<void()>;

// A repeating or one-shot timer of the main run loop; invalidate() stops it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

// The one main run loop. Tasks posted from any thread run on the thread that runs the loop.
class RunLoop {
public:
    static RunLoop& main();

    void post(Task task);
    void postDelayed(double seconds, Task task);
    // Runs the task once the task of the loop now running has ended (it may still wait a while,
    // for the database say); at once when the loop runs none.
    void whenCurrentTaskEnds(Task task);
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Task task);

    // Runs due tasks and timers until nothing is due and no background work is in flight
    // (bounded by maxIterations). In virtual time, timers fire once the clock has reached them.
    // A repeating timer that missed several firings fires once, then at its next time after now.
    void runUntilIdle(int maxIterations = 100000);
    // Runs the task, then the tasks its action posts and the results its background work hands
    // back, until the background work that the task started, directly or through the tasks it
    // posted (its TaskGroup), has ended; other background work in flight goes on meanwhile. All
    // other work waits until after: the tasks of other actions and those posted outside any
    // action (from other threads too), timer firings, and the steps any action set for later
    // (delayed tasks), the task's own action included.
    void performAndAwaitItsWork(const Task& task, int maxIterations = 100000);
    // Runs due tasks and timers, in the order they fell due, until the clock has reached the date
    // and every one due by then has run; those due later wait. In virtual time the clock moves on
    // to the next one due, or to the date. Called while a task runs, it leaves the tasks posted
    // outside any action meanwhile (another page's event, say) until after that task.
    void runUntil(Date date);
    // Runs until stop() is called, sleeping until the next task or timer.
    void run();
    void stop();
    // Wakes the loop when it waits for background work (called when such work finishes).
    void wake();

    bool isMainThread() const;
    // Makes the calling thread the main thread (done once at start and by each test).
    void adoptCurrentThread();
    // Drops every pending task and timer: by each test, and by main at a stop, so that the queued
    // work ends while the services it uses still run.
    void reset();

    class Impl;

private:
    RunLoop();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
