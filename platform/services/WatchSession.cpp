/*
 * Connects the phone to the in-process WatchPeer with two serial queues: `link` carries everything
 * bound for the watch in order, and `callbacks` carries every delegate call and handler answer
 * back. A send or transfer is checked against support, activation and the peer's switches when it
 * is made. It then goes onto `link`, where it is checked again when it runs, because the switches
 * may have changed while it waited. The peer reports its own switch changes through peerDidChange,
 * which can deactivate the session on unpairing and suspends `link` while the watch sleeps. Impl's
 * fields are shared across both queues and callers under Impl::mutex, and the support override is
 * shared under its own mutex.
 */
#include "platform/services/WatchSession.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/TaskGroup.h"
#include "platform/graphics/Device.h"
#include "platform/services/SerialQueue.h"
#include "platform/services/WatchPeer.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Set by tests; otherwise phones support a watch and tablets do not.
std::mutex supportMutex;
// Empty means support follows the device idiom; setSupported fills it and reset() empties it
// again.
std::optional<bool> supportOverride;

bool supported() {
    std::lock_guard lock(supportMutex);
    // An override wins even when it is false on a phone; without one, only the Phone idiom counts
    // as supported.
    return supportOverride.value_or(Device::current().idiom == InterfaceIdiom::Phone);
}

WatchSessionError errorWithCode(WatchSessionErrorCode code) {
    switch (code) {
        case WatchSessionErrorCode::NotSupported:
            return {code, "The device does not support a watch."};
        case WatchSessionErrorCode::SessionNotActivated:
            return {code, "The session is not activated."};
        case WatchSessionErrorCode::DeviceNotPaired:
            return {code, "No watch is paired."};
        case WatchSessionErrorCode::WatchAppNotInstalled:
            return {code, "The watch application is not installed."};
        case WatchSessionErrorCode::NotReachable:
            return {code, "The watch is not reachable."};
        case WatchSessionErrorCode::DeliveryFailed:
            return {code, "The message could not be delivered."};
        case WatchSessionErrorCode::FileNotFound:
            return {code, "The file does not exist."};
        case WatchSessionErrorCode::TransferCancelled:
            return {code, "The transfer was cancelled."};
    }
    // Reached only by a value outside the listed codes, which then carries an empty description.
    return {code, ""};
}

// Transfers need only pairing and the installed app; one sent to a sleeping watch waits on the
// suspended link rather than failing.
bool takesTransfers(const WatchPeerState& peer) {
    return peer.paired && peer.watchAppInstalled;
}

// Live messages also need the watch in front and awake, so a sleeping watch refuses them even
// while paired and installed.
bool takesLiveMessages(const WatchPeerState& peer) {
    return takesTransfers(peer) && peer.reachable && !peer.asleep;
}

template <typename Transfer>
void removeTransfer(std::vector<std::shared_ptr<Transfer>>& transfers,
                    const std::shared_ptr<Transfer>& transfer) {
    // Matches by pointer identity, so only this very transfer object is dropped, never another
    // with equal contents.
    transfers.erase(std::remove(transfers.begin(), transfers.end(), transfer), transfers.end());
}

}  // namespace

class WatchSession::Impl {
public:
    // Guards the delegate, the activation state, `activating`, the three contexts and both
    // outstanding lists.
    std::mutex mutex;
    WatchSessionDelegate* delegate = nullptr;
    WatchSessionActivationState state = WatchSessionActivationState::NotActivated;
    // True from activate() until completion runs on `callbacks`; a second activate() meanwhile
    // does nothing, and transferRefusal already accepts transfers.
    bool activating = false;
    Dictionary applicationContext;
    Dictionary receivedApplicationContext;
    // The newest context waiting on the link; while it is set, one delivery task is already
    // queued, so later updates only replace it.
    std::optional<Dictionary> contextOnTheWay;
    std::vector<std::shared_ptr<WatchSessionFileTransfer>> fileTransfers;
    std::vector<std::shared_ptr<WatchSessionUserInfoTransfer>> userInfoTransfers;
    // What goes to the watch, in order; suspended while the watch sleeps. What the watch does
    // with it (its waits for its copy's lock) is no part of the phone's action that sent it.
    SerialQueue link;
    // The delegate's calls and the handlers' answers.
    SerialQueue callbacks;

    void toWatch(Task task) {
        // Queues with no current task group, so the queued work is not counted as part of the
        // caller's action.
        TaskGroup::Scope outsideAnyAction(nullptr);
        link.async(std::move(task));
    }

    WatchSessionDelegate* currentDelegate() {
        std::lock_guard lock(mutex);
        return delegate;
    }

