#pragma once

#include "platform/foundation/Value.h"
#include "platform/services/WatchSessionTransfer.h"

namespace platform {

// A dictionary queued for the watch; every one is delivered, in order.
class WatchSessionUserInfoTransfer : public WatchSessionTransfer {
public:
    explicit WatchSessionUserInfoTransfer(Dictionary userInfo) : userInfo_(std::move(userInfo)) {}

    const Dictionary& userInfo() const { return userInfo_; }

private:
    const Dictionary userInfo_;
};

}  // namespace platform
