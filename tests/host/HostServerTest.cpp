#include "host/HostServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "host/EventRejected.h"
#include "host/PickedPicture.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/SnapshotImages.h"
#include "support/LoweredDescriptorLimit.h"
#include "support/TestEnvironment.h"
#include "tests/host/ServerClient.h"

using nlohmann::json;

namespace {

// Shows the events it was given as its tree; refuses events of type "refused".
class RecordingApplication : public HostApplication {
public:
    json tree() override {
        return {{"id", 1}, {"type", "Window"}, {"events", echoesEvents ? events : json::array()}};
    }
    json apply(const json& event) override {
        if (event["type"] == "refused") {
            throw EventRejected("nothing to tap there");
        }
        onMainThread = onMainThread && platform::RunLoop::main().isMainThread();
        events.push_back(event);
        std::this_thread::sleep_for(applyTime);
        if (whileApplying) {
            whileApplying();
        }
        return tree();
    }
    void changeLifecycle(LifecycleEvent event) override {
        events.push_back(event == LifecycleEvent::Background ? "background" : "active");
    }
    void performQuickAction(const QuickAction& action) override {
        events.push_back({{"quickAction", action.type}, {"userInfo", action.userInfo}});
    }
    void openURL(const std::string& url) override { events.push_back({{"openURL", url}}); }
    // Records the file's name and bytes as the picker would read them; refuses without a picker.
    json pickFile(const std::filesystem::path& file) override {
        if (!pickerShown) {
            throw EventRejected("no image picker is shown");
        }
        std::ifstream in(file, std::ios::binary);
        events.push_back({{"picked", file.filename().string()},
                          {"folder", file.parent_path().string()},
                          {"bytes", std::string(std::istreambuf_iterator<char>(in), {})}});
        pickedFiles.push_back(file);
        return tree();
    }
    json panel() override { return {{"canSendMail", canSendMail}}; }
    void changePanel(const PanelAction& action) override {
        onMainThread = onMainThread && platform::RunLoop::main().isMainThread();
        canSendMail = action.canSendMail.value_or(canSendMail);
    }

    json events = json::array();
    bool pickerShown = true;
    std::vector<std::filesystem::path> pickedFiles;
    bool canSendMail = true;
    bool onMainThread = true;
    bool echoesEvents = true;
    std::chrono::milliseconds applyTime{0};
    std::function<void()> whileApplying;
};

// Reads the server's update stream on a thread of its own until two messages came.
class UpdateStream {
public:
    UpdateStream(const HostServer& server, httplib::Headers headers)
        : thread_([this, port = server.port(), headers = std::move(headers)] { read(port, headers); }) {}
    ~UpdateStream() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void awaitFirstMessage() { first_.get_future().wait(); }
    std::vector<json> finish() {
        thread_.join();
        return messages_;
    }
    // The answer's status, once finished.
    int status() const { return status_; }

private:
    void read(int port, const httplib::Headers& headers) {
        httplib::Client updates(HostServer::host, port);
        updates.set_read_timeout(10, 0);
        std::string pending;
        updates.Get(
            "/api/updates", headers,
            [&](const httplib::Response& response) {
                status_ = response.status;
                return true;
            },
            [&](const char* data, size_t length) {
                pending.append(data, length);
                for (auto end = pending.find("\n\n"); end != std::string::npos; end = pending.find("\n\n")) {
                    if (pending.starts_with("data: ")) {
                        messages_.push_back(json::parse(pending.substr(6, end - 6)));
                        if (messages_.size() == 1) {
                            first_.set_value();
                        }
                    }
                    pending.erase(0, end + 2);
                }
                return messages_.size() < 2;
            });
    }

    int status_ = 0;
    std::vector<json> messages_;
    std::promise<void> first_;
    std::thread thread_;
};

class HostServerTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        webDirectory = dataDirectory() / "web";
        std::filesystem::create_directories(webDirectory);
        std::ofstream(webDirectory / "index.html") << "<title>Kelvaro</title>";
        server.emplace(application, webDirectory);
        server->start(0);
    }

    void TearDown() override {
        server.reset();
        FreshInstallation::TearDown();
    }

    void withClient(const std::function<void(ServerClient&)>& body) { ServerClient(*server).run(body); }

    // Each client's status, or the library's error negated when no answer came.
    std::vector<int> postHundredEventsAtOnce() {
        constexpr int clients = 100;
        std::vector<int> statuses(clients, 0);
        withClient([&](ServerClient& client) {
            std::vector<std::thread> senders;
            for (int index = 0; index < clients; ++index) {
                senders.emplace_back([&, index] {
                    httplib::Client sender(HostServer::host, server->port());
                    sender.set_read_timeout(120, 0);
                    sender.set_write_timeout(120, 0);
                    const auto answer = sender.Post("/api/event", client.withToken(),
                                                    R"({"type":"tap","id":7})", "application/json");
                    statuses[std::size_t(index)] =
                        answer ? answer->status : -static_cast<int>(answer.error());
                });
            }
            for (auto& sender : senders) {
                sender.join();
            }
        });
        return statuses;
    }

    void expectEachEventAppliedOnlyWhenAnswered(const std::vector<int>& statuses) const {
        for (std::size_t index = 0; index < statuses.size(); ++index) {
            EXPECT_TRUE(statuses[index] == 200 || statuses[index] == 503)
                << "client " << index << ": " << statuses[index];
        }
        EXPECT_EQ(application.events.size(), std::size_t(std::ranges::count(statuses, 200)));
    }

    RecordingApplication application;
    std::filesystem::path webDirectory;
    std::optional<HostServer> server;
};

}  // namespace

