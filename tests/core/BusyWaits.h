#pragma once

// Counts, while one lives, the waits for a lock held elsewhere of every connection opened from its
// creation on: SQLite's busy handler begins each wait with a sleep of one millisecond, which the
// default file system layer, wrapped for the purpose, counts.
class BusyWaits {
public:
    BusyWaits();
    ~BusyWaits();
    BusyWaits(const BusyWaits&) = delete;
    BusyWaits& operator=(const BusyWaits&) = delete;

    int count() const;
};
