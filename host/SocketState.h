#pragma once

#include <cstdint>

// What the system tells of a connected TCP socket, without reading from it.
class SocketState {
public:
    // Bytes the socket has received since it was connected, read or not (0 where the system
    // does not say).
    static std::uint64_t bytesReceived(int socket);
    // Whether the peer has closed the connection or stopped sending on it.
    static bool hasHungUp(int socket);
};
