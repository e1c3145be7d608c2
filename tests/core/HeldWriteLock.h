#pragma once

#include <filesystem>

#include "core/SQLiteConnection.h"

// Another process's hold on the database's write lock, for as long as the object lives: a
// connection of its own has begun a write transaction, so every write of the program waits out
// its busy timeout and fails, while reads still work. The program's busy timeout is cut short
// meanwhile, so a test does not wait seconds for each refusal.
class HeldWriteLock {
public:
    static constexpr int kShortBusyTimeoutMilliseconds = 50;

    explicit HeldWriteLock(const std::filesystem::path& database);
    ~HeldWriteLock();
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    bool isHeld() const { return held_; }

private:
    SQLiteConnection holder_;
    bool held_ = false;
};
