#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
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

    // Starts it and waits until it has printed its address.
    RunningProgram(const std::filesystem::path& dataDirectory, const std::filesystem::path& errorFile)
        : RunningProgram(arguments(dataDirectory), errorFile) {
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
                                       const std::filesystem::path& errorFile) {
        RunningProgram program(arguments, errorFile);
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
    RunningProgram(std::vector<std::string> arguments, const std::filesystem::path& errorFile) {
        int output[2];
        if (pipe(output) != 0) {
            throw std::runtime_error("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, KELVARO_EXECUTABLE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        if (spawned != 0) {
            close(output[0]);
            throw std::runtime_error("kelvaro could not be started");
        }
        output_ = fdopen(output[0], "r");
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

    void readAddress() {
        const std::regex address(R"(^Kelvaro: http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)\s*$)");
        char line[512];
        while (fgets(line, sizeof line, output_)) {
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
