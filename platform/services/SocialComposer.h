#pragma once

#include <string>
#include <vector>

namespace platform {

// The social networks' composers. No network's application is installed here, so no composer
// is ever available; every question is recorded for the panel. Safe to use from any thread.
class SocialComposer {
public:
    static constexpr const char* serviceTypeFacebook = "com.apple.social.facebook";
    static constexpr const char* serviceTypeTwitter = "com.apple.social.twitter";

    static bool isAvailableForServiceType(const std::string& serviceType);
    // The service types asked about, in order.
    static std::vector<std::string> availabilityQueries();
    static void clearQueries();
};

}  // namespace platform
