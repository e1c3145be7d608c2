#include "core/BusyWaits.h"

#include "core/PhoneWritesFirst.h"

// Takes the counter's value now; count returns the waits begun since, on any thread.
BusyWaits::BusyWaits() : before_(PhoneWritesFirst::waitsBegunOnAnyThread()) {}

int BusyWaits::count() const {
    return static_cast<int>(PhoneWritesFirst::waitsBegunOnAnyThread() - before_);
}
