#pragma once

#include <cassert>

#include "platform/foundation/RunLoop.h"

namespace platform {

// Views and controllers live on the main thread only.
inline void assertMainThread() {
    assert(RunLoop::main().isMainThread());
}

}  // namespace platform
