#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <thread>

// Keeps slow and idle clients from taking the server's workers. Every connection counts as
// reading (its request, or the next one) except while its request waits for the main loop or
// while it carries an update stream. A connection that reads for longer than the deadline without
// receiving a good part of a request (a large upload keeps going as long as it moves) is cut;
// when the connections are at their cap, a new one cuts the one that has read the longest, so an
// API call always finds a worker. Update streams have a cap of their own; a stream whose client
// went away is ended when the sweep comes by or a new stream finds the streams at their cap.
// Cutting means shutting the socket down, which ends the worker's wait on it.
class ConnectionLimiter {
public:
    struct Limits {
        std::size_t connections;
        std::size_t streams;
        std::chrono::milliseconds readDeadline;
    };

    // streamsEnded is called, without the limiter's lock, once streams whose clients went away
    // were cut, so that what they wait for wakes them.
    ConnectionLimiter(Limits limits, std::function<void()> streamsEnded);
    ~ConnectionLimiter();
    ConnectionLimiter(const ConnectionLimiter&) = delete;
    ConnectionLimiter& operator=(const ConnectionLimiter&) = delete;

    // On the thread that accepted it: finds the connection just accepted on the port (the server
    // library does not hand its socket out) and answers a duplicate of its socket to watch it by,
    // or -1. The duplicate keeps the socket's number from being reused while it is watched.
    int watchNewConnection(int port);
    // On the worker that serves the connection, before anything is read; false when it is to be
    // refused (every other one is busy): it is then cut and forgotten. Every admitted connection
    // is released on the same thread. A connection that could not be watched (-1) passes.
    bool admit(int watched);
    void release();

    enum class State { Reading, Busy, Streaming };

    // Marks the current thread's connection busy for the scope's life (scopes may nest).
    class BusyScope {
    public:
        explicit BusyScope(ConnectionLimiter& limiter);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        ConnectionLimiter& limiter_;
        State previous_;
    };
    // A request has been read on the current thread's connection: its deadline starts again, so
    // a kept-open connection is measured by the request it reads, not by its age.
    void restartDeadline();
    // Cuts the current thread's connection: the server library reads nothing more from it and
    // closes it.
    void cutCurrent();
    // Makes the current thread's connection an update stream; false when the streams are at
    // their cap, those whose clients went away ended.
    bool beginStream();
    void endStream();

    std::size_t connectionCount() const;
    std::size_t streamCount() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int socket;
        State state;
        Clock::time_point since;
        std::uint64_t receivedSince = 0;
    };
    // Bytes that count as progress within one deadline.
    static constexpr std::uint64_t progressBytes = 256 << 10;
    using Connections = std::list<Connection>;

    void forget(int watched);
    // Answers the state before.
    State exchangeState(State state);
    void cut(Connection& connection);
    // Answers how many streams it ended.
    std::size_t sweep();
    std::size_t endStreamsWhoseClientsWentAway();
    Connections::iterator longestReading();

    Limits limits_;
    std::function<void()> streamsEnded_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    Connections connections_;
    // Sockets (by inode) watched from their acceptance until their release.
    std::set<unsigned long> watchedSockets_;
    std::size_t streams_ = 0;
    std::thread sweeper_;
    static thread_local Connections::iterator current_;
    static thread_local ConnectionLimiter* currentLimiter_;
};
