/*
 * Declares the callbacks a watch session makes into its delegate, and the session's three
 * activation states. Every callback takes the session by reference and has an empty default body,
 * so a subclass overrides only the events it cares about and the rest are ignored. Finished
 * transfers arrive with the transfer object and an optional error.
 */
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/services/WatchSessionError.h"
#include "platform/services/WatchSessionFileTransfer.h"
#include "platform/services/WatchSessionUserInfoTransfer.h"

namespace platform {

class WatchSession;
// The states activationState() reports and the activation-complete callback passes on.
enum class WatchSessionActivationState { NotActivated, Inactive, Activated };

// The session's delegate. Every call arrives on a background queue, one at a time, in the
// order the events happened.
class WatchSessionDelegate {
public:
    // Virtual so that a delegate deleted through a base pointer runs its own destructor.
    virtual ~WatchSessionDelegate() = default;

    virtual void sessionActivationDidCompleteWithStateError(WatchSession&, WatchSessionActivationState,
                                                            const std::optional<WatchSessionError>&) {}
    virtual void sessionDidBecomeInactive(WatchSession&) {}
    virtual void sessionDidDeactivate(WatchSession&) {}
    // Paired or installed changed.
    virtual void sessionWatchStateDidChange(WatchSession&) {}
    virtual void sessionReachabilityDidChange(WatchSession&) {}
    virtual void sessionDidReceiveMessage(WatchSession&, const Dictionary&) {}
    virtual void sessionDidReceiveApplicationContext(WatchSession&, const Dictionary&) {}
    virtual void sessionDidReceiveUserInfo(WatchSession&, const Dictionary&) {}
    virtual void sessionDidFinishFileTransferError(WatchSession&,
                                                   const std::shared_ptr<WatchSessionFileTransfer>&,
                                                   const std::optional<WatchSessionError>&) {}
    virtual void sessionDidFinishUserInfoTransferError(WatchSession&,
                                                       const std::shared_ptr<WatchSessionUserInfoTransfer>&,
                                                       const std::optional<WatchSessionError>&) {}
};

}  // namespace platform
