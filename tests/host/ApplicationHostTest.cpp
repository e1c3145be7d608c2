/*
 * Tests ApplicationHost, which renders the shared platform::Application's window as a JSON tree
 * and applies events to it, both directly and through HostServer's /api endpoints reached with
 * ServerClient. Each test starts from a fresh installation and a reset Application with a
 * RecordingDelegate, and showButton() adds a window holding one tap-counting button where needed.
 * A bad event comes back as EventRejected from the host, or as a 400 with an error text from the
 * server. Further tests cover lifecycle and quick-action forwarding, launch URLs, the watch panel,
 * file picking, and the order of answers while a tap waits on a locked database.
 */
#include "host/ApplicationHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/SQLiteConnection.h"
#include "host/EventRejected.h"
#include "host/HostServer.h"
#include "platform/components/ImagePickerController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "tests/core/HeldWriteLock.h"
#include "tests/host/ServerClient.h"

using nlohmann::json;

namespace {

// Records each callback's name in calls, so a test can compare both which callbacks arrived and
// their order.
class RecordingDelegate : public platform::ApplicationDelegate {
public:
    void didEnterBackground(platform::Application&) override { calls.push_back("background"); }
    void willEnterForeground(platform::Application&) override { calls.push_back("foreground"); }
    // Keeps the item for the userInfo check and calls completion with true at once.
    void performActionForShortcutItem(platform::Application&, const platform::ApplicationShortcutItem& item,
                                      std::function<void(bool)> completion) override {
        calls.push_back("quick action " + item.type + " " + item.localizedTitle);
        shortcutItem = item;
        completion(true);
    }

    std::vector<std::string> calls;
    platform::ApplicationShortcutItem shortcutItem;
};

class ApplicationHostTest : public FreshInstallation {
protected:
    // The reset comes before the delegate is installed, so the delegate is not dropped by it.
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(delegate);
    }

    // Resets again, so the shared application does not carry this test's window or delegate into
    // the next test.
    void TearDown() override {
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }

    // A window whose screen shows one button that counts its taps.
    std::shared_ptr<platform::Button> showButton() {
        // The host is given the same window the application shows, so tree() and apply() act on
        // this button.
        auto window = platform::Application::shared().window();
        auto screen = std::make_shared<platform::ViewController>();
        auto button = platform::Button::create(platform::ButtonType::System);
        button->setFrame(platform::Rect::make(20, 100, 120, 44));
        button->setTitle("Count", platform::ControlStateNormal);
        button->addAction(platform::ControlEvent::TouchUpInside, [this] { ++taps; });
        screen->view()->addSubview(button);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        host.setWindow(window);
        return button;
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    // Member initializers run when the fixture is constructed, before SetUp(), so the host binds
    // to the shared application object that SetUp() later resets.
    ApplicationHost host{platform::Application::shared()};
    int taps = 0;
};

}  // namespace

TEST_F(ApplicationHostTest, WithoutAWindowTheTreeIsAnEmptyWindowOfTheDevice) {
    // With no window set, the tree is a bare Window the size of the current device: 375 by 667 on
    // the phone, 1024 by 768 on the tablet.
    for (const auto& [device, frame] :
         {std::pair{platform::Device::phone(), json::array({0, 0, 375, 667})},
          std::pair{platform::Device::tablet(), json::array({0, 0, 1024, 768})}}) {
        platform::Device::setCurrent(device);
        const json tree = host.tree();
        EXPECT_EQ(tree["type"], "Window");
        EXPECT_EQ(tree["frame"], frame);
        EXPECT_EQ(tree["children"], json::array());
    }
    // With no window there is no view 1 to tap, so the host rejects the event.
    EXPECT_THROW(host.apply({{"type", "tap"}, {"id", 1}}), EventRejected);
}

TEST_F(ApplicationHostTest, ATapFromThePageReachesTheButtonThroughTheServer) {
    const auto button = showButton();
    const auto web = dataDirectory() / "web";
    std::filesystem::create_directories(web);
    HostServer server(host, web);
    // The server is started on port 0; the threaded test below reaches it afterwards through
    // server.port().
    server.start(0);
    ServerClient(server).run([&](ServerClient& client) {
        const std::string tap = json{{"type", "tap"}, {"id", button->id()}}.dump();
        // A tap is answered with the tree after the tap, which still shows the button's title
        // "Count".
        const json tree = json::parse(client.post("/api/event", tap, 200));
        EXPECT_EQ(tree["type"], "Window");
        EXPECT_NE(tree.dump().find("\"Count\""), std::string::npos);

        const json unknown = json::parse(client.post("/api/event", R"({"type":"wink","id":1})", 400));
        EXPECT_EQ(unknown["error"], "unknown event type \"wink\"");
        const json wrongKind = json::parse(client.post("/api/event", R"({"type":"tap","id":"one"})", 400));
        EXPECT_EQ(wrongKind["error"], "event field \"id\" has the wrong kind of value");
        const json missing = json::parse(client.post("/api/event", R"({"type":"tap","id":999999})", 400));
        EXPECT_EQ(missing["error"], "no view 999999 in the tree");

        // A loose conversion would turn 58.5 into view 58 and -1 into a huge id.
        const std::string id = std::to_string(button->id());
        // A fractional id, a float spelling, a negative number, 1e300 and 2^64 are all refused as
        // the wrong kind of value instead of being rounded or wrapped.
        for (const std::string& number :
             std::vector<std::string>{id + ".5", id + ".0", "-1", "1e300", "18446744073709551616"}) {
            const json refused =
                json::parse(client.post("/api/event", R"({"type":"tap","id":)" + number + "}", 400));
            EXPECT_EQ(refused["error"], "event field \"id\" has the wrong kind of value") << number;
        }
        // The row field is just as strict: 0.5, 1e300 and 2^63 (one past the largest signed 64-bit
        // value) each give a 400.
        for (const std::string row : {"0.5", "1e300", "9223372036854775808"}) {
            client.post("/api/event", R"({"type":"tap","id":)" + id + R"(,"row":)" + row + "}", 400);
        }
    });
    // Only the first valid tap reached the button; none of the refused events did.
    EXPECT_EQ(taps, 1);
}

