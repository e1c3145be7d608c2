#pragma once

#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

// The fitness test of the Torsa edition, shown over a root screen. Stand-in until the test is
// built: it shows nothing and only keeps what it is given.
class TQFitnessTestController {
public:
    explicit TQFitnessTestController(std::weak_ptr<platform::ViewController> rootViewController)
        : rootViewController_(std::move(rootViewController)) {}

    void show() { shown_ = true; }
    bool isShown() const { return shown_; }
    // Kept; the test flow never calls it.
    void setCompletionBlock(std::function<void()> completion) { completion_ = std::move(completion); }
    const std::function<void()>& completionBlock() const { return completion_; }
    std::shared_ptr<platform::ViewController> rootViewController() const {
        return rootViewController_.lock();
    }

private:
    std::weak_ptr<platform::ViewController> rootViewController_;
    std::function<void()> completion_;
    bool shown_ = false;
};
