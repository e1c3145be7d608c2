#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Turns SIGINT and SIGTERM into a call of the handler on a thread of its own, so that the main
// loop can end normally and pending state is written. A second signal ends the process at once.
// Construct it first in main: threads started later inherit the blocked signals.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> handler);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void await();

    std::function<void()> handler_;
    std::atomic<bool> finishing_ = false;
    std::thread thread_;
};