TEST_F(HostServerTest, AnEventRunsOnTheMainLoopAndAnswersTheNewTree) {
    withClient([&](ServerClient& client) {
        auto& http = client.http();
        const auto answer = json::parse(client.post("/api/event", R"({"type":"tap","id":7})", 200));
        EXPECT_EQ(answer["events"], json::parse(R"([{"type":"tap","id":7}])"));

        auto tree = http.Get("/api/tree", client.withToken());
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->status, 200);
        EXPECT_EQ(tree->get_header_value("Content-Type"), HostServer::jsonContentType);
        EXPECT_EQ(json::parse(tree->body), answer);
        EXPECT_FALSE(tree->get_header_value(HostServer::versionHeader).empty());
    });
    EXPECT_TRUE(application.onMainThread);
}

TEST_F(HostServerTest, AKeptOpenConnectionCarriesEventAfterEventWithoutBeingClosed) {
    withClient([&](ServerClient& client) {
        client.http().set_keep_alive(true);
        for (int event = 0; event < 20; ++event) {
            client.post("/api/event", R"({"type":"tap","id":7})", 200);
            EXPECT_TRUE(client.http().is_socket_open()) << "closed after event " << event;
        }
    });
}

TEST_F(HostServerTest, TheApiRefusesRequestsWithoutTheTokenOrFromAForeignHost) {
    withClient([&](ServerClient& client) {
        auto& http = client.http();
        EXPECT_EQ(http.Get("/api/tree")->status, 403);
        EXPECT_EQ(http.Get("/api/tree", {{RequestGuard::tokenHeader, "00"}})->status, 403);
        EXPECT_EQ(http.Post("/api/event", R"({"type":"tap","id":7})", "application/json")->status, 403);
        EXPECT_EQ(http.Get(("/api/tree?token=" + server->token().text()).c_str())->status, 200);

        auto foreign = client.withToken();
        foreign.emplace("Host", "rebound.example:" + std::to_string(server->port()));
        EXPECT_EQ(http.Get("/api/tree", foreign)->status, 403);
        EXPECT_EQ(http.Get("/", foreign)->status, 403);
    });
    EXPECT_EQ(application.events, json::array());
}

TEST_F(HostServerTest, APortInUseIsNotShared) {
    RecordingApplication other;
    HostServer second(other, webDirectory);
    EXPECT_THROW(second.start(server->port()), std::runtime_error);
}

// Without /proc (a container, a chroot) the server could not look through its descriptors, and the
// program ended by SIGABRT before it said why. It now says why, as for a port in use.
TEST_F(HostServerTest, WithoutItsDescriptorsToLookThroughTheServerSaysWhyItCannotStart) {
    RecordingApplication other;
    const auto missing = dataDirectory() / "proc" / "self" / "fd";
    try {
        HostServer second(other, webDirectory, ApiToken::random(), missing);
        ADD_FAILURE() << "the server was made";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find(missing.string()), std::string::npos) << failure.what();
        EXPECT_NE(std::string(failure.what()).find("No such file or directory"), std::string::npos)
            << failure.what();
    }
}

TEST_F(HostServerTest, ThePageIsServedWithoutTheToken) {
    withClient([&](ServerClient& client) {
        auto& http = client.http();
        auto page = http.Get("/");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->body, "<title>Kelvaro</title>");
        const std::string policy = page->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
        EXPECT_EQ(http.Get("/../secret")->status, 404);
        // The file handler would open the name up to the NUL and type it by what follows.
        const auto cut = http.Get("/index.html%00.js");
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->status, 400);
        EXPECT_EQ(cut->body.find("<title>"), std::string::npos);
    });
}

TEST_F(HostServerTest, MalformedAndRefusedEventsAnswer400WithTheReason) {
    withClient([&](ServerClient& client) {
        const std::vector<std::pair<std::string, std::string>> cases = {
            {"{", "the body must be a JSON object"},
            {"[1]", "the body must be a JSON object"},
            {R"({"id":7})", R"("type" must be a non-empty string)"},
            {R"({"type":3})", R"("type" must be a non-empty string)"},
            {R"({"type":"refused"})", "nothing to tap there"},
        };
        for (const auto& [body, reason] : cases) {
            EXPECT_EQ(json::parse(client.post("/api/event", body, 400))["error"], reason) << body;
        }
    });
    EXPECT_EQ(application.events, json::array());
}

TEST_F(HostServerTest, AnswersTravelUncompressedWhateverTheBrowserAccepts) {
    withClient([&](ServerClient& client) {
        for (const char* accepted : {"br", "gzip, deflate, br, zstd", "gzip"}) {
            httplib::Headers headers = client.withToken();
            headers.emplace("Accept-Encoding", accepted);
            const auto tree = client.http().Get("/api/tree", headers);
            ASSERT_TRUE(tree);
            EXPECT_EQ(tree->status, 200);
            EXPECT_FALSE(tree->has_header("Content-Encoding")) << accepted;
            const auto event =
                client.http().Post("/api/event", headers, R"({"type":"tap","id":7})", "application/json");
            ASSERT_TRUE(event);
            EXPECT_FALSE(event->has_header("Content-Encoding")) << accepted;
            EXPECT_EQ(json::parse(event->body)["type"], "Window");
        }
    });
}

