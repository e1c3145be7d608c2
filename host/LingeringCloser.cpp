/*
 * Keeps answered sockets open on one background thread until each client closes or its time runs
 * out. linger queues a socket under the mutex and writes a byte to a non-blocking pipe that wakes
 * the thread. run moves queued sockets into its own list and calls awaitEnded, which polls the
 * pipe and every socket until the earliest deadline. Ended sockets are shut down and their
 * callbacks run on that thread. The destructor sets stopping_, wakes the thread and joins it, and
 * the thread ends every socket it still holds.
 */
#include "host/LingeringCloser.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <stdexcept>

LingeringCloser::LingeringCloser(std::chrono::milliseconds time) : time_(time) {
    if (::pipe2(wakeUp_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the lingering connections' wake-up pipe");
    }
    thread_ = std::thread([this] { run(); });
}

LingeringCloser::~LingeringCloser() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const char byte = 0;
    // The byte only wakes poll; if the pipe is full, a wake-up is already pending, so the result
    // can be ignored.
    [[maybe_unused]] const auto written = ::write(wakeUp_[1], &byte, 1);
    thread_.join();
    ::close(wakeUp_[0]);
    ::close(wakeUp_[1]);
}

void LingeringCloser::linger(int socket, std::function<void()> ended) {
    {
        const std::lock_guard lock(mutex_);
        arrived_.push_back({socket, Clock::now() + time_, std::move(ended)});
    }
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(wakeUp_[1], &byte, 1);
}

void LingeringCloser::run() {
    std::vector<Lingering> lingering;
    for (;;) {
        bool stopping = false;
        {
            const std::lock_guard lock(mutex_);
            std::move(arrived_.begin(), arrived_.end(), std::back_inserter(lingering));
            arrived_.clear();
            stopping = stopping_;
        }
        if (stopping) {
            std::for_each(lingering.begin(), lingering.end(), end);
            return;
        }
        for (auto& ended : awaitEnded(lingering)) {
            end(ended);
        }
    }
}

std::vector<LingeringCloser::Lingering> LingeringCloser::awaitEnded(std::vector<Lingering>& lingering) {
    std::vector<pollfd> watched{{wakeUp_[0], POLLIN, 0}};
    auto firstDue = Clock::time_point::max();
    for (const auto& each : lingering) {
        watched.push_back({each.socket, POLLIN, 0});
        firstDue = std::min(firstDue, each.until);
    }
    // Worked: with no sockets the wait is -1, so poll waits only for the pipe. A deadline 1.2 ms
    // away rounds up to 2 ms, so poll does not wake early and spin. A deadline already passed
    // gives 0.
    const auto wait =
        firstDue == Clock::time_point::max()
            ? -1
            : std::max<long>(0,
                             std::chrono::ceil<std::chrono::milliseconds>(firstDue - Clock::now()).count());
    ::poll(watched.data(), watched.size(), static_cast<int>(wait));
    if ((watched[0].revents & POLLIN) != 0) {
        char drained[64];
        while (::read(wakeUp_[0], drained, sizeof(drained)) > 0) {
        }
    }
    const auto now = Clock::now();
    std::vector<Lingering> ended;
    std::vector<Lingering> still;
    for (std::size_t index = 0; index < lingering.size(); ++index) {
        auto& each = lingering[index];
        // watched[0] is the pipe, so the socket at index i sits at i + 1. Any revents, including
        // hang-up or error, counts as readable and is settled by draining.
        const bool readable = watched[index + 1].revents != 0;
        if ((readable && drainedToItsEnd(each.socket)) || each.until <= now) {
            ended.push_back(std::move(each));
        } else {
            still.push_back(std::move(each));
        }
    }
    lingering = std::move(still);
    return ended;
}

// Drops what has arrived; true when the client has closed its end or the connection failed.
bool LingeringCloser::drainedToItsEnd(int socket) {
    char dropped[16 << 10];
    for (;;) {
        const ssize_t received = ::recv(socket, dropped, sizeof(dropped), MSG_DONTWAIT);
        if (received <= 0) {
            // 0 means the client closed its end. An error other than "nothing more yet" or an
            // interruption means the connection failed. Either one ends the lingering.
            return received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        }
    }
}

void LingeringCloser::end(Lingering& lingering) {
    ::shutdown(lingering.socket, SHUT_RDWR);
    lingering.ended();
}
