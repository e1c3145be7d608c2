/*
 * Keeps a process-wide registry of begun tasks, keyed by identifier, behind one mutex.
 * beginBackgroundTask adds an entry with its expiry handler, and endBackgroundTask removes it or
 * counts an unbalanced end. expireAll marks every open task expired and posts each handler not yet
 * run to the main run loop. Entries stay until ended or reset, so an expired task is still listed
 * by openTasks.
 */
#include "platform/services/BackgroundTasks.h"

#include <map>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

struct OpenTask {
    BackgroundTask task;
    std::function<void()> expirationHandler;
};

struct Registry {
    std::mutex mutex;
    std::map<BackgroundTaskIdentifier, OpenTask> open;
    // Identifiers are pre-incremented from invalid (0), so the first is 1 and 0 is never handed
    // out; reset keeps this value, so identifiers stay unique afterwards.
    BackgroundTaskIdentifier last = BackgroundTasks::invalid;
    std::uint64_t unbalancedEnds = 0;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

BackgroundTaskIdentifier BackgroundTasks::beginBackgroundTask(std::function<void()> expirationHandler) {
    std::lock_guard lock(registry().mutex);
    const BackgroundTaskIdentifier identifier = ++registry().last;
    registry().open[identifier] = {{identifier, Clock::now(), false}, std::move(expirationHandler)};
    return identifier;
}

void BackgroundTasks::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    std::lock_guard lock(registry().mutex);
    if (registry().open.erase(identifier) == 0) {
        ++registry().unbalancedEnds;
    }
}

std::vector<BackgroundTask> BackgroundTasks::openTasks() {
    std::lock_guard lock(registry().mutex);
    std::vector<BackgroundTask> tasks;
    for (const auto& [identifier, open] : registry().open) {
        tasks.push_back(open.task);
    }
    return tasks;
}

std::uint64_t BackgroundTasks::unbalancedEnds() {
    std::lock_guard lock(registry().mutex);
    return registry().unbalancedEnds;
}

void BackgroundTasks::expireAll() {
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(registry().mutex);
        for (auto& [identifier, open] : registry().open) {
            // The expired flag makes each handler run at most once: a second expireAll skips tasks
            // already expired.
            if (!open.task.expired && open.expirationHandler) {
                handlers.push_back(open.expirationHandler);
            }
            open.task.expired = true;
        }
    }
    // Handlers are posted only after the lock is released, so the registry mutex is not held while
    // the run loop takes them. Each handler runs later on the main thread, where it may call
    // endBackgroundTask.
    for (auto& handler : handlers) {
        RunLoop::main().post(std::move(handler));
    }
}

void BackgroundTasks::reset() {
    std::lock_guard lock(registry().mutex);
    registry().open.clear();
    registry().unbalancedEnds = 0;
}

}  // namespace platform
