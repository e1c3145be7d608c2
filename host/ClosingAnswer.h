#pragma once

#include <string>
#include <string_view>

// An answer written straight to a connection's socket where the server library does not answer:
// a JSON error with its status, after which the connection ends.
class ClosingAnswer {
public:
    ClosingAnswer(int status, std::string_view statusText, std::string_view error);

    // Sends the answer and shuts the connection down.
    void send(int socket) const;
    // Sends the answer and shuts the connection's writing end down; what the client still sends
    // is left to read (see LingeringCloser).
    void sendAndStopWriting(int socket) const;

private:
    std::string text_;
};