    // Why a transfer cannot be accepted now, if it cannot.
    std::optional<WatchSessionErrorCode> transferRefusal(const WatchPeerState& peer) {
        std::lock_guard lock(mutex);
        if (!supported()) {
            return WatchSessionErrorCode::NotSupported;
        }
        // Transfers are accepted during activation; only a session neither activated nor
        // activating refuses them.
        if (state != WatchSessionActivationState::Activated && !activating) {
            return WatchSessionErrorCode::SessionNotActivated;
        }
        if (!peer.paired) {
            return WatchSessionErrorCode::DeviceNotPaired;
        }
        if (!peer.watchAppInstalled) {
            return WatchSessionErrorCode::WatchAppNotInstalled;
        }
        return std::nullopt;
    }

    // Queues a transfer for the watch unless it is refused. `report` tells the delegate how the
    // transfer finished; `deliver` hands it to the peer, which must still take transfers then.
    template <typename Transfer, typename Report, typename Deliver>
    void queueTransfer(const std::shared_ptr<Transfer>& transfer,
                       std::vector<std::shared_ptr<Transfer>>& outstanding,
                       std::optional<WatchSessionErrorCode> refusal, WatchPeer& peer, Report report,
                       Deliver deliver) {
        // Marks the transfer finished, drops it from the outstanding list and reports on
        // `callbacks` to whichever delegate is set at that moment; no delegate means no report.
        auto finished = [this, transfer, &outstanding, report](std::optional<WatchSessionErrorCode> code) {
            transfer->finish();
            {
                std::lock_guard lock(mutex);
                removeTransfer(outstanding, transfer);
            }
            callbacks.async([this, transfer, code, report] {
                if (auto* listener = currentDelegate()) {
                    report(*listener, transfer, code ? std::optional(errorWithCode(*code)) : std::nullopt);
                }
            });
        };
        // A refused transfer is never listed as outstanding, yet the delegate still hears of it
        // with the refusal's error.
        if (refusal) {
            finished(refusal);
            return;
        }
        {
            std::lock_guard lock(mutex);
            outstanding.push_back(transfer);
        }
        // Cancelling reports TransferCancelled through the same path as a delivery.
        transfer->setCancelHandler([finished] { finished(WatchSessionErrorCode::TransferCancelled); });
        toWatch([&peer, transfer, finished, deliver] {
            // When beginDelivery answers false, the task ends here without finishing or reporting
            // the transfer.
            if (!transfer->beginDelivery()) {
                return;
            }
            // Rechecked when the task runs; a watch unpaired or uninstalled while the transfer
            // waited reports DeviceNotPaired in either case.
            if (!takesTransfers(peer.switches())) {
                finished(WatchSessionErrorCode::DeviceNotPaired);
                return;
            }
            deliver(peer, *transfer);
            finished(std::nullopt);
        });
    }
};

WatchSession& WatchSession::defaultSession() {
    // One session for the process, built on first use.
    static WatchSession session;
    return session;
}

// The peer keeps a reference to this session for its own sends and state changes.
WatchSession::WatchSession() : impl_(std::make_shared<Impl>()), peer_(std::make_unique<WatchPeer>(*this)) {}

bool WatchSession::isSupported() {
    return supported();
}

void WatchSession::setSupported(bool isSupported) {
    std::lock_guard lock(supportMutex);
    supportOverride = isSupported;
}

void WatchSession::setDelegate(WatchSessionDelegate* delegate) {
    std::lock_guard lock(impl_->mutex);
    impl_->delegate = delegate;
}

WatchSessionDelegate* WatchSession::delegate() const {
    return impl_->currentDelegate();
}

WatchSessionActivationState WatchSession::activationState() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state;
}

bool WatchSession::isPaired() const {
    // An unsupported device reports no pairing whatever the peer's switches say.
    return supported() && peer_->switches().paired;
}

bool WatchSession::isWatchAppInstalled() const {
    return supported() && takesTransfers(peer_->switches());
}

// Unlike the transfer checks, this also needs activation to have completed, not merely begun.
bool WatchSession::isReachable() const {
    return supported() && activationState() == WatchSessionActivationState::Activated &&
           takesLiveMessages(peer_->switches());
}

void WatchSession::activate() {
    {
        std::lock_guard lock(impl_->mutex);
        // Already activating or activated: nothing to do. An Inactive or NotActivated session
        // after unpairing may activate again.
        if (!supported() || impl_->activating || impl_->state == WatchSessionActivationState::Activated) {
            return;
        }
        impl_->activating = true;
    }
    // Going through `link` first means activation completes only after everything queued on the
    // link before it, and waits while a sleeping watch keeps the link suspended. The state is set
    // before the delegate hears, and the peer is told last.
    impl_->toWatch([this] {
        impl_->callbacks.async([this] {
            {
                std::lock_guard lock(impl_->mutex);
                impl_->state = WatchSessionActivationState::Activated;
                impl_->activating = false;
            }
            if (auto* delegate = impl_->currentDelegate()) {
                delegate->sessionActivationDidCompleteWithStateError(
                    *this, WatchSessionActivationState::Activated, std::nullopt);
            }
            peer_->sessionDidActivate();
        });
    });
}

