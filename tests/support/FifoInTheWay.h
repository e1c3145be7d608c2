#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

// A FIFO made where the program keeps a file of its own. Nothing writes into it or reads from it
// but what is tested, so an open that waits for its other end waits for good.
class FifoInTheWay {
public:
    static constexpr auto kPatience = std::chrono::seconds(5);

    explicit FifoInTheWay(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_.parent_path());
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            ADD_FAILURE() << "no FIFO at " << path_;
        }
    }

    // Whether a FIFO still stands there.
    bool isStillThere() const {
        struct stat status {};
        return ::lstat(path_.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    }

    // Runs the work on a thread of its own and answers whether it ended within the patience. Work
    // that waits on the FIFO longer is released by opening the FIFO's other end (a write into it
    // then fails instead of ending the process), so that the test can go on and fail.
    bool endsAtOnce(const std::function<void()>& work) const {
        auto ended = std::async(std::launch::async, work);
        if (ended.wait_for(kPatience) == std::future_status::ready) {
            ended.get();
            return true;
        }
        const auto previous = ::signal(SIGPIPE, SIG_IGN);
        while (ended.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            ::close(::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        }
        ::signal(SIGPIPE, previous);
        return false;
    }

private:
    std::filesystem::path path_;
};