TEST_F(HostServerTest, ThePanelTellsHowLongEachAcceptedEventTookUntilItsTreeWasReady) {
    application.applyTime = std::chrono::milliseconds(20);
    withClient([&](ServerClient& client) {
        const auto eventTimes = [&] {
            return json::parse(client.http().Get("/api/panel", client.withToken())->body)["eventTimes"];
        };
        EXPECT_EQ(eventTimes()["count"], 0);
        client.post("/api/event", R"({"type":"tap","id":7})", 200);
        client.post("/api/event", R"({"type":"refused"})", 400);
        client.post("/api/event", R"({"type":"pickerRow","id":8})", 200);

        const json times = eventTimes();
        EXPECT_EQ(times["count"], 2);
        ASSERT_EQ(times["latest"].size(), 2u);
        EXPECT_EQ(times["latest"][0]["type"], "tap");
        EXPECT_EQ(times["latest"][1]["type"], "pickerRow");
        EXPECT_EQ(times["latest"][1]["sequence"], 2);
        for (const auto& event : times["latest"]) {
            EXPECT_GE(event["milliseconds"].get<double>(), 20.0);
        }
        EXPECT_GE(times["p95"].get<double>(), times["median"].get<double>());
    });
}

// The page reads the panel as soon as an event's update arrives, which can be before the
// event's own answer has left the server.
TEST_F(HostServerTest, APanelReadWaitingBehindAnEventCountsThatEvent) {
    withClient([&](ServerClient& client) {
        std::future<json> panelRead;
        application.whileApplying = [&] {
            panelRead = std::async(std::launch::async, [&] {
                httplib::Client reader(HostServer::host, server->port());
                return json::parse(reader.Get("/api/panel", client.withToken())->body)["eventTimes"];
            });
            // Time for the read to arrive and wait for the main loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        client.post("/api/event", R"({"type":"tap","id":7})", 200);
        EXPECT_EQ(panelRead.get()["count"], 1);
    });
}

TEST_F(HostServerTest, LifecycleChangesQuickActionsAndURLsReachTheApplication) {
    withClient([&](ServerClient& client) {
        client.post("/api/lifecycle", R"({"event":"background"})", 200);
        client.post("/api/lifecycle", R"({"event":"active"})", 200);
        client.post("/api/lifecycle", R"({"event":"asleep"})", 400);
        client.post("/api/quickAction", R"({"type":"workout","userInfo":{"workout":3}})", 200);
        client.post("/api/quickAction", R"({"type":"workout","userInfo":[3]})", 400);
        client.post("/api/quickAction", R"({"userInfo":{}})", 400);
        client.post("/api/openURL", R"({"url":"kelvarovelde://changetabsecond"})", 200);
        client.post("/api/openURL", R"({"link":"x"})", 400);
    });
    EXPECT_EQ(application.events,
              json::parse(R"(["background","active",{"quickAction":"workout","userInfo":{"workout":3}},
                                                 {"openURL":"kelvarovelde://changetabsecond"}])"));
}

TEST_F(HostServerTest, ServesThePicturesTheTreeReferences) {
    const platform::Image picture = platform::Image::filled(platform::Color{1, 0, 0, 1}, {3, 2});
    const std::string reference = platform::SnapshotImages::reference(picture);
    withClient([&](ServerClient& client) {
        auto& http = client.http();
        auto png = http.Get(reference.c_str(), client.withToken());
        ASSERT_TRUE(png);
        EXPECT_EQ(png->status, 200);
        EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
        const platform::Data bytes(png->body.begin(), png->body.end());
        const auto decoded = platform::Image::decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->hash(), picture.hash());

        EXPECT_EQ(http.Get("/api/image/0123abcd", client.withToken())->status, 404);
        EXPECT_EQ(http.Get(reference.c_str())->status, 403);
    });
}

TEST_F(HostServerTest, TheUpdateStreamTellsOfEachNewTreeVersion) {
    withClient([&](ServerClient& client) {
        UpdateStream stream(*server, client.withToken());
        stream.awaitFirstMessage();
        auto answer = client.http().Post("/api/event", client.withToken(), R"({"type":"tap","id":1})",
                                         "application/json");
        const auto messages = stream.finish();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(std::to_string(messages[1]["version"].get<std::uint64_t>()),
                  answer->get_header_value(HostServer::versionHeader));
    });
}

TEST_F(HostServerTest, TheUpdateStreamTellsOfChangesMadeByTheProgramItself) {
    withClient([&](ServerClient& client) {
        UpdateStream stream(*server, client.withToken());
        stream.awaitFirstMessage();
        platform::RunLoop::main().post([&] { application.events.push_back("timer tick"); });
        platform::Clock::advance(HostServer::watchInterval);
        const auto messages = stream.finish();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_GT(messages[1]["version"].get<std::uint64_t>(), messages[0]["version"].get<std::uint64_t>());
    });
}

TEST_F(HostServerTest, ThePanelIsServedAndChangedOnTheMainLoopWithoutATreeVersion) {
    withClient([&](ServerClient& client) {
        auto panel = client.http().Get("/api/panel", client.withToken());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->status, 200);
        EXPECT_EQ(json::parse(panel->body)["canSendMail"], true);
        EXPECT_FALSE(panel->has_header(HostServer::versionHeader));

        EXPECT_EQ(
            json::parse(client.post("/api/panel", R"({"mail":{"canSendMail":false}})", 200))["canSendMail"],
            false);
        EXPECT_EQ(json::parse(client.post("/api/panel", R"({"mail":{"canSendMail":1}})", 400))["error"],
                  R"("canSendMail" must be true or false)");
        EXPECT_EQ(json::parse(client.post("/api/panel", "[]", 400))["error"],
                  "the body must be a JSON object");
        EXPECT_EQ(client.http().Get("/api/panel")->status, 403);
        EXPECT_EQ(
            client.http().Post("/api/panel", R"({"mail":{"canSendMail":true}})", "application/json")->status,
            403);
    });
    EXPECT_FALSE(application.canSendMail);
    EXPECT_TRUE(application.onMainThread);
}

