#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/WatchPeerState.h"
#include "platform/services/WatchRoute.h"
#include "platform/services/WatchSessionDelegate.h"
#include "platform/services/WatchSessionError.h"
#include "platform/services/WatchSessionFileTransfer.h"
#include "platform/services/WatchSessionUserInfoTransfer.h"

namespace platform {

class WatchPeer;

// The phone's side of the link to the companion watch. Its counterpart is the WatchPeer, which
// runs in this process and keeps a mirrored copy of what it receives. Everything that goes to
// the watch travels on one background queue in the order it was sent; the delegate is called
// on another background queue. Tests wait for both with RunLoop::main().runUntilIdle().
class WatchSession {
public:
    using ReplyHandler = std::function<void(const Dictionary&)>;
    using ErrorHandler = std::function<void(const WatchSessionError&)>;

    static WatchSession& defaultSession();
    // Whether the device supports a watch at all: phones do, tablets do not. Tests may say
    // otherwise until the next reset.
    static bool isSupported();
    static void setSupported(bool supported);

    // The delegate is not owned; it must outlive the session's use of it.
    void setDelegate(WatchSessionDelegate* delegate);
    WatchSessionDelegate* delegate() const;

    WatchSessionActivationState activationState() const;
    bool isPaired() const;
    bool isWatchAppInstalled() const;
    // Live messages reach the watch now.
    bool isReachable() const;

    // Completes on the delegate's queue, once the watch has answered; does nothing while
    // activated or activating.
    void activate();

    // A live message; the error handler hears of a watch that is not reachable or a message that
    // could not be delivered.
    void sendMessage(const Dictionary& message, ReplyHandler replyHandler, ErrorHandler errorHandler);
    // Replaces the context; of several contexts sent before the watch takes one, only the latest
    // arrives.
    std::optional<WatchSessionError> updateApplicationContext(const Dictionary& applicationContext);
    Dictionary applicationContext() const;
    Dictionary receivedApplicationContext() const;
    // Queued transfers, accepted from the call of activate() on; each one arrives, in order,
    // unless it is cancelled before. The delegate hears when each one has finished.
    std::shared_ptr<WatchSessionUserInfoTransfer> transferUserInfo(const Dictionary& userInfo);
    std::shared_ptr<WatchSessionFileTransfer> transferFile(const std::filesystem::path& file,
                                                           const std::optional<Dictionary>& metadata);
    std::vector<std::shared_ptr<WatchSessionFileTransfer>> outstandingFileTransfers() const;
    std::vector<std::shared_ptr<WatchSessionUserInfoTransfer>> outstandingUserInfoTransfers() const;

    WatchPeer& peer();
    // Nothing sent is still on its way to the watch (nor waiting while it sleeps).
    bool hasNothingOnItsWay() const;

    // Back to a new session with a peer in its first state and the device's own support; the
    // delegate stays (tests, with no delivery in flight).
    void reset();

    class Impl;

private:
    friend class WatchPeer;
    WatchSession();

    // From the peer: a dictionary for the delegate; false while the session is not activated.
    bool deliverFromPeer(const Dictionary& dictionary, WatchRoute route);
    void peerDidChange(const WatchPeerState& before, const WatchPeerState& after);

    std::shared_ptr<Impl> impl_;
    std::unique_ptr<WatchPeer> peer_;
};

}  // namespace platform
