/*
 * Error codes with a readable description, returned by updateApplicationContext or passed to the
 * session's error handlers.
 */
#pragma once

#include <string>

namespace platform {

enum class WatchSessionErrorCode {
    NotSupported,
    SessionNotActivated,
    DeviceNotPaired,
    WatchAppNotInstalled,
    NotReachable,
    DeliveryFailed,
    FileNotFound,
    TransferCancelled,
};

struct WatchSessionError {
    WatchSessionErrorCode code;
    std::string description;
};

}  // namespace platform