namespace {

const std::string pngHead = "\x89PNG\r\n\x1a\n";

std::string pickedBody(const std::string& name, const std::string& bytes) {
    return json{{"name", name},
                {"data", platform::Base64::encode(platform::Data(bytes.begin(), bytes.end()))}}
        .dump();
}

}  // namespace

TEST_F(HostServerTest, APickedPictureReachesThePickerAsAFreshCachesFileThatIsRemovedAfterwards) {
    withClient([&](ServerClient& client) {
        const auto answer =
            json::parse(client.post("/api/pickedFile", pickedBody("../../photo.png", pngHead + "one"), 200));
        EXPECT_EQ(answer["events"].size(), 1u);
        client.post("/api/pickedFile", pickedBody("C:\\Pictures\\photo.png", pngHead + "two"), 200);
        client.post("/api/pickedFile", pickedBody("shot.jpg", "\xFF\xD8\xFF\xE0jpeg"), 200);
    });
    ASSERT_EQ(application.events.size(), 3u);
    const auto folder = (platform::FileLocations::caches() / HostServer::pickedFolderName).string();
    std::vector<std::string> bytes;
    for (const auto& event : application.events) {
        EXPECT_EQ(event["folder"], folder);
        bytes.push_back(event["bytes"]);
    }
    EXPECT_EQ(bytes, (std::vector<std::string>{pngHead + "one", pngHead + "two", "\xFF\xD8\xFF\xE0jpeg"}));
    EXPECT_TRUE(application.events[0]["picked"].get<std::string>().ends_with("-photo.png"));
    EXPECT_NE(application.events[0]["picked"], application.events[1]["picked"]);
    EXPECT_TRUE(application.events[2]["picked"].get<std::string>().ends_with("-shot.jpg"));
    for (const auto& file : application.pickedFiles) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    EXPECT_TRUE(application.onMainThread);
}

TEST_F(HostServerTest, PickedFilesThatAreNoPicturesOrFindNoPickerAnswer400WithTheReason) {
    withClient([&](ServerClient& client) {
        const std::vector<std::pair<std::string, std::string>> cases = {
            {pickedBody("notes.png", "plain text"), "the file is no PNG or JPEG picture"},
            {pickedBody("empty.png", ""), "the file is no PNG or JPEG picture"},
            {json{{"name", "photo.png"}, {"data", "not base64!"}}.dump(), "\"data\" must be base64"},
            {json{{"data", ""}}.dump(), "\"name\" must be a string"},
            {json{{"name", "photo.png"}}.dump(), "\"data\" must be a string"},
            {"[]", "the body must be a JSON object"},
        };
        for (const auto& [body, reason] : cases) {
            EXPECT_EQ(json::parse(client.post("/api/pickedFile", body, 400))["error"], reason) << body;
        }
        application.pickerShown = false;
        EXPECT_EQ(json::parse(client.post("/api/pickedFile", pickedBody("photo.png", pngHead), 400))["error"],
                  "no image picker is shown");
        EXPECT_EQ(client.http()
                      .Post("/api/pickedFile", pickedBody("photo.png", pngHead), "application/json")
                      ->status,
                  403);
    });
    EXPECT_EQ(application.events, json::array());
    const auto folder = platform::FileLocations::caches() / HostServer::pickedFolderName;
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
}

TEST_F(HostServerTest, PicturesUpTo20MBAreTakenLargerOnesRefusedWithTheReason) {
    withClient([&](ServerClient& client) {
        client.http().set_read_timeout(60, 0);
        client.http().set_write_timeout(60, 0);
        const std::string twoMegabytes(2 << 20, 'x');
        client.post("/api/pickedFile", pickedBody("big.png", pngHead + twoMegabytes), 200);
        const std::string tooLarge = pngHead + std::string(PickedPicture::maximumLength, 'x');
        EXPECT_EQ(json::parse(client.post("/api/pickedFile", pickedBody("huge.png", tooLarge), 400))["error"],
                  "the picture is larger than 20 MB");
    });
    ASSERT_EQ(application.events.size(), 1u);
    EXPECT_EQ(application.events[0]["bytes"].get<std::string>().size(), pngHead.size() + (2 << 20));
}