namespace {

// The text of the label with that id in a tree; empty without one.
std::string labelText(const json& node, platform::ViewId id) {
    // json::value falls back to its default when a key is missing, so nodes without an id, text or
    // children are passed over instead of throwing.
    if (node.value("id", platform::ViewId{}) == id) {
        return node.value("text", "");
    }
    // Searches depth-first, and the first non-empty text found wins.
    for (const auto& child : node.value("children", json::array())) {
        if (auto text = labelText(child, id); !text.empty()) {
            return text;
        }
    }
    return {};
}

}  // namespace

// Another program holds the database while one page's tap reads it, and taps from other pages
// arrive during that wait: the first tap is answered first, after its own wait alone, showing
// what its own work did; each of the others shows what its own did.
TEST_F(ApplicationHostTest, AnEventWaitingForALockIsAnsweredBeforeTheEventsThatArriveMeanwhile) {
    const auto database = dataDirectory() / "held.sqlite";
    SQLiteConnection creator;
    ASSERT_TRUE(creator.open(database) && creator.execute("CREATE TABLE T (v TEXT)"));
    creator.close();
    // The lock is held in an optional so the first tap's thread can release it with reset();
    // readers are shut out, so every read waits on it.
    std::optional<HeldWriteLock> lock(std::in_place, database, HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock->isHeld());
    // Long enough for the other pages' taps to arrive while the first one waits.
    SQLiteConnection::setBusyTimeout(1000);

    auto screen = std::make_shared<platform::ViewController>();
    auto shown = platform::Label::create(platform::Rect::make(20, 60, 300, 30));
    screen->view()->addSubview(shown);
    const std::vector<std::string> pages{"first", "second", "third", "fourth"};
    std::map<std::string, platform::ViewId> buttons;
    // Signalled inside the first button's action, so the other pages send their taps only once the
    // first tap is already being handled.
    std::promise<void> firstReads;
    for (const auto& page : pages) {
        auto button = platform::Button::create(platform::ButtonType::System);
        // Buttons are stacked 50 points apart, using the number placed so far.
        button->setFrame(platform::Rect::make(20, 100 + 50 * double(buttons.size()), 120, 44));
        button->setTitle(page, platform::ControlStateNormal);
        button->addAction(platform::ControlEvent::TouchUpInside, [&, page] {
            if (page == pages.front()) {
                firstReads.set_value();
            }
            SQLiteConnection reader;
            // While the lock is held, the read fails once the busy timeout runs out, so the first
            // page shows "first not read".
            const bool read = reader.open(database) && reader.execute("SELECT count(*) FROM T");
            shown->setText(page + (read ? " read" : " not read"));
        });
        screen->view()->addSubview(button);
        buttons[page] = button->id();
    }
    auto window = platform::Application::shared().window();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    host.setWindow(window);
    const auto web = dataDirectory() / "web";
    std::filesystem::create_directories(web);
    HostServer server(host, web);
    server.start(0);

    // Guards answersInTurn, which records the order in which the answers came back.
    std::mutex answering;
    std::vector<std::pair<std::string, std::string>> answersInTurn;
    ServerClient(server).run([&](ServerClient& client) {
        const auto tapOnAConnectionOfItsOwn = [&](const std::string& page) {
            // Each tap uses its own HTTP connection with the token, so the server sees separate
            // clients arriving at once.
            return std::thread([&, page] {
                httplib::Client connection(HostServer::host, server.port());
                connection.set_read_timeout(60, 0);
                const auto answer = connection.Post("/api/event", client.withToken(),
                                                    json{{"type", "tap"}, {"id", buttons.at(page)}}.dump(),
                                                    "application/json");
                // The shown text is taken from the tree answered for this tap, or "no answer" on a
                // failed or non-200 reply.
                const std::string text = answer && answer->status == 200
                                             ? labelText(json::parse(answer->body), shown->id())
                                             : "no answer";
                std::lock_guard guard(answering);
                answersInTurn.emplace_back(page, text);
                // The lock is released only after the first answer is recorded, so that answer was
                // given while the lock was still held.
                if (page == pages.front()) {
                    lock.reset();
                }
            });
        };
        std::vector<std::thread> taps;
        taps.push_back(tapOnAConnectionOfItsOwn(pages.front()));
        firstReads.get_future().wait();
        for (auto page = std::next(pages.begin()); page != pages.end(); ++page) {
            taps.push_back(tapOnAConnectionOfItsOwn(*page));
        }
        for (auto& tap : taps) {
            tap.join();
        }
    });

    ASSERT_EQ(answersInTurn.size(), pages.size());
    EXPECT_EQ(answersInTurn.front(), (std::pair<std::string, std::string>("first", "first not read")));
    for (const auto& [page, text] : answersInTurn) {
        // Each answer must show its own page's text, not the text left by a later tap.
        EXPECT_TRUE(text.starts_with(page + " ")) << page << " answered showing \"" << text << "\"";
    }
}

