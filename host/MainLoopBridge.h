#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"

// Lets a server thread run work on the main run loop and wait for its result, so that views are
// only ever touched on the main thread. Exceptions of the work reach the caller.
class MainLoopBridge {
public:
    // The work's result, or nullopt when the bridge was closed before the main loop ran it.
    template <typename Result>
    [[nodiscard]] std::optional<Result> call(std::function<Result()> work) {
        if (closed_) {
            return std::nullopt;
        }
        auto promise = std::make_shared<std::promise<Result>>();
        std::future<Result> future = promise->get_future();
        platform::RunLoop::main().post([promise, work = std::move(work)] {
            try {
                promise->set_value(work());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        if (!awaitReady(future)) {
            return std::nullopt;
        }
        return future.get();
    }

    // Releases every waiting caller; later calls answer nullopt.
    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }

private:
    template <typename Result>
    [[nodiscard]] bool awaitReady(std::future<Result>& future) const {
        while (future.wait_for(pollInterval) != std::future_status::ready) {
            if (closed_) {
                return false;
            }
        }
        return true;
    }

    static constexpr std::chrono::milliseconds pollInterval{50};
    std::atomic<bool> closed_ = false;
};
