/*
 * Tracks the connections that the server library serves without handing out their sockets. The
 * accepting thread finds a new socket by listing the descriptor folder for a socket inode not seen
 * before, waits for descriptor room and duplicates it; a worker then admits the duplicate into a
 * list whose entry it reaches through thread-local pointers until it releases it. Workers report
 * each step through enter, which stamps the time and the bytes received so far, while a sweeper
 * thread started in the constructor cuts readers that stopped making progress and streams whose
 * clients hung up. One mutex guards the list, the stream count and the known sockets; roomMade_
 * wakes an accept waiting for descriptors whenever a connection is released or turns idle.
 */
#include "host/ConnectionLimiter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/RequestHead.h"
#include "host/SocketState.h"

namespace {

// Each connection holds its socket and the duplicate that watches it.
constexpr std::size_t descriptorsPerConnection = 2;
// The socket of the one connection at a time that was accepted and waits for room.
constexpr std::size_t waitingDescriptors = 1;
// How often a connection that waits for room counts the open descriptors again: the program's own
// files and connections turned away give theirs back without telling the limiter.
constexpr auto recountInterval = std::chrono::milliseconds(50);

// Reads errno when it is built, so it must be made right after the failing opendir or readdir,
// before another call can change errno.
std::runtime_error cannotLookThrough(const std::filesystem::path& descriptorFolder) {
    return std::runtime_error("cannot look through the open descriptors in " + descriptorFolder.string() +
                              " (" + std::error_code(errno, std::generic_category()).message() +
                              "), which the server needs to tell its connections apart");
}

// None when the process may open any number of files.
std::optional<std::size_t> openFileLimit() {
    rlimit limit{};
    // rlim_cur is the soft limit, the one that opening files and accepting are held to; a failing
    // getrlimit is treated like no limit, so every reserve check then passes.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return std::size_t(limit.rlim_cur);
}

}  // namespace

// current_ means something only while currentLimiter_ names this limiter, which every
// per-connection call checks first; both are per thread and shared by all limiters on it.
thread_local ConnectionLimiter::Connections::iterator ConnectionLimiter::current_;
thread_local ConnectionLimiter* ConnectionLimiter::currentLimiter_ = nullptr;

ConnectionLimiter::ConnectionLimiter(Limits limits, std::function<void()> streamsEnded,
                                     const std::filesystem::path& descriptorFolder)
    : limits_(limits),
      streamsEnded_(std::move(streamsEnded)),
      descriptors_(::opendir(descriptorFolder.c_str())) {
    if (!descriptors_) {
        throw cannotLookThrough(descriptorFolder);
    }
    fitToDescriptorLimit(descriptorFolder);
    // Sweeps every quarter of the read deadline: with 2000 ms, every 500 ms, so a reader without
    // progress is cut on the first sweep more than 2000 ms after its mark, up to about 500 ms
    // later.
    sweeper_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopped_.wait_for(lock, limits_.readDeadline / 4, [this] { return stopping_; })) {
            // sweep takes the lock itself, and streamsEnded_ must run without it, so the lock is
            // held only while waiting.
            lock.unlock();
            if (sweep() > 0) {
                streamsEnded_();
            }
            lock.lock();
        }
    });
}

ConnectionLimiter::~ConnectionLimiter() {
    {
        // stopping_ is set under the lock so that the sweeper cannot miss it between checking its
        // predicate and waiting; join keeps the sweeper from using members after they are
        // destroyed.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    sweeper_.join();
}

void ConnectionLimiter::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // Wakes a waiting accept so that it reaches its closed_ check without sitting out the recount
    // interval.
    roomMade_.notify_all();
}

namespace {

// A socket is known by its inode rather than its number, because a number is reused as soon as it
// is closed; a descriptor that is not a socket answers none and is skipped.
std::optional<unsigned long> socketInode(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<unsigned long>(status.st_ino);
}

enum class ArrivedHead { Nothing, Part, Whole };

// How much of the next request's head waits on the socket, unread.
ArrivedHead arrivedHead(int socket) {
    constexpr std::size_t peekLength = 64 << 10;
    std::string waiting(peekLength, '\0');
    // Peeking leaves the bytes for the library to read; MSG_DONTWAIT keeps a silent client from
    // blocking the caller, which holds the limiter's lock. A closed peer (0) and any error, EAGAIN
    // included, count as Nothing.
    const ssize_t peeked = ::recv(socket, waiting.data(), waiting.size(), MSG_PEEK | MSG_DONTWAIT);
    if (peeked <= 0) {
        return ArrivedHead::Nothing;
    }
    waiting.resize(std::size_t(peeked));
    const RequestHead::Limits unlimited{waiting.size() + 1, std::numeric_limits<std::size_t>::max()};
    // Only a Complete extent counts as Whole; any other extent of the peeked bytes counts as Part.
    return RequestHead::measure(waiting, unlimited).extent == RequestHead::Extent::Complete
               ? ArrivedHead::Whole
               : ArrivedHead::Part;
}

// The listening socket is bound to the same port, but getpeername fails on it, so only accepted
// IPv4 connections match.
bool isConnectionOnPort(int descriptor, int port) {
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.ss_family != AF_INET || ntohs(reinterpret_cast<sockaddr_in&>(local).sin_port) != port) {
        return false;
    }
    sockaddr_storage peer{};
    length = sizeof(peer);
    return ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

}  // namespace

