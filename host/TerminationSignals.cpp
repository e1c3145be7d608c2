/*
 * Blocks SIGINT and SIGTERM in the constructing thread and collects them with sigwait on a thread
 * of its own, which runs the handler on the first signal and exits at once with 130 on the second.
 */
#include "host/TerminationSignals.h"

#include <pthread.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int interruptedExitCode = 130;

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> handler) : handler_(std::move(handler)) {
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    thread_ = std::thread([this] { await(); });
}

TerminationSignals::~TerminationSignals() {
    // finishing_ is set before the destructor sends its own SIGTERM, so the waiting thread leaves
    // its loop instead of treating it as a second signal.
    finishing_ = true;
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
}

void TerminationSignals::await() {
    const sigset_t set = terminationSet();
    bool signalled = false;
    int signal = 0;
    while (sigwait(&set, &signal) == 0 && !finishing_) {
        if (signalled) {
            std::_Exit(interruptedExitCode);
        }
        signalled = true;
        handler_();
    }
}
