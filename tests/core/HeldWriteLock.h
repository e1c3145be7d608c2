#pragma once

#include <filesystem>

#include "core/SQLiteConnection.h"

// Another process's hold on the database's write lock, for as long as the object lives: a
// connection of its own has begun a write transaction, so every write of the program waits out
// its busy timeout and fails, while reads still work; an exclusive hold (a transaction that is
// writing out its changes) fails the reads too. The program's busy timeout is cut short
// meanwhile, so a test does not wait seconds for each refusal.
class HeldWriteLock {
public:
    static constexpr int kShortBusyTimeoutMilliseconds = 50;
    enum class Readers { Admitted, ShutOut };

    explicit HeldWriteLock(const std::filesystem::path& database, Readers readers = Readers::Admitted);
    ~HeldWriteLock();
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    bool isHeld() const { return held_; }

private:
    SQLiteConnection holder_;
    bool held_ = false;
};
