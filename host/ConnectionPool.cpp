#include "host/ConnectionPool.h"

ConnectionPool::ConnectionPool(std::size_t threadCount, ConnectionLimiter& limiter, int port,
                               RequestFraming::Limits framing)
    : limiter_(limiter), port_(port), framing_(framing) {
    for (std::size_t index = 0; index < threadCount; ++index) {
        threads_.emplace_back([this] { work(); });
    }
}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> serve) {
    const int watched = limiter_.watchNewConnection(port_);
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(serve), watched});
    }
    available_.notify_one();
}

void ConnectionPool::shutdown() {
    {
        const std::lock_guard lock(mutex_);
        shuttingDown_ = true;
    }
    available_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

// Queued connections are still served at shutdown, so each of their sockets is closed.
void ConnectionPool::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            available_.wait(lock, [this] { return shuttingDown_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const bool admitted = limiter_.admit(job.watched);
        serve(job, admitted);
        if (admitted) {
            limiter_.release();
        }
    }
}

// A connection that could not be watched is served without framing.
void ConnectionPool::serve(const Job& job, bool admitted) const {
    if (!admitted || job.watched < 0) {
        job.serve();
        return;
    }
    RequestFraming framing(job.watched, framing_);
    framing.awaitHead();
    job.serve();
}
