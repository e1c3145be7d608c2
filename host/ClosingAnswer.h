#pragma once

#include <chrono>
#include <string>
#include <string_view>

// An answer written straight to a connection's socket where the server library does not answer:
// a JSON error with its status, after which the connection ends.
class ClosingAnswer {
public:
    ClosingAnswer(int status, std::string_view statusText, std::string_view error);

    // Sends the answer and shuts the connection down.
    void send(int socket) const;
    // Sends the answer, then drops what the client still sends until it closes its end or the
    // time is up, and shuts the connection down: a connection closed with the client's request
    // unread is reset, and the client may lose the answer.
    void sendAndLinger(int socket, std::chrono::milliseconds time) const;

private:
    std::string text_;
};