namespace {

// A raw connection to the server: it sends what it is given and reads the status line.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        const timeval timeout{5, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(const std::string& text) {
        return connected_ && ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // Sends the chunk over and over until the server ends the connection, stops reading for a while
    // or the limit is reached; answers how many bytes were sent.
    std::size_t streamUntilEnded(std::size_t limit, const std::string& chunk = std::string(64 << 10, 'x')) {
        const timeval timeout{5, 0};
        setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        std::size_t sent = 0;
        while (sent < limit) {
            const ssize_t written = ::send(socket_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (written <= 0) {
                break;
            }
            sent += std::size_t(written);
        }
        return sent;
    }
    // Whether the server closed the connection: a read finds its end (or its reset), not silence.
    bool isClosedByServer() {
        char buffer[4096];
        for (;;) {
            const ssize_t received = ::recv(socket_, buffer, sizeof(buffer), 0);
            if (received == 0 || (received < 0 && errno == ECONNRESET)) {
                return true;
            }
            if (received < 0) {
                return false;
            }
        }
    }
    // The status line and headers of the next answer.
    std::string answerHead() {
        std::string head;
        char byte = 0;
        while (head.size() < 8192 && !head.ends_with("\r\n\r\n") && ::recv(socket_, &byte, 1, 0) == 1) {
            head += byte;
        }
        return head;
    }
    // Whether the text arrives before the server ends the connection (or falls silent for a while).
    bool receives(const std::string& text) {
        std::string received;
        char byte = 0;
        while (!received.ends_with(text) && ::recv(socket_, &byte, 1, 0) == 1) {
            received += byte;
        }
        return received.ends_with(text);
    }
    // Everything the server sends until it ends the connection (or falls silent for a while).
    std::string readUntilEnded() {
        std::string received;
        char buffer[4096];
        for (ssize_t length = 0; (length = ::recv(socket_, buffer, sizeof(buffer), 0)) > 0;) {
            received.append(buffer, std::size_t(length));
        }
        return received;
    }
    // Sends the text over and over, each time in one piece, until the server ends the connection
    // or the time is up.
    void repeatUntilEnded(const std::string& text, std::chrono::milliseconds time) {
        const int yes = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until && send(text)) {
        }
    }
    std::string statusLine() {
        std::string line;
        char byte = 0;
        while (line.size() < 200 && ::recv(socket_, &byte, 1, 0) == 1 && byte != '\r') {
            line += byte;
        }
        return line;
    }

private:
    int socket_;
    bool connected_ = false;
};

// A request's head with the server's host and token.
std::string requestHead(const HostServer& server, const std::string& method, const std::string& path,
                        const std::string& moreHeaders = "") {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n" +
           RequestGuard::tokenHeader + ": " + server.token().text() + "\r\n" + moreHeaders + "\r\n";
}

std::string request(const HostServer& server, const std::string& path, const std::string& moreHeaders = "") {
    return requestHead(server, "GET", path, moreHeaders);
}

std::string repeated(const std::string& text, std::size_t count) {
    std::string result;
    for (std::size_t index = 0; index < count; ++index) {
        result += text;
    }
    return result;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto found = text.find(part); found != std::string::npos; found = text.find(part, found + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

// A refused body was read on as the next request after its answer, 2 GB a connection, and a
// negative length waited for a body to its end: the connection is now closed after the refusal,
// whether the body is beyond every route's maximum or beyond its own route's, or its length is
// no length at all.
TEST_F(HostServerTest, ARefusedBodyClosesItsConnectionAndIsNotReadOn) {
    struct Case {
        std::string path;
        std::string lengthHeader;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"/api/event", "Content-Length: 999999999999", "413 Payload Too Large"},
        {"/api/event", "Content-Length: 99999999999999999999999", "413 Payload Too Large"},
        {"/api/openURL", "Content-Length: " + std::to_string(200 << 20), "413 Payload Too Large"},
        {"/api/event", "Content-Length: " + std::to_string(2 << 20), "413 Payload Too Large"},
        {"/api/pickedFile", "Content-Length: " + std::to_string(40 << 20), "413 Payload Too Large"},
        {"/api/event", "Content-Length: -1", "400 Bad Request"},
        {"/api/event", "Content-Length: 12abc", "400 Bad Request"},
        {"/api/event", "Content-Length: +12", "400 Bad Request"},
        {"/api/event", "Transfer-Encoding: chunked", "411 Length Required"},
        {"/api/event", "X-No-Length: 1", "411 Length Required"},
    };
    constexpr std::size_t streamLimit = 256 << 20;
    for (const auto& [path, lengthHeader, status] : cases) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(requestHead(
            *server, "POST", path, "Content-Type: application/json\r\n" + lengthHeader + "\r\n")));
        std::size_t streamed = 0;
        std::thread streamer([&] { streamed = connection.streamUntilEnded(streamLimit); });
        EXPECT_EQ(connection.statusLine(), "HTTP/1.1 " + status) << path << " " << lengthHeader;
        streamer.join();
        EXPECT_LT(streamed, streamLimit) << path << " " << lengthHeader;
        EXPECT_TRUE(connection.isClosedByServer()) << path << " " << lengthHeader;
    }
    EXPECT_EQ(application.events, json::array());
}

