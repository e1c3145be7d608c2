#pragma once

#include <cstdint>

// Counts, while one lives, the waits for a lock held elsewhere that the phone's connections begin
// on any thread, as their busy handler begins them: however its pauses are cut to the time left,
// one wait counts once.
class BusyWaits {
public:
    BusyWaits();
    BusyWaits(const BusyWaits&) = delete;
    BusyWaits& operator=(const BusyWaits&) = delete;

    int count() const;

private:
    std::uint64_t before_;
};
