/*
 * Checks the default notification center. It covers delivery by name in the order observers were
 * added, removal when an ObservationToken is reset, and handlers that post and observe. It also
 * covers reset, and posting from several threads while observers come and go.
 */
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <thread>
#include <vector>

#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Every test uses the one default center, and calls records handler labels in the order they ran.
class NotificationCenterTest : public FreshInstallation {
protected:
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;

    ObservationToken observe(const std::string& name, const std::string& label) {
        // The label is captured by value; the observer lasts only as long as the returned token.
        return center.addObserver(name, [this, label](const Notification&) { calls.push_back(label); });
    }
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInOrderOfAdditionWithObjectAndUserInfo) {
    auto first = observe("Changed", "first");
    auto other = observe("Other", "other");
    Notification received;
    auto second = center.addObserver("Changed", [&](const Notification& notification) {
        calls.push_back("second");
        received = notification;
    });
    auto third = observe("Changed", "third");

    center.post("Changed", std::string("sender"), Dictionary{{"count", 3}});

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(received.name, "Changed");
    EXPECT_EQ(std::any_cast<std::string>(received.object), "sender");
    EXPECT_EQ(received.userInfo.at("count").integerValue(), 3);
}

TEST_F(NotificationCenterTest, DestroyedTokenStopsDeliveryAlsoDuringAPost) {
    ObservationToken second;
    auto first = center.addObserver("Changed", [&](const Notification&) {
        calls.push_back("first");
        // Resetting "second" inside the first handler stops it already during this post, while
        // "third" is still reached.
        second.reset();
    });
    second = observe("Changed", "second");
    auto third = observe("Changed", "third");

    center.post("Changed");
    center.post("Changed");

    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "first", "third"}));
}

TEST_F(NotificationCenterTest, HandlerMayPostAndObserveWhileHandling) {
    ObservationToken late;
    auto outer = center.addObserver("Outer", [&](const Notification&) {
        calls.push_back("outer");
        // An observer added mid-handling receives the nested post, after "inner", which was added
        // earlier.
        late = observe("Inner", "late inner");
        center.post("Inner");
    });
    auto inner = observe("Inner", "inner");

    center.post("Outer");

    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "late inner"}));
}

TEST_F(NotificationCenterTest, ResetRemovesEveryObserverAndLaterTokenDestructionIsHarmless) {
    auto token = observe("Changed", "observer");
    center.reset();
    center.post("Changed");
    // Destroying a token whose observer reset already removed must do nothing.
    token.reset();
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, ObserversComeAndGoWhileOtherThreadsPost) {
    std::atomic<int> delivered = 0;
    auto steady = center.addObserver("Tick", [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                // Each passing observer is removed when its token goes out of scope at the end of
                // the round.
                auto passing = center.addObserver("Tick", [](const Notification&) {});
                center.post("Tick");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 threads times 200 posts gives 800 deliveries to the steady observer; the counter is atomic
    // because posts run on four threads at once.
    EXPECT_EQ(delivered, 800);
}

}  // namespace