// The accepting thread is the only one that adds connections on the port, so the one just
// accepted is the only connection not known yet, unless looking for an earlier one failed: then
// none of them is taken for it.
int ConnectionLimiter::watchNewConnection(int port, const std::function<void(int socket)>& refuse) {
    int found = -1;
    {
        std::unique_lock lock(mutex_);
        const auto open = lookThroughDescriptors(port);
        // With more than one unknown, all of them are now known and none is ever watched; -1 is
        // answered without calling refuse.
        if (!open || open->unknownConnections.size() != 1) {
            return -1;
        }
        found = open->unknownConnections.front();
        // The count passed already includes the socket just found; awaitRoom may release the lock
        // while it waits.
        if (awaitRoom(lock, open->count)) {
            // The duplicate takes the lowest free number and is closed on exec; it fails at the
            // open-file limit, and the socket is then refused once the lock is released.
            const int watched = ::fcntl(found, F_DUPFD_CLOEXEC, 0);
            if (watched >= 0) {
                return watched;
            }
        }
    }
    refuse(found);
    return -1;
}

// Each round cuts at most one connection through makeRoom, sleeps until roomMade_ or the recount
// interval, then counts anew, since closes elsewhere in the program signal nothing.
bool ConnectionLimiter::awaitRoom(std::unique_lock<std::mutex>& lock, std::size_t openDescriptors) {
    while (!leavesReserveFree(openDescriptors)) {
        if (closed_ || !makeRoom()) {
            return false;
        }
        roomMade_.wait_for(lock, recountInterval);
        const auto listed = listOpenDescriptors();
        // A failed recount refuses rather than admitting on a stale count.
        if (!listed) {
            return false;
        }
        openDescriptors = listed->size();
    }
    return true;
}

// One connection at a time is cut for room: it gives back as many descriptors as the one waiting
// takes.
bool ConnectionLimiter::makeRoom() {
    // A stream keeps its descriptors until it ends; a cut connection is Busy and so counts as
    // giving room back.
    const auto givesRoomBack = [](const Connection& connection) {
        return connection.state != State::Streaming;
    };
    // While a cut connection is still listed its descriptors are on their way back, so across the
    // rounds of one wait a second connection is cut only after the first has been released.
    if (std::ranges::none_of(connections_, &Connection::cut)) {
        const auto oldest = longestAwaitingThatMayBeCut();
        if (oldest != connections_.end()) {
            cut(*oldest);
        }
    }
    return std::ranges::any_of(connections_, givesRoomBack);
}

std::optional<std::vector<int>> ConnectionLimiter::listOpenDescriptors() {
    ::rewinddir(descriptors_.get());
    std::vector<int> listed;
    for (;;) {
        // readdir answers null both at the end and on error; clearing errno first tells the two
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(descriptors_.get());
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        int descriptor = -1;
        // '.' and '..' do not parse as numbers and are skipped.
        if (std::from_chars(name.data(), name.data() + name.size(), descriptor).ec == std::errc()) {
            listed.push_back(descriptor);
        }
    }
    if (errno != 0) {
        return std::nullopt;
    }
    return listed;
}

// Every open descriptor is looked at: the one just accepted may stand above a long run of
// descriptors that other threads closed meanwhile.
std::optional<ConnectionLimiter::OpenDescriptors> ConnectionLimiter::lookThroughDescriptors(int port) {
    const auto listed = listOpenDescriptors();
    if (!listed) {
        return std::nullopt;
    }
    OpenDescriptors descriptors;
    descriptors.count = listed->size();
    std::set<unsigned long> open;
    std::vector<std::pair<int, unsigned long>> unknown;
    for (const int descriptor : *listed) {
        const auto inode = socketInode(descriptor);
        if (!inode) {
            continue;
        }
        open.insert(*inode);
        // The set lookup comes first, so getsockname runs only on sockets not yet known.
        if (!knownSockets_.contains(*inode) && isConnectionOnPort(descriptor, port)) {
            unknown.emplace_back(descriptor, *inode);
        }
    }
    // Inodes no longer open are forgotten, so a later socket given a freed inode number is not
    // taken as known.
    std::erase_if(knownSockets_, [&open](unsigned long inode) { return !open.contains(inode); });
    // Unknown sockets are added only after the whole listing, so each is reported exactly once.
    for (const auto& [descriptor, inode] : unknown) {
        knownSockets_.insert(inode);
        descriptors.unknownConnections.push_back(descriptor);
    }
    return descriptors;
}

