/*
 * Moves a transfer from Waiting to Delivering to Finished, or straight from Waiting to Finished by
 * cancel(), all under one mutex. cancel() and beginDelivery() race for a waiting transfer, and
 * only one of them wins.
 */
#include "platform/services/WatchSessionTransfer.h"

#include <utility>

namespace platform {

bool WatchSessionTransfer::isTransferring() const {
    std::lock_guard lock(mutex_);
    return stage_ != Stage::Finished;
}

void WatchSessionTransfer::cancel() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        if (stage_ != Stage::Waiting) {
            return;
        }
        stage_ = Stage::Finished;
        // The handler is taken out under the lock but run after it, so it runs at most once and
        // may call back into this transfer without deadlocking on the non-recursive mutex.
        handler = std::exchange(cancelHandler_, nullptr);
    }
    if (handler) {
        handler();
    }
}

void WatchSessionTransfer::setCancelHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    cancelHandler_ = std::move(handler);
}

bool WatchSessionTransfer::beginDelivery() {
    std::lock_guard lock(mutex_);
    if (stage_ != Stage::Waiting) {
        return false;
    }
    stage_ = Stage::Delivering;
    cancelHandler_ = nullptr;
    return true;
}

void WatchSessionTransfer::finish() {
    std::lock_guard lock(mutex_);
    stage_ = Stage::Finished;
    cancelHandler_ = nullptr;
}

}  // namespace platform
