#include "platform/components/StatusBarMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapshotFormat.h"
#include "tests/platform/components/ComponentFixture.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

const Color bar = Color::rgb(0.2, 0.2, 0.2);
const Color text = Color::rgb(1, 0.5, 0);

}  // namespace

class StatusBarMessageTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        StatusBarMessage::registerStyle(
            "grayOrange", StatusBarStyle{bar, text, Font{"HelveticaNeue", 12}, StatusBarAnimation::Move});
    }

    std::string shownText() {
        auto shown = StatusBarMessage::barOf(*window);
        return shown ? shown->text() : std::string();
    }
    // The text stays on screen for the seconds, and then the bar has nothing more to show.
    void expectLastShownFor(const std::string& text, double seconds) {
        advance(seconds - 0.01);
        EXPECT_EQ(shownText(), text);
        advance(0.01);
        EXPECT_EQ(StatusBarMessage::barOf(*window), nullptr);
    }
};

TEST_F(StatusBarMessageTest, MessagesShowOneAfterAnotherForTheirDurations) {
    StatusBarMessage::show("Data successfully imported.", "grayOrange");
    StatusBarMessage::show("List end", "grayOrange");
    StatusBarMessage::show("Long one", "grayOrange", 3.0);

    EXPECT_EQ(shownText(), "Data successfully imported.");
    EXPECT_EQ(StatusBarMessage::barOf(*window)->pendingCount(), 2u);
    advance(0.99);
    EXPECT_EQ(shownText(), "Data successfully imported.");
    advance(0.01);
    EXPECT_EQ(shownText(), "List end");
    advance(1.0);
    EXPECT_EQ(shownText(), "Long one");
    advance(2.9);
    EXPECT_EQ(shownText(), "Long one");
    advance(0.1);
    EXPECT_EQ(StatusBarMessage::barOf(*window), nullptr) << "the bar leaves the window when it is done";
    EXPECT_TRUE(driver->findType("StatusBarMessage").empty());
}

TEST_F(StatusBarMessageTest, BarTakesTheRegisteredStyleAndUnknownNamesTheDefault) {
    StatusBarMessage::show("Selected Exercises were added to your workout", "grayOrange");
    StatusBarMessage::show("Plain", "no such style");

    auto node = driver->findType("StatusBarMessage").at(0);
    EXPECT_EQ(node["frame"], nlohmann::json({0, 0, 375, 20}));
    EXPECT_EQ(node["backgroundColor"], SnapshotFormat::color(bar));
    EXPECT_EQ(node["animation"], "move");
    auto label = std::dynamic_pointer_cast<Label>(
        ViewRegistry::find(*driver->idOfText("Selected Exercises were added to your workout")));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textColor(), text);

    advance(1.0);
    node = driver->findType("StatusBarMessage").at(0);
    EXPECT_EQ(node["backgroundColor"], SnapshotFormat::color(StatusBarStyle{}.barColor));
    EXPECT_TRUE(driver->shows("Plain"));
}

TEST_F(StatusBarMessageTest, TouchesPassThroughTheBar) {
    auto under = Button::create(ButtonType::System, Rect::make(0, 0, 375, 44));
    under->setTitle("Under the bar", ControlStateNormal);
    screen->view()->addSubview(under);

    StatusBarMessage::show("Message", "grayOrange");

    EXPECT_TRUE(driver->tap(under->id()));
}

TEST_F(StatusBarMessageTest, EachMessageComesOverScreensPresentedMeanwhile) {
    StatusBarMessage::show("First", "grayOrange");
    StatusBarMessage::show("Second", "grayOrange");
    screen->presentViewController(std::make_shared<ViewController>(), false);
    RunLoop::main().runUntilIdle();
    ASSERT_NE(window->subviews().back(), StatusBarMessage::barOf(*window));

    advance(1.0);

    EXPECT_EQ(shownText(), "Second");
    EXPECT_EQ(window->subviews().back(), StatusBarMessage::barOf(*window));
}

// The work that shows a message may go on waiting (for a database lock held elsewhere) before the
// screen can draw anything: the message's time starts when that work has ended.
TEST_F(StatusBarMessageTest, AMessageStaysItsWholeDurationAfterTheWorkThatShowedIt) {
    RunLoop::main().post([] {
        StatusBarMessage::show("Nothing was saved", "grayOrange", 3.0);
        Clock::advance(5);
    });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(shownText(), "Nothing was saved");
    advance(2.9);
    EXPECT_EQ(shownText(), "Nothing was saved");
    advance(0.1);
    EXPECT_EQ(StatusBarMessage::barOf(*window), nullptr);
}