// Forty clients that send half a request and wait, and more update streams than tabs anyone
// opens, once took every worker: the tree did not answer while they stayed.
TEST_F(HostServerTest, IdleClientsAndManyUpdateStreamsLeaveRoomForApiCalls) {
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int index = 0; index < 40; ++index) {
        idle.push_back(std::make_unique<RawConnection>(server->port()));
        idle.back()->send("GET /api/tree HTTP/1.1\r\n");
    }
    std::vector<std::unique_ptr<RawConnection>> streams;
    withClient([&](ServerClient& client) {
        int accepted = 0;
        int refused = 0;
        for (std::size_t index = 0; index < HostServer::maximumUpdateStreams + 4; ++index) {
            streams.push_back(std::make_unique<RawConnection>(server->port()));
            streams.back()->send(request(*server, "/api/updates"));
            const std::string status = streams.back()->statusLine();
            accepted += status == "HTTP/1.1 200 OK" ? 1 : 0;
            refused += status.starts_with("HTTP/1.1 503") ? 1 : 0;
        }
        EXPECT_EQ(accepted, static_cast<int>(HostServer::maximumUpdateStreams));
        EXPECT_EQ(refused, 4);
        const auto started = std::chrono::steady_clock::now();
        auto tree = client.http().Get("/api/tree", client.withToken());
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->status, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    });
}

TEST_F(HostServerTest, AHandedOverDatabaseOf50MBFitsIntoAnOpenURL) {
    const std::string scheme = "kelvarovelde://localhost/importDatabase?";
    const std::size_t encodedDatabase = 70 << 20;
    std::string body = R"({"url":")" + scheme;
    body.append(encodedDatabase, 'A').append(R"("})");
    application.echoesEvents = false;
    withClient([&](ServerClient& client) {
        client.http().set_read_timeout(120, 0);
        client.http().set_write_timeout(120, 0);
        client.post("/api/openURL", body, 200);
    });
    ASSERT_EQ(application.events.size(), 1u);
    EXPECT_EQ(application.events[0]["openURL"].get_ref<const std::string&>().size(),
              scheme.size() + encodedDatabase);
}

// Headers were read without a bound before the token was looked at: eight clients that sent
// headers without end took the program from 41 MB to 1.35 GB. A head beyond its limits is now
// refused while it arrives, with or without the token.
TEST_F(HostServerTest, ARequestHeadBeyondItsLimitsIsRefusedWhileItArrives) {
    const std::string field = "X-Field: 1\r\n";
    const std::string longField = "X-Long: " + std::string(600, 'x') + "\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"too many headers", repeated(field, HostServer::maximumHeaderCount)},
        {"too many bytes", repeated(longField, HostServer::maximumHeadLength / longField.size() + 1)},
    };
    for (const auto& [name, headers] : cases) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(request(*server, "/", headers)));
        EXPECT_EQ(connection.statusLine(), "HTTP/1.1 431 Request Header Fields Too Large") << name;
        EXPECT_TRUE(connection.isClosedByServer()) << name;
    }
    RawConnection withinLimits(server->port());
    const std::size_t headers = HostServer::maximumHeaderCount - 3;
    ASSERT_TRUE(withinLimits.send(request(*server, "/", repeated(field, headers))));
    EXPECT_EQ(withinLimits.statusLine(), "HTTP/1.1 200 OK");

    RawConnection endless(server->port());
    ASSERT_TRUE(endless.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) + "\r\n"));
    constexpr std::size_t streamLimit = 16 << 20;
    std::size_t streamed = 0;
    std::thread streamer([&] { streamed = endless.streamUntilEnded(streamLimit, repeated(field, 4096)); });
    EXPECT_EQ(endless.statusLine(), "HTTP/1.1 431 Request Header Fields Too Large");
    streamer.join();
    EXPECT_LT(streamed, streamLimit);
    EXPECT_TRUE(endless.isClosedByServer());
}

// A page that reloads leaves its update stream and opens a new one; the old one's slot stayed
// taken until its next keep-alive, 15 s later, and the ninth reload in a row found none.
TEST_F(HostServerTest, EachOfTwentyPageReloadsInARowGetsItsUpdateStream) {
    for (int reload = 0; reload < 20; ++reload) {
        RawConnection page(server->port());
        ASSERT_TRUE(page.send(request(*server, "/api/updates")));
        EXPECT_EQ(page.statusLine(), "HTTP/1.1 200 OK") << "reload " << reload;
        EXPECT_TRUE(page.receives("data: ")) << "reload " << reload;
    }
}

