#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/ConnectionLimiter.h"
#include "host/LingeringCloser.h"
#include "host/RequestFraming.h"

// The server's workers: each accepted connection is watched by the limiter from the moment it
// is accepted until the library has closed it, and served by one worker; the next connection is
// accepted once the limiter has made room for this one. One that the limiter refuses is answered
// that the server is busy and ended without keeping a worker: at once where it was accepted, or,
// at the cap, once its client has let go. The library reads each
// request only once its head has arrived whole (see RequestFraming). A refused connection is
// still handed to the library, which closes its socket; what the library reads from it then is
// not served (see ConnectionLimiter::servesCurrent).
class ConnectionPool : public httplib::TaskQueue {
public:
    ConnectionPool(std::size_t threadCount, ConnectionLimiter& limiter, int port,
                   RequestFraming::Limits framing);
    ~ConnectionPool() override;

    void enqueue(std::function<void()> serve) override;
    void shutdown() override;

    // Waits for the next request's head on the current thread's connection: the request has
    // arrived, or the connection is cut.
    static void awaitRequest(ConnectionLimiter& limiter, RequestFraming& framing);

private:
    struct Job {
        std::function<void()> serve;
        int watched;
    };
    void work();
    void serve(const Job& job) const;
    void turnAway(Job job);

    ConnectionLimiter& limiter_;
    int port_;
    RequestFraming::Limits framing_;
    LingeringCloser turnedAway_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<Job> jobs_;
    bool shuttingDown_ = false;
    std::vector<std::thread> threads_;
};
