#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace platform {

struct CanOpenURLQuery {
    std::string address;
    bool answer = false;
    Date date;
};

// The other applications on this device: the browser, mail and the store, nothing else. So an
// address of a web page, a mail, a telephone number or the store can be opened, while the address
// of another application ("fb://profile/...", "twitter://user?...") cannot, and the caller falls
// back to the web page. Every question is recorded for the panel. Safe to use from any thread.
class ExternalApplications {
public:
    static bool canOpenURL(const std::string& address);
    static std::vector<CanOpenURLQuery> queries();
    static void clearQueries();
};

}  // namespace platform