// A 400 left its connection open and what followed was read as the next request: of two
// Content-Length headers the first framed the body and the rest of it swallowed the request after.
TEST_F(HostServerTest, AMalformedRequestIsAnswered400AndItsConnectionClosed) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"two lengths",
         requestHead(*server, "POST", "/api/event", "Content-Length: 2\r\nContent-Length: 14\r\n") +
             R"({"type":"tap"})"},
        {"no version", "GET /\r\n" + host + "\r\n"},
        {"an unknown method", "BREW / HTTP/1.1\r\n" + host + "\r\n"},
    };
    for (const auto& [name, malformed] : cases) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(malformed + request(*server, "/")));
        const std::string head = connection.answerHead();
        EXPECT_TRUE(head.starts_with("HTTP/1.1 400 Bad Request\r\n")) << name << ": " << head;
        EXPECT_NE(head.find("\r\nConnection: close\r\n"), std::string::npos) << name << ": " << head;
        EXPECT_TRUE(connection.isClosedByServer()) << name;
    }
    EXPECT_EQ(application.events, json::array());
}

// Of two requests sent at once the second was dropped unanswered: the server library reads
// ahead of the request it serves and forgets what it read once that is answered.
TEST_F(HostServerTest, PipelinedRequestsAreAllAnsweredOrTheConnectionClosesAfterTheFirst) {
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.send(request(*server, "/") + request(*server, "/")));
    const std::string received = connection.readUntilEnded();
    const std::size_t answers = occurrences(received, "HTTP/1.1 200 OK\r\n");
    EXPECT_TRUE(answers == 2 ||
                (answers == 1 && received.find("\r\nConnection: close\r\n") != std::string::npos))
        << received;
}

// A body beyond its own route's limit (a picture's 28 MB) was read up to the largest route's
// (96 MB) before it was refused: each route's limit now refuses a body from its declared length,
// before any of it is sent. Pictures and handed-over databases may be larger than other bodies.
TEST_F(HostServerTest, ABodyBeyondItsRoutesLimitIsRefusedBeforeItIsSent) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"/api/event", HostServer::maximumBodyLength},
        {"/api/lifecycle", HostServer::maximumBodyLength},
        {"/api/quickAction", HostServer::maximumBodyLength},
        {"/api/panel", HostServer::maximumBodyLength},
        {"/api/pickedFile", HostServer::maximumPictureBodyLength},
        {"/api/openURL", HostServer::maximumOpenURLBodyLength},
    };
    for (const auto& [path, limit] : cases) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(
            requestHead(*server, "POST", path, "Content-Length: " + std::to_string(limit + 1) + "\r\n")));
        EXPECT_EQ(connection.statusLine(), "HTTP/1.1 413 Payload Too Large") << path;
        EXPECT_TRUE(connection.isClosedByServer()) << path;
    }
}

