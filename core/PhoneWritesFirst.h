#pragma once

#include <cstdint>

// The phone's writes go before the watch's statements. The phone's connections wait for a lock
// with busyHandler, which notes the wait while the SQLite call that met the lock lasts; the
// watch's queue asks waitWhilePhoneWaits before each statement, so it starts none while a save
// of the person's waits, and the lock that the statement under way gives up goes to the save.
class PhoneWritesFirst {
public:
    // Waits for a lock as sqlite3_busy_timeout does, for at most the milliseconds that the
    // argument holds as an integer, and not at all where the action's wait is spent
    // (LockWaitPerAction). Within a Call, the wait counts until the Call ends.
    static int busyHandler(void* milliseconds, int count);
    // Returns once no connection of the phone waits for a lock.
    static void waitWhilePhoneWaits();
    // The waits for a lock that the phone's connections have begun on this thread.
    static std::uint64_t waitsBegun();
    // The waits for a lock that the phone's connections have begun on any thread.
    static std::uint64_t waitsBegunOnAnyThread();

    // One SQLite call of the phone's on this thread (a prepare or a step).
    class Call {
    public:
        Call();
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };
};
