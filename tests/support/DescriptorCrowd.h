#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "support/LoweredDescriptorLimit.h"

// Takes every file descriptor the process may still open while it lives, as a crowd of
// connections at the descriptor limit does: each open, socket or pipe fails with EMFILE meanwhile.
class DescriptorCrowd {
public:
    DescriptorCrowd() : limit_(512) {
        for (int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC); descriptor >= 0;
             descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
            descriptors_.push_back(descriptor);
        }
    }
    ~DescriptorCrowd() { leave(); }
    DescriptorCrowd(const DescriptorCrowd&) = delete;
    DescriptorCrowd& operator=(const DescriptorCrowd&) = delete;

    // Gives the descriptors back before the crowd ends.
    void leave() {
        for (const int descriptor : descriptors_) {
            ::close(descriptor);
        }
        descriptors_.clear();
    }

private:
    LoweredDescriptorLimit limit_;
    std::vector<int> descriptors_;
};
