#include "core/LockWaitPerAction.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskGroup.h"

namespace {

// The actions whose wait ran out, for as long as their work lasts. Main thread only.
std::vector<std::weak_ptr<platform::TaskGroup>> spentActions;

// Lives as long as the task posted when a wait outside any action ran out: until that task has
// run, or the loop dropped it with the rest of its queue. Main thread only.
std::weak_ptr<const int> spentUntilNextTurn;

}  // namespace

bool LockWaitPerAction::isSpent() {
    if (!platform::RunLoop::main().isMainThread()) {
        return false;
    }
    const auto group = platform::TaskGroup::current();
    if (!group) {
        return !spentUntilNextTurn.expired();
    }
    const auto action = group->action();
    return std::any_of(spentActions.begin(), spentActions.end(),
                       [&action](const auto& spent) { return spent.lock() == action; });
}

void LockWaitPerAction::ranOut() {
    if (!platform::RunLoop::main().isMainThread()) {
        return;
    }
    const auto group = platform::TaskGroup::current();
    if (!group) {
        auto turn = std::make_shared<const int>(0);
        spentUntilNextTurn = turn;
        platform::RunLoop::main().post([turn] {});
        return;
    }
    std::erase_if(spentActions, [](const auto& spent) { return spent.expired(); });
    spentActions.push_back(group->action());
}
