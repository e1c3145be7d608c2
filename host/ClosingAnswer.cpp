#include "host/ClosingAnswer.h"

#include <poll.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

ClosingAnswer::ClosingAnswer(int status, std::string_view statusText, std::string_view error) {
    const std::string body = nlohmann::json{{"error", error}}.dump();
    text_ = "HTTP/1.1 " + std::to_string(status) + " " + std::string(statusText) +
            "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void ClosingAnswer::send(int socket) const {
    ::send(socket, text_.data(), text_.size(), MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_RDWR);
}

void ClosingAnswer::sendAndLinger(int socket, std::chrono::milliseconds time) const {
    using Clock = std::chrono::steady_clock;
    ::send(socket, text_.data(), text_.size(), MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    const auto end = Clock::now() + time;
    char dropped[16 << 10];
    for (auto left = time; left.count() > 0;
         left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())) {
        pollfd watched{socket, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left.count())) != 1 ||
            ::recv(socket, dropped, sizeof(dropped), MSG_DONTWAIT) <= 0) {
            break;
        }
    }
    ::shutdown(socket, SHUT_RDWR);
}