bool ConnectionLimiter::leavesReserveFree(std::size_t openDescriptors) const {
    const auto limit = openFileLimit();
    // With a limit of 1024, a reserve of 64 and 900 open: 900 + 1 for the duplicate + 1 for the
    // next accepted socket + 64 = 966 fits; at 959 open, 1025 does not.
    return !limit || openDescriptors + 1 + waitingDescriptors + limits_.reservedDescriptors <= *limit;
}

void ConnectionLimiter::fitToDescriptorLimit(const std::filesystem::path& descriptorFolder) {
    const auto limit = openFileLimit();
    if (!limit) {
        return;
    }
    const auto open = listOpenDescriptors();
    if (!open) {
        throw cannotLookThrough(descriptorFolder);
    }
    // The one added is the server's listening socket. With limit 1024 and 20 open, held is 21;
    // with a fewest reserve of 16 and 10 fewest connections, fewest is 16 + 1 + 20 = 37, and 58
    // fits.
    const std::size_t held = open->size() + 1;
    const std::size_t fewest = limits_.fewestReservedDescriptors + waitingDescriptors +
                               descriptorsPerConnection * limits_.fewestConnections;
    if (*limit < held + fewest) {
        throw std::runtime_error(
            "the open-file limit of " + std::to_string(*limit) + " is too low: the server needs " +
            std::to_string(held + fewest) + " or more (the " + std::to_string(held) +
            " descriptors open now, " + std::to_string(limits_.fewestReservedDescriptors) +
            " kept free for the program's own files, " + std::to_string(descriptorsPerConnection) +
            " for each of " + std::to_string(limits_.fewestConnections) + " connections and " +
            std::to_string(waitingDescriptors) +
            " for one that waits for room); raise it (ulimit -n) and start again");
    }
    // The check above keeps free at or above the reserve, so nothing wraps. Going on with a
    // reserve of 64 and 600 connections: free = 1024 − 21 − 1 = 1002 < 1200, so the reserve falls
    // to 16 and the cap to (1002 − 16) / 2 = 493. The cap shrinks only when the reserve is at its
    // fewest.
    const std::size_t free = *limit - held - waitingDescriptors;
    const std::size_t forConnections = descriptorsPerConnection * limits_.connections;
    limits_.reservedDescriptors =
        std::max(limits_.fewestReservedDescriptors,
                 std::min(limits_.reservedDescriptors, free > forConnections ? free - forConnections : 0));
    limits_.connections =
        std::min(limits_.connections, (free - limits_.reservedDescriptors) / descriptorsPerConnection);
}

bool ConnectionLimiter::admit(int watched) {
    // Cleared first so that a refused connection leaves the thread with none, which servesCurrent
    // reads as refused and release ignores.
    currentLimiter_ = nullptr;
    if (watched < 0) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    // The cut connection stays listed until its worker releases it, so the list can hold one more
    // than the cap for a while.
    if (connections_.size() >= limits_.connections) {
        const auto oldest = longestAwaitingThatMayBeCut();
        if (oldest == connections_.end()) {
            return false;
        }
        cut(*oldest);
    }
    // List iterators stay valid while other entries are erased, which lets current_ outlive other
    // connections' releases.
    current_ = connections_.insert(connections_.end(), {watched, State::AwaitingRequest, Clock::now()});
    currentLimiter_ = this;
    return true;
}

void ConnectionLimiter::release() {
    if (currentLimiter_ != this) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // A cut stream already gave its slot back in cut and is Busy, so it is not counted twice.
    if (current_->state == State::Streaming) {
        --streams_;
    }
    ::close(current_->socket);
    connections_.erase(current_);
    currentLimiter_ = nullptr;
    roomMade_.notify_all();
}

void ConnectionLimiter::turnAway(int watched) {
    ::close(watched);
}

bool ConnectionLimiter::servesCurrent() const {
    if (currentLimiter_ != this) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    return !current_->cut;
}

void ConnectionLimiter::requestArrived() {
    enter(State::Busy);
}

void ConnectionLimiter::receiveBody() {
    enter(State::ReceivingBody);
}

void ConnectionLimiter::awaitNextRequest() {
    enter(State::AwaitingRequest, true);
    // An idle kept-open connection may now be cut for room, so a waiting accept is woken to try.
    roomMade_.notify_all();
}

