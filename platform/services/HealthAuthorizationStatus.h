#pragma once

namespace platform {

// The platform's raw values: 2 is the one that allows saving.
enum class HealthAuthorizationStatus { NotDetermined = 0, SharingDenied = 1, SharingAuthorized = 2 };

}  // namespace platform
