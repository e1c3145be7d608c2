#pragma once

#include "core/KVConstants.h"
#include "platform/foundation/UserDefaults.h"

// The two defaults stores: the application's own, and the one it shares with the watch under
// the edition's application group.
class KVDefaults {
public:
    static platform::UserDefaults& standard() { return platform::UserDefaults::standardUserDefaults(); }
    static platform::UserDefaults& group() {
        return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    }
};