void WatchSession::sendMessage(const Dictionary& message, ReplyHandler replyHandler,
                               ErrorHandler errorHandler) {
    // Errors are posted on `callbacks`; with no error handler a failure is silent.
    auto fail = [this, errorHandler](WatchSessionErrorCode code) {
        if (errorHandler) {
            impl_->callbacks.async([errorHandler, code] { errorHandler(errorWithCode(code)); });
        }
    };
    // transferRefusal still lets an activating session through, so the next check demands a
    // completed activation before reachability is tested.
    if (const auto refusal = impl_->transferRefusal(peer_->switches())) {
        fail(*refusal);
        return;
    }
    if (activationState() != WatchSessionActivationState::Activated) {
        fail(WatchSessionErrorCode::SessionNotActivated);
        return;
    }
    if (!isReachable()) {
        fail(WatchSessionErrorCode::NotReachable);
        return;
    }
    impl_->toWatch([this, message, replyHandler, fail] {
        // The switches are read again when the task runs: a watch that fell asleep, left the front
        // or was set to fail live messages meanwhile gives DeliveryFailed.
        const WatchPeerState peerNow = peer_->switches();
        if (!takesLiveMessages(peerNow) || peerNow.failsLiveMessages) {
            fail(WatchSessionErrorCode::DeliveryFailed);
            return;
        }
        const Dictionary reply = peer_->receive(message, WatchRoute::Message);
        if (replyHandler) {
            impl_->callbacks.async([replyHandler, reply] { replyHandler(reply); });
        }
    });
}

std::optional<WatchSessionError> WatchSession::updateApplicationContext(
    const Dictionary& applicationContext) {
    if (const auto refusal = impl_->transferRefusal(peer_->switches())) {
        return errorWithCode(*refusal);
    }
    // Coalescing example: three updates made while the watch sleeps queue one task, and on waking
    // the watch receives only the third context.
    bool alreadyOnTheWay = false;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->state != WatchSessionActivationState::Activated) {
            return errorWithCode(WatchSessionErrorCode::SessionNotActivated);
        }
        // Stored as the current context even if it never reaches the watch.
        impl_->applicationContext = applicationContext;
        alreadyOnTheWay = impl_->contextOnTheWay.has_value();
        impl_->contextOnTheWay = applicationContext;
    }
    if (!alreadyOnTheWay) {
        impl_->toWatch([this] {
            std::optional<Dictionary> context;
            {
                std::lock_guard lock(impl_->mutex);
                // Swapping empties the pending slot, so the next update queues a fresh delivery
                // task.
                context.swap(impl_->contextOnTheWay);
            }
            // A watch that no longer takes transfers when the task runs simply loses this context;
            // no error is reported.
            if (context && takesTransfers(peer_->switches())) {
                peer_->receive(*context, WatchRoute::ApplicationContext);
            }
        });
    }
    return std::nullopt;
}

Dictionary WatchSession::applicationContext() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->applicationContext;
}

Dictionary WatchSession::receivedApplicationContext() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->receivedApplicationContext;
}

std::shared_ptr<WatchSessionUserInfoTransfer> WatchSession::transferUserInfo(const Dictionary& userInfo) {
    auto transfer = std::make_shared<WatchSessionUserInfoTransfer>(userInfo);
    impl_->queueTransfer(
        transfer, impl_->userInfoTransfers, impl_->transferRefusal(peer_->switches()), *peer_,
        [this](WatchSessionDelegate& delegate, const auto& finishedTransfer, const auto& error) {
            delegate.sessionDidFinishUserInfoTransferError(*this, finishedTransfer, error);
        },
        [](WatchPeer& peer, const WatchSessionUserInfoTransfer& delivered) {
            peer.receive(delivered.userInfo(), WatchRoute::UserInfo);
        });
    return transfer;
}

std::shared_ptr<WatchSessionFileTransfer> WatchSession::transferFile(
    const fs::path& file, const std::optional<Dictionary>& metadata) {
    auto transfer = std::make_shared<WatchSessionFileTransfer>(file, metadata);
    auto refusal = impl_->transferRefusal(peer_->switches());
    std::error_code error;
    // The file is checked only when nothing else refused the transfer, so an earlier refusal
    // reason takes precedence over FileNotFound.
    if (!refusal && !fs::is_regular_file(file, error)) {
        refusal = WatchSessionErrorCode::FileNotFound;
    }
    impl_->queueTransfer(
        transfer, impl_->fileTransfers, refusal, *peer_,
        [this](WatchSessionDelegate& delegate, const auto& finishedTransfer, const auto& error) {
            delegate.sessionDidFinishFileTransferError(*this, finishedTransfer, error);
        },
        [](WatchPeer& peer, const WatchSessionFileTransfer& delivered) {
            peer.receiveFile(delivered.file(), delivered.metadata());
        });
    return transfer;
}

