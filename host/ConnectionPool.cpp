#include "host/ConnectionPool.h"

#include "host/ClosingAnswer.h"

namespace {

const ClosingAnswer& busy() {
    static const ClosingAnswer answer(503, "Service Unavailable", "the server is busy");
    return answer;
}

}  // namespace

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
    bool refused = false;
    const int watched = limiter_.watchNewConnection(port_, [&refused](int socket) {
        busy().send(socket);
        refused = true;
    });
    if (refused) {
        // Answered and shut down where it was found: the library reads nothing more from it and
        // closes it here and now, before the next connection is accepted.
        serve();
        return;
    }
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
        } else if (job.watched < 0) {
            // Not watched: the library closes it, answering any request that the server is busy.
            job.serve();
        } else {
            turnAway(std::move(job));
        }
    }
}

void ConnectionPool::awaitRequest(ConnectionLimiter& limiter, RequestFraming& framing) {
    if (framing.awaitHead()) {
        limiter.requestArrived();
    } else {
        limiter.cutCurrent();
    }
}

void ConnectionPool::serve(const Job& job) const {
    RequestFraming framing(job.watched, framing_);
    awaitRequest(limiter_, framing);
    job.serve();
}

// The answer goes out at once, whether the request has arrived or not. Once the client has let
// go, the library closes the socket on the lingering thread, which has admitted no connection.
void ConnectionPool::turnAway(Job job) {
    busy().sendAndStopWriting(job.watched);
    turnedAway_.linger(job.watched, [job = std::move(job)] {
        job.serve();
        ConnectionLimiter::turnAway(job.watched);
    });
}
