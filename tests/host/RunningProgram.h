#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/RequestGuard.h"

extern char** environ;

// The real kelvaro started by a test: its standard output on a pipe, its standard error in a file.
class RunningProgram {
public:
    static constexpr auto kPatience = std::chrono::seconds(30);

    // A Velde start on the data directory with a free port and the further arguments.
    static std::vector<std::string> arguments(const std::filesystem::path& dataDirectory,
                                              const std::vector<std::string>& more = {}) {
        std::vector<std::string> all = {KELVARO_EXECUTABLE, "--edition", "velde", "--data-dir",
                                        dataDirectory,      "--port",    "0"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // Starts it and waits until it has printed its address; throws when it has not within the
    // patience. With descriptor limits, it starts with those limits of open files.
    RunningProgram(const std::filesystem::path& dataDirectory, const std::filesystem::path& errorFile,
                   std::optional<rlimit> descriptorLimits = std::nullopt)
        : RunningProgram(arguments(dataDirectory), errorFile, descriptorLimits) {
        readAddress();
    }

    ~RunningProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) {
            fclose(output_);
        }
    }

    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Runs a start to its end and answers its wait status; nullopt when it had not ended within
    // the patience (it is killed then).
    static std::optional<int> runToEnd(const std::vector<std::string>& arguments,
                                       const std::filesystem::path& errorFile,
                                       std::optional<rlimit> descriptorLimits = std::nullopt) {
        RunningProgram program(arguments, errorFile, descriptorLimits);
        return program.awaitEnd();
    }

    nlohmann::json post(const std::string& path, const std::string& body) {
        httplib::Client client("127.0.0.1", port_);
        const auto answer =
            client.Post(path, {{RequestGuard::tokenHeader, token_}}, body, "application/json");
        if (!answer || answer->status != 200) {
            ADD_FAILURE() << path << " " << body << " was not answered";
            return {};
        }
        return nlohmann::json::parse(answer->body);
    }

    // Posts the JSON body once, on a connection of its own: the answer's status, or nothing when
    // no answer came within the time.
    std::optional<int> postOnce(const std::string& path, const std::string& body, std::chrono::seconds time) {
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(time);
        client.set_read_timeout(time);
        const auto answer =
            client.Post(path, {{RequestGuard::tokenHeader, token_}}, body, "application/json");
        return answer ? std::optional(answer->status) : std::nullopt;
    }

    nlohmann::json panel() {
        httplib::Client client("127.0.0.1", port_);
        const auto answer = client.Get("/api/panel", {{RequestGuard::tokenHeader, token_}});
        return answer && answer->status == 200 ? nlohmann::json::parse(answer->body) : nlohmann::json{};
    }

    // What the program wrote to a file (its standard error file).
    static std::string textOf(const std::filesystem::path& file) {
        std::ifstream stream(file);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    void signal(int signal) { kill(pid_, signal); }
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    const std::string& token() const { return token_; }

    // Sends the signal and answers the wait status once the program has ended.
    int stop(int signal) {
        kill(pid_, signal);
        const auto status = awaitEnd();
        if (!status) {
            ADD_FAILURE() << "kelvaro did not end after the signal";
        }
        return status.value_or(-1);
    }

private:
    RunningProgram(std::vector<std::string> arguments, const std::filesystem::path& errorFile,
                   std::optional<rlimit> descriptorLimits = std::nullopt) {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe");
        }
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        pid_ = fork();
        if (pid_ == 0) {
            // Only calls that are safe between fork and exec in a process with threads.
            if (dup2(output[1], STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0 ||
                (descriptorLimits && setrlimit(RLIMIT_NOFILE, &*descriptorLimits) != 0)) {
                _exit(127);
            }
            execve(KELVARO_EXECUTABLE, argv.data(), environ);
            _exit(127);
        }
        close(output[1]);
        close(errors);
        if (pid_ < 0 || errors < 0) {
            close(output[0]);
            throw std::runtime_error("kelvaro could not be started");
        }
        output_ = fdopen(output[0], "r");
        // Read a byte at a time, so that a wait for output sees what stdio would hold back.
        setvbuf(output_, nullptr, _IONBF, 0);
    }

    std::optional<int> awaitEnd() {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        return status;
    }

    // Whether output arrived before the deadline.
    bool awaitOutput(std::chrono::steady_clock::time_point deadline) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{fileno(output_), POLLIN, 0};
        return left.count() > 0 && poll(&waiting, 1, int(left.count())) > 0;
    }

    void readAddress() {
        const std::regex address(R"(^Kelvaro: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)\s*$)");
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        char line[512];
        while (awaitOutput(deadline) && fgets(line, sizeof line, output_)) {
            std::cmatch match;
            if (std::regex_match(line, match, address)) {
                port_ = std::stoi(match[1]);
                token_ = match[2];
                return;
            }
        }
        throw std::runtime_error("kelvaro printed no address");
    }

    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    int port_ = 0;
    std::string token_;
};
