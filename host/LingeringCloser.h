#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Ends connections that were answered without their request being read, on a thread of its own so
// that no worker waits on them: it drops what each client still sends until the client closes its
// end or the time is up, then shuts the socket down and calls what was given for it. A connection
// closed with the client's request unread is reset, and the client may lose its answer.
class LingeringCloser {
public:
    explicit LingeringCloser(std::chrono::milliseconds time);
    // Connections still lingering are ended at once.
    ~LingeringCloser();
    LingeringCloser(const LingeringCloser&) = delete;
    LingeringCloser& operator=(const LingeringCloser&) = delete;

    // The answer has gone out and the socket's writing end is shut down; ended is called once the
    // socket has been shut down whole.
    void linger(int socket, std::function<void()> ended);

private:
    using Clock = std::chrono::steady_clock;
    struct Lingering {
        int socket;
        Clock::time_point until;
        std::function<void()> ended;
    };

    void run();
    // Waits for the sockets' clients until the first is due or a new one arrives; answers those
    // whose clients closed or went past their time.
    std::vector<Lingering> awaitEnded(std::vector<Lingering>& lingering);
    static bool drainedToItsEnd(int socket);
    static void end(Lingering& lingering);

    std::chrono::milliseconds time_;
    std::mutex mutex_;
    std::vector<Lingering> arrived_;
    bool stopping_ = false;
    int wakeUp_[2] = {-1, -1};
    std::thread thread_;
};