// A message wider than the screen wraps onto more lines, and the bar grows to hold them all.
TEST_F(StatusBarMessageTest, ALongMessageShowsWholeOnAsManyLinesAsItNeeds) {
    const std::string german =
        "Nichts wurde gespeichert: Die Daten konnten nicht geschrieben werden. Bitte versuche es erneut.";
    StatusBarMessage::show(german, "grayOrange");

    const auto bar = StatusBarMessage::barOf(*window);
    ASSERT_TRUE(bar);
    bar->layoutIfNeeded();
    auto label = std::dynamic_pointer_cast<Label>(ViewRegistry::find(*driver->idOfText(german)));
    ASSERT_TRUE(label);
    const double width = label->frame().width();
    EXPECT_GT(bar->frame().height(), Window::statusBarHeight);
    EXPECT_GE(label->frame().height(), label->sizeThatFits(Size{width, 10000}).height);
    EXPECT_LE(label->frame().maxY(), bar->bounds().height());

    advance(1.0);
    EXPECT_EQ(StatusBarMessage::barOf(*window), nullptr) << "a taller bar still leaves the screen whole";
}

// Six refused presses within a second tell the same thing six times: it is shown once, for its
// whole time from the last press, and the message that follows comes right after it instead of
// behind five copies.
TEST_F(StatusBarMessageTest, AMessageRepeatedWhileItShowsIsShownOnceForItsTimeFromTheLastTelling) {
    for (int press = 0; press < 6; ++press) {
        if (press > 0) {
            advance(0.18);
        }
        StatusBarMessage::show("Please enter repetitions to save the log", "grayOrange");
    }
    StatusBarMessage::show("List end", "grayOrange");
    EXPECT_EQ(StatusBarMessage::barOf(*window)->pendingCount(), 1u);
    advance(0.99);
    EXPECT_EQ(shownText(), "Please enter repetitions to save the log");
    advance(0.01);
    EXPECT_EQ(shownText(), "List end");
    expectLastShownFor("List end", 1.0);
}

// The Logs tab's read gave up and told it; the Workouts tab's read then waited for the same lock
// past that message's time, gave up too and told the same text: the hide that fell due during the
// wait does not take the new telling away, which stays its whole time from the end of its work.
TEST_F(StatusBarMessageTest, AMessageToldAgainAfterAWaitPastItsTimeStaysItsWholeTime) {
    const std::string text = "Your data could not be read just now.";
    StatusBarMessage::show(text, "grayOrange", 3.0);
    RunLoop::main().post([&text] {
        Clock::advance(5);
        StatusBarMessage::show(text, "grayOrange", 3.0);
    });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(shownText(), text);
    expectLastShownFor(text, 3.0);
}

// Told again, a message never loses time to the merging: on screen it stays until the later of
// the two ends (told twice within the same work, the longer time from its end), and waiting it
// keeps the longer of the two durations.
TEST_F(StatusBarMessageTest, AMessageToldAgainKeepsTheLaterEndOfItsTwoTellings) {
    StatusBarMessage::show("Nothing was saved", "grayOrange", 3.0);
    advance(0.5);
    StatusBarMessage::show("Nothing was saved", "grayOrange", 1.0);
    advance(2.49);
    EXPECT_EQ(shownText(), "Nothing was saved");
    advance(0.01);
    EXPECT_EQ(StatusBarMessage::barOf(*window), nullptr);

    StatusBarMessage::show("List end", "grayOrange");
    StatusBarMessage::show("Nothing was saved", "grayOrange", 1.0);
    StatusBarMessage::show("Nothing was saved", "grayOrange", 3.0);
    StatusBarMessage::show("Nothing was saved", "grayOrange", 2.0);
    EXPECT_EQ(StatusBarMessage::barOf(*window)->pendingCount(), 1u);
    advance(1.0);
    EXPECT_EQ(shownText(), "Nothing was saved");
    expectLastShownFor("Nothing was saved", 3.0);

    RunLoop::main().post([] {
        StatusBarMessage::show("Nothing was saved", "grayOrange", 3.0);
        StatusBarMessage::show("Nothing was saved", "grayOrange", 1.0);
    });
    RunLoop::main().runUntilIdle();
    expectLastShownFor("Nothing was saved", 3.0);
}

// Every different message is shown in turn, each once, however often it was asked for while it
// waited.
TEST_F(StatusBarMessageTest, AMessageRepeatedWhileItWaitsIsShownOnceInItsPlace) {
    for (const char* text : {"Not saved", "List end", "Nothing was read", "List end", "Not saved"}) {
        StatusBarMessage::show(text, "grayOrange");
    }
    std::vector<std::string> shown;
    while (auto bar = StatusBarMessage::barOf(*window)) {
        shown.push_back(bar->text());
        advance(1.0);
    }
    EXPECT_THAT(shown, ElementsAre("Not saved", "List end", "Nothing was read"));
}

// Asked for again as it leaves the screen, a message comes back for its whole time.
TEST_F(StatusBarMessageTest, AMessageRepeatedAsItLeavesShowsAgain) {
    StatusBarMessage::show("List end", "grayOrange");
    RunLoop::main().postDelayed(1.0, [] { StatusBarMessage::show("List end", "grayOrange"); });
    advance(1.0);
    EXPECT_EQ(shownText(), "List end");
    expectLastShownFor("List end", 1.0);
}
