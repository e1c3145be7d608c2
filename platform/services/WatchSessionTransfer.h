#pragma once

#include <functional>
#include <mutex>

namespace platform {

// What the user-info and file transfers share: a transfer waits, is delivered once, or is
// cancelled while it still waits.
class WatchSessionTransfer {
public:
    virtual ~WatchSessionTransfer() = default;

    // True until the transfer was delivered, failed or was cancelled.
    bool isTransferring() const;
    // Cancels a transfer that still waits; one being delivered completes.
    void cancel();

    // Used by the session.
    void setCancelHandler(std::function<void()> handler);
    bool beginDelivery();
    void finish();

private:
    enum class Stage { Waiting, Delivering, Finished };

    mutable std::mutex mutex_;
    Stage stage_ = Stage::Waiting;
    std::function<void()> cancelHandler_;
};

}  // namespace platform
