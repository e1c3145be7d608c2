#include "host/ConnectionPool.h"

#include "host/ClosingAnswer.h"

ConnectionPool::ConnectionPool(std::size_t threadCount, ConnectionLimiter& limiter, int port,
                               RequestFraming::Limits framing)
    : limiter_(limiter), port_(port), framing_(framing), turnedAway_(framing.idleTime) {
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
        if (limiter_.admit(job.watched)) {
            serve(job);
            limiter_.release();
        } else {
            turnAway(std::move(job));
        }
    }
}

// A connection that could not be watched is served without framing.
void ConnectionPool::serve(const Job& job) const {
    if (job.watched < 0) {
        job.serve();
        return;
    }
    RequestFraming framing(job.watched, framing_);
    if (framing.awaitHead()) {
        limiter_.requestArrived();
    }
    job.serve();
}

// The answer goes out at once, whether the request has arrived or not. Once the client has let
// go, the library finds the connection's end and closes its socket; only then is the socket
// forgotten, so that no connection accepted meanwhile is taken for it.
void ConnectionPool::turnAway(Job job) {
    static const ClosingAnswer busy(503, "Service Unavailable", "the server is busy");
    busy.sendAndStopWriting(job.watched);
    turnedAway_.linger(job.watched, [this, job = std::move(job)] {
        job.serve();
        limiter_.turnAway(job.watched);
    });
}
