#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// The kernel's input and output counters of this process, all its threads together (/proc/self/io).
class ProcessIOCounters {
public:
    // The bytes passed to write calls so far ("wchar"): every byte, whether it reached a disk or
    // stayed in a cache.
    static std::uint64_t bytesWritten() {
        std::ifstream io("/proc/self/io");
        std::string name;
        for (std::uint64_t value = 0; io >> name >> value;) {
            if (name == "wchar:") {
                return value;
            }
        }
        return 0;
    }
};
