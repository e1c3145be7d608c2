/*
 * Builds a whole HTTP/1.1 error response once; each send writes it raw with MSG_NOSIGNAL, so a
 * departed peer raises no SIGPIPE, then shuts the socket down fully or only for writing.
 */
#include "host/ClosingAnswer.h"

#include <sys/socket.h>
#include <nlohmann/json.hpp>

ClosingAnswer::ClosingAnswer(int status, std::string_view statusText, std::string_view error) {
    // dump() escapes quotes and control characters in error, so the body stays valid JSON.
    const std::string body = nlohmann::json{{"error", error}}.dump();
    text_ = "HTTP/1.1 " + std::to_string(status) + " " + std::string(statusText) +
            "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void ClosingAnswer::send(int socket) const {
    ::send(socket, text_.data(), text_.size(), MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_RDWR);
}

void ClosingAnswer::sendAndStopWriting(int socket) const {
    ::send(socket, text_.data(), text_.size(), MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
}