TEST_F(ApplicationHostTest, LifecycleChangesAndQuickActionsGoToTheApplication) {
    // The application is launched before any lifecycle change is forwarded; Background arrives as
    // didEnterBackground and Active as willEnterForeground.
    platform::Application::shared().launch();
    host.changeLifecycle(LifecycleEvent::Background);
    host.changeLifecycle(LifecycleEvent::Active);
    // The null-valued "none" entry is dropped from userInfo, while the integer and string entries
    // are kept.
    host.performQuickAction(
        {"workout", "Start Workout", {{"workout", 3}, {"name", "Legs"}, {"none", nullptr}}});
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"background", "foreground", "quick action workout Start Workout"}));
    EXPECT_EQ(delegate->shortcutItem.userInfo,
              (platform::Dictionary{{"workout", platform::Value(3)}, {"name", platform::Value("Legs")}}));
}

TEST_F(ApplicationHostTest, TheLaunchURLReachesItsHandlerOnTheNextTurnOfTheMainLoop) {
    std::vector<std::string> opened;
    // A handler set without a launch URL is never called.
    host.setURLHandler([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(opened.empty());

    host.setLaunchURL("kelvaro://workout/3");
    // The URL is not delivered while the handler is set, only on the next turn of the main run
    // loop.
    host.setURLHandler([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(opened.empty());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(opened, std::vector<std::string>{"kelvaro://workout/3"});
}

TEST_F(ApplicationHostTest, ThePanelSwitchesTheWatchThroughTheServer) {
    const auto web = dataDirectory() / "web";
    std::filesystem::create_directories(web);
    HostServer server(host, web);
    server.start(0);
    ServerClient(server).run([&](ServerClient& client) {
        // Posting reachable false flips only that field; the watch stays paired and no URL has
        // been opened.
        const json panel = json::parse(client.post("/api/panel", R"({"watch":{"reachable":false}})", 200));
        EXPECT_EQ(panel["watch"]["reachable"], false);
        EXPECT_EQ(panel["watch"]["paired"], true);
        EXPECT_EQ(panel["openedURLs"], json::array());
    });
    // The panel change reaches the WatchSession that the application itself sees.
    EXPECT_FALSE(platform::WatchSession::defaultSession().peer().state().reachable);
}

namespace {

// Keeps what the picker hands over and closes it, as a screen does.
class PictureTaker : public platform::ImagePickerControllerDelegate {
public:
    void imagePickerControllerDidFinishPickingImage(platform::ImagePickerController& picker,
                                                    std::optional<platform::Image> image) override {
        pictures.push_back(std::move(image));
        picker.dismissViewController(false);
    }
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override {
        picker.dismissViewController(false);
    }

    std::vector<std::optional<platform::Image>> pictures;
};

}  // namespace

TEST_F(ApplicationHostTest, APictureFromThePageReachesTheImagePickerShown) {
    showButton();
    const auto screen = platform::Application::shared().window()->rootViewController();
    // A red 3 by 2 PNG is written to a file for the page to hand over.
    const auto png = platform::Image::filled(platform::Color::rgb(1, 0, 0), {3, 2}).pngData();
    const auto file = dataDirectory() / "red.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    // With no picker shown, there is nothing to receive the file, so the host rejects it.
    EXPECT_THROW(host.pickFile(file), EventRejected);

    auto taker = std::make_shared<PictureTaker>();
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setDelegate(taker);
    screen->presentViewController(picker, false);
    // The presentation finishes on a turn of the main loop, and only then does the picker appear
    // in the tree.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_NE(host.tree().dump().find("\"ImagePicker\""), std::string::npos);

    // The delegate receives the decoded 3 by 2 image and dismisses the picker, so the returned
    // tree has no picker and a second pickFile is rejected.
    const json tree = host.pickFile(file);
    ASSERT_EQ(taker->pictures.size(), 1u);
    ASSERT_TRUE(taker->pictures[0]);
    EXPECT_EQ(taker->pictures[0]->size(), (platform::Size{3, 2}));
    EXPECT_EQ(tree.dump().find("\"ImagePicker\""), std::string::npos);
    EXPECT_THROW(host.pickFile(file), EventRejected);
}
