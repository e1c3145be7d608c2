/*
 * Drives the exercise pager of the Torsa edition, which shows one add-log card for the selected
 * name in a list and moves between names on swipes. Each test builds the pager over a name list
 * and a start index and pushes it in a navigation stack. It then sends swipe events to the pager's
 * container view and reads the card's exercise name, the selected index and the status message.
 * Only "Plank" and "Lunge" are inserted as exercises, so any other name in a list is a row the
 * pager has to pass over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogScreenTest.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVStatusMessage.h"
#include "core/ReadFailure.h"
#include "exercises/TorsaAddLogViewController.h"
#include "logging/TorsaAddLogViewControllerCollection.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Label.h"

namespace {

class TorsaPagerTest : public LogScreenTest {
protected:
    // The edition and the status style are set before any pager is built. The two inserted
    // exercises are the only names a swipe can land on.
    void SetUp() override {
        LogScreenTest::SetUp();
        useEdition(KVConstants::kTorsaBundleID);
        KVStatusMessage::registerGreyOrangeStyle();
        insertExercise("Plank", "Abdominals");
        insertExercise("Lunge", "Legs");
    }

    std::shared_ptr<TorsaAddLogViewControllerCollection> showPager(std::vector<std::string> names,
                                                                   long index) {
        pager_ = std::make_shared<TorsaAddLogViewControllerCollection>();
        pager_->setArrayOfExerciseNames(std::move(names));
        pager_->setSelectedIndex(index);
        navigation_ = showStack({pager_}, 1);
        settle();
        return pager_;
    }

    bool swipe(const char* direction) {
        // The event is aimed at the container view's id. The return value tells whether the driver
        // accepted the event, not whether the pager moved.
        platform::Event event = platform::Event::of("swipe", pager_->containerView->id());
        event.direction = direction;
        return driver_->apply(event).accepted;
    }

    std::string shownName() const { return pager_->staticAddLogViewController->exersiceName; }

    std::shared_ptr<TorsaAddLogViewControllerCollection> pager_;
};

TEST_F(TorsaPagerTest, SwipesPassOverSeparatorsAndDeletedExercisesAndStopAtTheEnds) {
    showPager({"Plank", "Day 2", "Gone", "Lunge"}, 0);
    EXPECT_EQ(shownName(), "Plank");
    ASSERT_TRUE(swipe("right"));
    // Swiping right at index 0 leaves the pager where it is and reports the start of the list.
    EXPECT_EQ(statusMessage(), "List beginning");
    EXPECT_EQ(shownName(), "Plank");

    ASSERT_TRUE(swipe("left"));
    settle();
    // From index 0, the left swipe passes "Day 2" and "Gone" and lands on index 3.
    EXPECT_EQ(shownName(), "Lunge");
    EXPECT_EQ(pager_->selectedIndex, 3);
    EXPECT_EQ(pager_->childViewControllers().size(), 1u) << "the old card has left";

    // The clock moves on three seconds before the next swipe is sent.
    platform::Clock::advance(3);
    settle();
    ASSERT_TRUE(swipe("left"));
    EXPECT_EQ(statusMessage(), "List end");
    EXPECT_EQ(shownName(), "Lunge");
}

TEST_F(TorsaPagerTest, SwipesDuringAMoveAreIgnored) {
    showPager({"Plank", "Lunge"}, 1);
    // This request starts a move from index 1. The next two requests arrive while the move runs
    // and change nothing, so settling ends on index 0.
    pager_->requestPreviousExercise();
    ASSERT_TRUE(pager_->isMoving());
    pager_->requestNextExercise();
    pager_->requestPreviousExercise();
    settle();
    EXPECT_FALSE(pager_->isMoving());
    EXPECT_EQ(shownName(), "Plank");
    EXPECT_EQ(pager_->selectedIndex, 0);
}

// Another program holds the file, readers shut out, as the pager opens and as a person swipes on:
// the card says that it could not read its exercise instead of showing an empty card, and the
// swipe says so instead of that the list has ended. Once the lock has gone, the swipe shows the
// next exercise.
TEST_F(TorsaPagerTest, CardsAndSwipesThatCouldNotReadSaySo) {
    {
        // The lock lives only inside this block, and leaving the block lets readers back in.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        showPager({"Plank", "Lunge"}, 0);
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_EQ(pager_->staticAddLogViewController->exerciseNameLabel->text(), "");
        // Clears the earlier failure message so that the message checked after the swipe comes
        // from the swipe itself.
        waitOutStatusMessages();
        ASSERT_TRUE(swipe("left"));
        settle();
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_EQ(pager_->selectedIndex, 0);
    }
    waitOutStatusMessages();
    ASSERT_TRUE(swipe("left"));
    settle();
    EXPECT_EQ(shownName(), "Lunge");
    EXPECT_EQ(pager_->staticAddLogViewController->exerciseNameLabel->text(), "Lunge");
    EXPECT_EQ(statusMessage(), "");
}

}  // namespace