// A page reloaded while the screen changed left its stream to fail its next write, and a stream
// ended so kept its slot: from the ninth reload on, every page was refused its updates.
TEST_F(HostServerTest, TwentyReloadsWhileTheScreenChangesEveryFifthOfASecondAllGetLiveUpdates) {
    withClient([&](ServerClient& client) {
        std::atomic<bool> reloading = true;
        std::atomic<int> changes = 0;
        std::thread screen([&] {
            httplib::Client events(HostServer::host, server->port());
            while (reloading) {
                events.Post("/api/event", client.withToken(), R"({"type":"tap","id":7})", "application/json");
                ++changes;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        for (int reload = 0; reload < 20; ++reload) {
            // The page takes its first update and the next change, then reloads; the new page
            // opens its stream once it has loaded, after the screen changed again.
            UpdateStream page(*server, client.withToken());
            EXPECT_EQ(page.finish().size(), 2u) << "reload " << reload;
            EXPECT_EQ(page.status(), 200) << "reload " << reload;
            const int changesBefore = changes;
            while (changes < changesBefore + 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        reloading = false;
        screen.join();
    });
}

// A body sent compressed was unpacked by the server library before any limit was applied: 149 KB
// sent took the program to 750 MB. Compressed bodies are now refused before they are read.
TEST_F(HostServerTest, ACompressedBodyIsRefusedBeforeItIsRead) {
    withClient([&](ServerClient& client) {
        auto& http = client.http();
        http.set_compress(true);
        std::string event = R"({"type":"tap","id":7,"padding":")";
        event.append(16 << 20, ' ').append(R"("})");
        const auto gzip = http.Post("/api/event", client.withToken(), event, "application/json");
        ASSERT_TRUE(gzip);
        EXPECT_EQ(gzip->status, 415);
        EXPECT_EQ(gzip->get_header_value("Connection"), "close");
    });
    for (const std::string encoding : {"br", "deflate", "identity"}) {
        RawConnection connection(server->port());
        const std::string body = R"({"type":"tap","id":7})";
        ASSERT_TRUE(connection.send(requestHead(*server, "POST", "/api/event",
                                                "Content-Encoding: " + encoding + "\r\nContent-Length: " +
                                                    std::to_string(body.size()) + "\r\n") +
                                    body));
        EXPECT_EQ(connection.statusLine(), "HTTP/1.1 415 Unsupported Media Type") << encoding;
        EXPECT_TRUE(connection.isClosedByServer()) << encoding;
    }
    EXPECT_EQ(application.events, json::array());
}

// Of a hundred events sent at once, which wait for the main loop, 13 to 24 were closed unanswered:
// at the connection cap, connections whose requests had arrived were cut and the spare workers
// closed theirs. Each now has an answer: its tree, or that the server is busy.
TEST_F(HostServerTest, AHundredEventsSentAtOnceAreEachAnswered) {
    application.applyTime = std::chrono::milliseconds(5);
    expectEachEventAppliedOnlyWhenAnswered(postHundredEventsAtOnce());
}

namespace {

std::vector<std::unique_ptr<RawConnection>> silentConnections(const HostServer& server, int count) {
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int index = 0; index < count; ++index) {
        silent.push_back(std::make_unique<RawConnection>(server.port()));
    }
    return silent;
}

}  // namespace

// Connections that send nothing, and the busy answers of those beyond the cap, each held a worker
// for five seconds, so that the page's request waited behind them.
TEST_F(HostServerTest, BesideConnectionsThatSendNothingThePagesRequestIsAnsweredAtOnce) {
    const auto silent = silentConnections(*server, 40);
    withClient([&](ServerClient& client) {
        const auto started = std::chrono::steady_clock::now();
        const auto tree = client.http().Get("/api/tree", client.withToken());
        ASSERT_TRUE(tree);
        EXPECT_TRUE(tree->status == 200 || tree->status == 503) << tree->status;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    });
}

// A turned-away connection let go of its socket before the library closed it, so that the next
// one accepted was watched by another's socket: events were applied whose clients were told the
// server was busy, or closed unanswered.
TEST_F(HostServerTest, BesideConnectionsThatSendNothingAnEventIsAppliedOnlyWhenItIsAnswered) {
    const auto silent = silentConnections(*server, 40);
    application.applyTime = std::chrono::milliseconds(5);
    expectEachEventAppliedOnlyWhenAnswered(postHundredEventsAtOnce());
}

// A head beyond its limits is answered 431 and its connection cut, yet the library read the
// request, which had arrived whole, and applied it; on a kept-open connection too.
TEST_F(HostServerTest, AnEventWhoseHeadIsRefusedIsNotApplied) {
    const std::string body = R"({"type":"tap","id":7})";
    const std::string refused =
        requestHead(*server, "POST", "/api/event",
                    repeated("X-Field: 1\r\n", HostServer::maximumHeaderCount) +
                        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\n") +
        body;
    withClient([&](ServerClient& client) {
        for (const bool keptOpen : {false, true}) {
            RawConnection connection(server->port());
            if (keptOpen) {
                ASSERT_TRUE(connection.send(request(*server, "/")));
                ASSERT_TRUE(connection.receives("<title>Kelvaro</title>"));
            }
            ASSERT_TRUE(connection.send(refused));
            EXPECT_EQ(connection.statusLine(), "HTTP/1.1 431 Request Header Fields Too Large") << keptOpen;
            EXPECT_TRUE(connection.isClosedByServer()) << keptOpen;
        }
        // A request read after the refusal reaches the main loop within this time, before the next
        // event.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        client.post("/api/event", body, 200);
    });
    EXPECT_EQ(application.events.size(), 1u) << application.events.dump();
}

// A connection turned away at the cap lingers until its client lets go; a request that arrived
// just before the linger ended was read by the library once the socket was shut down, and
// applied, though its client had been told the server was busy.
TEST_F(HostServerTest, AnEventSentOnATurnedAwayConnectionIsNeverApplied) {
    const std::string body = R"({"type":"tap","id":7})";
    const std::string event =
        requestHead(
            *server, "POST", "/api/event",
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n") +
        body;
    const auto silent = silentConnections(*server, int(HostServer::maximumConnections));
    withClient([&](ServerClient&) {
        std::vector<std::thread> lateSenders;
        for (int sender = 0; sender < 8; ++sender) {
            lateSenders.emplace_back([&] {
                RawConnection connection(server->port());
                if (!connection.statusLine().starts_with("HTTP/1.1 503")) {
                    return;
                }
                // The server lingers for its idle time after the answer; the requests keep
                // arriving until it closes the connection.
                std::this_thread::sleep_for(HostServer::idleTime - std::chrono::milliseconds(50));
                connection.repeatUntilEnded(event, std::chrono::milliseconds(500));
            });
        }
        for (auto& sender : lateSenders) {
            sender.join();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    EXPECT_EQ(application.events, json::array());
}

// At the open-file limit, a connection whose socket could not be looked for or duplicated stayed
// unwatched and was served, and those accepted after it were watched by another's socket: events
// were applied whose clients were told the server was busy or had no answer.
TEST_F(HostServerTest, AtTheDescriptorLimitAnEventIsAppliedOnlyWhenItIsAnswered) {
    application.applyTime = std::chrono::milliseconds(5);
    std::atomic<int> treesAnswered = 0;
    {
        const LoweredDescriptorLimit limit(1024);
        const auto silent = silentConnections(*server, 300);
        withClient([&](ServerClient& client) {
            std::vector<std::thread> senders;
            for (int sender = 0; sender < 100; ++sender) {
                senders.emplace_back([&] {
                    // A client that finds no descriptor, or no answer, tries again.
                    for (int attempt = 0; attempt < 50; ++attempt) {
                        httplib::Client events(HostServer::host, server->port());
                        const auto answer = events.Post("/api/event", client.withToken(),
                                                        R"({"type":"tap","id":7})", "application/json");
                        if (answer && answer->status == 200) {
                            ++treesAnswered;
                            return;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                });
            }
            for (auto& sender : senders) {
                sender.join();
            }
        });
    }
    EXPECT_EQ(application.events.size(), std::size_t(treesAnswered));
}
