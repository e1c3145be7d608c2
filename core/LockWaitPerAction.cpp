#include "core/LockWaitPerAction.h"

#include <memory>

#include "platform/foundation/RunLoop.h"

namespace {

// Lives as long as the task posted when the main thread's wait ran out: until that task has run,
// or the loop dropped it with the rest of its queue. Main thread only.
std::weak_ptr<const int> spentUntilNextTurn;

}  // namespace

bool LockWaitPerAction::isSpent() {
    return platform::RunLoop::main().isMainThread() && !spentUntilNextTurn.expired();
}

void LockWaitPerAction::ranOut() {
    if (!platform::RunLoop::main().isMainThread()) {
        return;
    }
    auto turn = std::make_shared<const int>(0);
    spentUntilNextTurn = turn;
    platform::RunLoop::main().post([turn] {});
}
