#pragma once

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

// Keeps slow and idle clients from taking the server's workers. A connection reads while it awaits
// a request's head or receives its body, is busy from the moment the request has arrived until its
// answer has gone out, and streams while it carries an update stream. A connection that reads for
// longer than the deadline without receiving a good part of a request (a large upload keeps going
// as long as it moves) is cut. When the connections are at their cap, a new one cuts, of those
// awaiting a request, the one that has awaited it the longest while holding part of a head, or
// nothing since its last answer on a kept-open connection, so that an API call finds a worker while
// slow clients wait. A connection whose head has arrived whole, whose body is arriving or whose new
// client has not spoken yet is never cut so; when none may be cut, the new connection is refused.
// Update streams have a cap of their own; a stream whose client went away is ended when the sweep
// comes by or a new stream finds the streams at their cap. Cutting means shutting the socket down,
// which ends the worker's wait on it; a stream that is cut gives its slot back at once. What the
// library still reads from a connection once it was cut or refused is not served. A connection
// just accepted waits for room while, with it watched, fewer descriptors than the reserve would
// stay free under the process's limit of open files: a crowd on the port never takes the
// descriptors that the program's own files need. Meanwhile the connection that has awaited a
// request the longest of those that may be cut at the cap is cut, one at a time, so that a client
// holding idle kept-open connections does not keep another waiting. The wait ends in a refusal
// when no connection would give its descriptors back (update streams give theirs back only when
// they end) or once the limiter is closed. Each connection holds two descriptors, and the one that
// waits holds its socket beside the reserve; under a limit too low for the reserve and the cap of
// connections beside the descriptors open when the limiter is made, the reserve shrinks to its
// fewest, then the cap.
class ConnectionLimiter {
public:
    struct Limits {
        std::size_t connections;
        std::size_t streams;
        std::chrono::milliseconds readDeadline;
        std::size_t reservedDescriptors = 0;
        std::size_t fewestReservedDescriptors = reservedDescriptors;
        std::size_t fewestConnections = connections;
    };
    // Where the process's open descriptors are listed.
    static constexpr const char* kOwnDescriptors = "/proc/self/fd";

    // streamsEnded is called, without the limiter's lock, once streams whose clients went away
    // were cut, so that what they wait for wakes them. Throws std::runtime_error, saying why, when
    // the descriptors cannot be looked through in descriptorFolder (a system without /proc), or
    // when the limit of open files leaves too few of them free for the fewest of the limits.
    ConnectionLimiter(Limits limits, std::function<void()> streamsEnded,
                      const std::filesystem::path& descriptorFolder = kOwnDescriptors);
    ~ConnectionLimiter();
    ConnectionLimiter(const ConnectionLimiter&) = delete;
    ConnectionLimiter& operator=(const ConnectionLimiter&) = delete;

    // Ends the wait of a connection that waits for room, and refuses instead of waiting from now on.
    void close();

    // On the thread that accepted it: finds the connection just accepted on the port (the server
    // library does not hand its socket out) and answers a duplicate of its socket to watch it by.
    // The duplicate keeps the socket's number from being reused while it is watched. Waits while
    // watching it would leave less than the reserve free and another connection will give room
    // back. Answers -1 when the connection cannot be told for certain from others not yet watched,
    // when no room was made for it, or when its socket cannot be duplicated (at the open-file
    // limit): in the last two cases refuse is given the socket where it was found, to answer it and
    // shut it down.
    [[nodiscard]] int watchNewConnection(int port, const std::function<void(int socket)>& refuse);
    // On the worker that serves the connection, before anything is read; false when it is to be
    // refused: it could not be watched (-1), or it is at the cap and none may be cut (it is then
    // answered and handed to turnAway). Every admitted connection is released on the same thread.
    [[nodiscard]] bool admit(int watched);
    void release();
    // Forgets a refused connection once it has been answered.
    static void turnAway(int watched);
    // Whether what the library reads from the current thread's connection may be served: not
    // once it was cut, nor when it was refused (a thread that has admitted no connection).
    bool servesCurrent() const;

    // The current thread's connection has received its request: its head whole, or the body
    // that followed it.
    void requestArrived();
    // Its request's body follows the head: it is measured against the deadline from now on.
    void receiveBody();
    // Its answer has gone out and it stays open for the next request, measured from now on.
    void awaitNextRequest();
    // Cuts the current thread's connection: the server library reads nothing more from it and
    // closes it.
    void cutCurrent();
    // Makes the current thread's connection an update stream; false when the streams are at
    // their cap, those whose clients went away ended.
    [[nodiscard]] bool beginStream();
    void endStream();

    std::size_t connectionCount() const;
    std::size_t streamCount() const;

private:
    enum class State { AwaitingRequest, ReceivingBody, Busy, Streaming };
    using Clock = std::chrono::steady_clock;
    struct Connection {
        int socket;
        State state;
        Clock::time_point since;
        std::uint64_t receivedSince = 0;
        bool keptOpen = false;
        bool cut = false;
    };
    // Bytes that count as progress within one deadline.
    static constexpr std::uint64_t progressBytes = 256 << 10;
    using Connections = std::list<Connection>;
    struct CloseDirectory {
        void operator()(DIR* directory) const { ::closedir(directory); }
    };

    struct OpenDescriptors {
        std::size_t count = 0;
        // The connections on the port whose sockets were not known, by descriptor, now known.
        std::vector<int> unknownConnections;
    };
    // None when the descriptors could not be looked through.
    [[nodiscard]] std::optional<std::vector<int>> listOpenDescriptors();
    // None when the descriptors could not be looked through. Forgets the sockets no longer open.
    [[nodiscard]] std::optional<OpenDescriptors> lookThroughDescriptors(int port);
    // Shrinks the limits to what the limit of open files leaves free beside the descriptors open
    // now and the server's listening socket; throws std::runtime_error when even the fewest do not
    // fit.
    void fitToDescriptorLimit(const std::filesystem::path& descriptorFolder);
    // Whether one more descriptor, and the socket of the next connection accepted, leave the
    // reserve free.
    bool leavesReserveFree(std::size_t openDescriptors) const;
    // Waits, making room, until one more descriptor leaves the reserve free (answers true), or
    // until no connection will give room back or the limiter is closed.
    [[nodiscard]] bool awaitRoom(std::unique_lock<std::mutex>& lock, std::size_t openDescriptors);
    // Cuts a connection that may be cut for room unless one cut is still to give its room back;
    // answers whether any connection will give room back.
    bool makeRoom();
    // keptOpen: the connection has answered a request and stays open for the next.
    void enter(State state, bool keptOpen = false);
    void cut(Connection& connection);
    static bool mayBeCutForRoom(const Connection& connection);
    // Answers how many streams it ended.
    std::size_t sweep();
    std::size_t endStreamsWhoseClientsWentAway();
    Connections::iterator longestAwaitingThatMayBeCut();

    Limits limits_;
    std::function<void()> streamsEnded_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::condition_variable roomMade_;
    bool closed_ = false;
    Connections connections_;
    // The process's open descriptors, kept open so that they can be looked through at the
    // open-file limit.
    std::unique_ptr<DIR, CloseDirectory> descriptors_;
    // Connections' sockets (by inode) found so far and still open.
    std::set<unsigned long> knownSockets_;
    std::size_t streams_ = 0;
    std::thread sweeper_;
    static thread_local Connections::iterator current_;
    static thread_local ConnectionLimiter* currentLimiter_;
};
