#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/ConnectionLimiter.h"

// The server's workers: each accepted connection is watched by the limiter from the moment it
// is accepted and served by one worker, unless the limiter refuses it.
class ConnectionPool : public httplib::TaskQueue {
public:
    ConnectionPool(std::size_t threadCount, ConnectionLimiter& limiter, int port);
    ~ConnectionPool() override;

    void enqueue(std::function<void()> serve) override;
    void shutdown() override;

private:
    struct Job {
        std::function<void()> serve;
        int watched;
    };
    void work();

    ConnectionLimiter& limiter_;
    int port_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<Job> jobs_;
    bool shuttingDown_ = false;
    std::vector<std::thread> threads_;
};
