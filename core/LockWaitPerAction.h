#pragma once

// A person's action waits for a lock held elsewhere once. An action is the work of one task group's
// action (platform::TaskGroup): an event applied to the window, a timer's firing, a task queued
// from outside the main loop, with the tasks each of them posts. When a wait of the main thread
// has run out, the statements of that action which meet a lock fail at once, without a wait of
// their own: a screen that reads several times as it opens says after one wait that it could not
// read. Every other action, one queued while this one waited included, waits for itself. Work of
// the main thread outside any action (before the loop runs, between two of its runs) counts as one
// action until the loop next runs a task. Other threads wait at every statement.
class LockWaitPerAction {
public:
    // Whether a wait for a lock that begins on this thread is to give up at once.
    static bool isSpent();
    // A wait for a lock on this thread has run out.
    static void ranOut();
};
