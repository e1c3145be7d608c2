#include "core/LockWaitPerAction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "core/HeldWriteLock.h"
#include "core/PhoneWritesFirst.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "support/CoreTestSupport.h"

namespace {

// Another program holds the file, readers shut out, while actions of the main loop read it.
class LockWaitPerActionTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        execute("CREATE TABLE IF NOT EXISTS T (v TEXT)");
        lock_.emplace(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock_->isHeld());
        waitsBefore_ = PhoneWritesFirst::waitsBegun();
    }
    void TearDown() override {
        lock_.reset();
        DatabaseTest::TearDown();
    }

    bool read() const {
        SQLiteConnection reader;
        return reader.open(databaseFile()) && reader.execute("SELECT count(*) FROM T");
    }
    std::uint64_t waits() const { return PhoneWritesFirst::waitsBegun() - waitsBefore_; }

    static void perform(const platform::Task& action) {
        platform::RunLoop::main().performAndAwaitItsWork(action);
    }

    std::optional<HeldWriteLock> lock_;
    std::uint64_t waitsBefore_ = 0;
};

// Another page's event was queued before the first action met the lock. When the first gives up
// after its wait, it is answered, and the queued one then waits on its own: the lock goes during
// that wait, and its read succeeds.
TEST_F(LockWaitPerActionTest, AnActionQueuedWhileAnotherWaitsHasAWaitOfItsOwn) {
    std::optional<bool> queuedRead;
    platform::RunLoop::main().post([&] { queuedRead = read(); });
    std::thread release;
    perform([&] {
        EXPECT_FALSE(read());
        SQLiteConnection::setBusyTimeout(SQLiteConnection::kBusyTimeoutMilliseconds);
        release = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lock_.reset();
        });
    });
    EXPECT_FALSE(queuedRead) << "the queued event ran before the first was answered";
    platform::RunLoop::main().runUntilIdle();
    release.join();
    EXPECT_EQ(waits(), 2u);
    EXPECT_EQ(queuedRead, true);
}

// A timer that fell due while an action waited fires after it, as an action of its own.
TEST_F(LockWaitPerActionTest, ATimerThatFallsDueDuringAWaitHasAWaitOfItsOwn) {
    std::optional<bool> timerRead;
    const auto timer = platform::RunLoop::main().scheduleTimer(1, false, [&] { timerRead = read(); });
    platform::Clock::advance(1);
    perform([&] { EXPECT_FALSE(read()); });
    EXPECT_FALSE(timerRead) << "the timer fired before the action was answered";
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(timerRead, false);
    EXPECT_EQ(waits(), 2u);
}

// The tasks that an action's work posts, before or after its wait ran out, are the action's own
// and give up at once; the next action waits again.
TEST_F(LockWaitPerActionTest, TasksPostedByAnActionShareItsOneWait) {
    int failedReads = 0;
    auto readTask = [&] { failedReads += read() ? 0 : 1; };
    perform([&] {
        platform::RunLoop::main().post(readTask);
        readTask();
        platform::RunLoop::main().post([&] { platform::RunLoop::main().post(readTask); });
    });
    EXPECT_EQ(failedReads, 3);
    EXPECT_EQ(waits(), 1u);

    perform(readTask);
    EXPECT_EQ(waits(), 2u);
}

}  // namespace
