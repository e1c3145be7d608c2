#pragma once

// A person's action waits for a lock held elsewhere once. When a wait of the main thread has run
// out, the main thread's statements that meet a lock fail at once, without a wait of their own,
// until the main loop turns to the work queued after that wait: a screen that reads several times
// as it opens says after one wait that it could not read, and the person's next action waits
// again. Other threads wait at every statement.
class LockWaitPerAction {
public:
    // Whether a wait for a lock that begins on this thread is to give up at once.
    static bool isSpent();
    // A wait for a lock on this thread has run out.
    static void ranOut();
};