std::vector<std::shared_ptr<WatchSessionFileTransfer>> WatchSession::outstandingFileTransfers() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fileTransfers;
}

std::vector<std::shared_ptr<WatchSessionUserInfoTransfer>> WatchSession::outstandingUserInfoTransfers()
    const {
    std::lock_guard lock(impl_->mutex);
    return impl_->userInfoTransfers;
}

WatchPeer& WatchSession::peer() {
    return *peer_;
}

// True only when neither the link nor the callback queue has work left.
bool WatchSession::hasNothingOnItsWay() const {
    return impl_->link.isIdle() && impl_->callbacks.isIdle();
}

void WatchSession::reset() {
    // Both queues are emptied before the link is resumed, so nothing left queued can run after the
    // reset.
    impl_->link.clear();
    impl_->callbacks.clear();
    impl_->link.resume();
    // Outstanding transfers are finished without any report to the delegate.
    for (const auto& transfer : outstandingFileTransfers()) {
        transfer->finish();
    }
    for (const auto& transfer : outstandingUserInfoTransfers()) {
        transfer->finish();
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->state = WatchSessionActivationState::NotActivated;
        impl_->activating = false;
        impl_->applicationContext.clear();
        impl_->receivedApplicationContext.clear();
        impl_->contextOnTheWay.reset();
        impl_->fileTransfers.clear();
        impl_->userInfoTransfers.clear();
    }
    peer_->reset();
    std::lock_guard lock(supportMutex);
    // The support override is cleared last, so support follows the device again afterwards.
    supportOverride.reset();
}

// The watch's sends reach the phone only while the session is activated; otherwise false is
// returned and the dictionary is dropped.
bool WatchSession::deliverFromPeer(const Dictionary& dictionary, WatchRoute route) {
    if (activationState() != WatchSessionActivationState::Activated) {
        return false;
    }
    impl_->callbacks.async([this, dictionary, route] {
        if (route == WatchRoute::ApplicationContext) {
            std::lock_guard lock(impl_->mutex);
            // The received context is recorded even when no delegate is set.
            impl_->receivedApplicationContext = dictionary;
        }
        auto* delegate = impl_->currentDelegate();
        if (!delegate) {
            return;
        }
        switch (route) {
            case WatchRoute::Message:
                delegate->sessionDidReceiveMessage(*this, dictionary);
                break;
            case WatchRoute::ApplicationContext:
                delegate->sessionDidReceiveApplicationContext(*this, dictionary);
                break;
            case WatchRoute::UserInfo:
                delegate->sessionDidReceiveUserInfo(*this, dictionary);
                break;
        }
    });
    return true;
}

// The delegate hears of the change before anything that the woken link delivers.
void WatchSession::peerDidChange(const WatchPeerState& before, const WatchPeerState& after) {
    // Unpairing an activated session moves it to Inactive at once, so checks made after this call
    // already see it inactive; NotActivated follows on `callbacks` between the two delegate calls.
    const bool unpaired = before.paired && !after.paired;
    bool deactivated = false;
    if (unpaired) {
        std::lock_guard lock(impl_->mutex);
        deactivated = impl_->state == WatchSessionActivationState::Activated;
        if (deactivated) {
            impl_->state = WatchSessionActivationState::Inactive;
        }
    }
    const bool watchStateChanged =
        before.paired != after.paired || before.watchAppInstalled != after.watchAppInstalled;
    // Reachability here ignores activation; only the peer's own switches decide whether the
    // delegate is told.
    const bool reachabilityChanged = takesLiveMessages(before) != takesLiveMessages(after);
    impl_->callbacks.async([this, deactivated, watchStateChanged, reachabilityChanged] {
        auto* delegate = impl_->currentDelegate();
        if (deactivated) {
            if (delegate) {
                delegate->sessionDidBecomeInactive(*this);
            }
            {
                std::lock_guard lock(impl_->mutex);
                impl_->state = WatchSessionActivationState::NotActivated;
            }
            if (delegate) {
                delegate->sessionDidDeactivate(*this);
            }
        }
        if (delegate && watchStateChanged) {
            delegate->sessionWatchStateDidChange(*this);
        }
        if (delegate && reachabilityChanged) {
            delegate->sessionReachabilityDidChange(*this);
        }
    });
    // Only a change of sleep touches the link; tasks queued while suspended stay in order and run
    // on waking.
    if (before.asleep != after.asleep) {
        after.asleep ? impl_->link.suspend() : impl_->link.resume();
    }
}

}  // namespace platform