void ConnectionLimiter::cutCurrent() {
    if (currentLimiter_ != this) {
        return;
    }
    const std::lock_guard lock(mutex_);
    cut(*current_);
}

bool ConnectionLimiter::beginStream() {
    if (currentLimiter_ != this) {
        // A thread without an admitted connection is never limited.
        return true;
    }
    std::size_t ended = 0;
    bool began = false;
    {
        const std::lock_guard lock(mutex_);
        if (streams_ >= limits_.streams) {
            // With a cap of 4 and 4 streams, one of them hung up: it is cut, streams_ falls to 3,
            // and this connection becomes the fourth.
            ended = endStreamsWhoseClientsWentAway();
        }
        if (streams_ < limits_.streams) {
            ++streams_;
            current_->state = State::Streaming;
            began = true;
        }
    }
    if (ended > 0) {
        streamsEnded_();
    }
    return began;
}

void ConnectionLimiter::endStream() {
    if (currentLimiter_ != this) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (current_->state == State::Streaming) {
        --streams_;
        current_->state = State::AwaitingRequest;
        // The idle time after a stream is measured from its end.
        current_->since = Clock::now();
    }
}

std::size_t ConnectionLimiter::connectionCount() const {
    const std::lock_guard lock(mutex_);
    return connections_.size();
}

std::size_t ConnectionLimiter::streamCount() const {
    const std::lock_guard lock(mutex_);
    return streams_;
}

void ConnectionLimiter::enter(State state, bool keptOpen) {
    if (currentLimiter_ != this) {
        return;
    }
    const std::lock_guard lock(mutex_);
    current_->keptOpen = current_->keptOpen || keptOpen;
    // A stream keeps its state, since it leaves Streaming only through endStream or cut, which
    // give its slot back; keptOpen, once set, stays set.
    if (current_->state != State::Streaming) {
        current_->state = state;
        current_->since = Clock::now();
        current_->receivedSince = SocketState::bytesReceived(current_->socket);
    }
}

// Cut once: it stays in the list, busy, until its worker releases it, and serves nothing more; a
// stream's slot is free at once, whatever its worker does next.
void ConnectionLimiter::cut(Connection& connection) {
    ::shutdown(connection.socket, SHUT_RDWR);
    if (connection.state == State::Streaming) {
        --streams_;
    }
    // Busy keeps the sweeper and the search for room from picking it again, and counts it as
    // giving room back.
    connection.state = State::Busy;
    connection.cut = true;
}

std::size_t ConnectionLimiter::sweep() {
    const std::lock_guard lock(mutex_);
    const std::size_t ended = endStreamsWhoseClientsWentAway();
    const auto now = Clock::now();
    for (auto& connection : connections_) {
        // Only reading connections are timed; Busy ones wait on the server, and streams end only
        // when their clients hang up.
        if (connection.state != State::AwaitingRequest && connection.state != State::ReceivingBody) {
            continue;
        }
        const std::uint64_t received = SocketState::bytesReceived(connection.socket);
        // With progressBytes at 256 KiB, 300 KiB received since the mark moves it to now; 100 KiB
        // leaves it, and the connection is cut once the deadline has passed.
        if (received >= connection.receivedSince + progressBytes) {
            connection.since = now;
            connection.receivedSince = received;
        } else if (now - connection.since > limits_.readDeadline) {
            cut(connection);
        }
    }
    return ended;
}

std::size_t ConnectionLimiter::endStreamsWhoseClientsWentAway() {
    std::size_t ended = 0;
    for (auto& connection : connections_) {
        if (connection.state == State::Streaming && SocketState::hasHungUp(connection.socket)) {
            cut(connection);
            ++ended;
        }
    }
    return ended;
}

ConnectionLimiter::Connections::iterator ConnectionLimiter::longestAwaitingThatMayBeCut() {
    auto oldest = connections_.end();
    for (auto connection = connections_.begin(); connection != connections_.end(); ++connection) {
        // The age test comes first, so the peek runs only for a connection older than the oldest
        // found so far; of equal ages the one listed first is kept.
        if ((oldest == connections_.end() || connection->since < oldest->since) &&
            mayBeCutForRoom(*connection)) {
            oldest = connection;
        }
    }
    return oldest;
}

bool ConnectionLimiter::mayBeCutForRoom(const Connection& connection) {
    if (connection.state != State::AwaitingRequest) {
        return false;
    }
    switch (arrivedHead(connection.socket)) {
        case ArrivedHead::Nothing:
            // Silence is spared on a new connection whose client has not yet sent anything, and
            // may be cut after an answer on a kept-open one.
            return connection.keptOpen;
        case ArrivedHead::Part:
            return true;
        case ArrivedHead::Whole:
            return false;
    }
    return false;
}
