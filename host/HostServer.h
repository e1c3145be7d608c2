#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "host/ApiToken.h"
#include "host/ConnectionLimiter.h"
#include "host/EventTimes.h"
#include "host/HostApplication.h"
#include "host/MainLoopBridge.h"
#include "host/RequestGuard.h"
#include "host/UpdateFeed.h"

namespace platform {
class Timer;
}

// The embedded HTTP server on 127.0.0.1: the page's files without a token, the API with one.
// Its threads never touch views: every API call runs on the main run loop and the thread waits
// for the answer. While an update stream is open, the tree is looked at on the main loop a few
// times a second and the streams learn of each new version. The developer panel's state is
// served beside the tree, without a version, with the time each event took.
class HostServer {
public:
    static constexpr const char* host = "127.0.0.1";
    static constexpr const char* versionHeader = "X-Kelvaro-Tree-Version";
    static constexpr double watchInterval = 0.25;
    static constexpr std::chrono::seconds keepAliveInterval{15};
    // A connection beyond the cap cuts the one that has awaited a request the longest, of those
    // that sent part of a head or nothing since their last answer; a request must be read within
    // the deadline unless it keeps arriving. When none may be cut, the spare workers answer at
    // once that the server is busy.
    static constexpr std::size_t maximumConnections = 32;
    static constexpr std::size_t maximumUpdateStreams = 8;
    static constexpr std::chrono::seconds readDeadline{10};
    static constexpr std::size_t threadCount = maximumConnections + 8;
    // Descriptors the server leaves free under the limit of open files for the program's own files
    // (the database and its journal, the watch's copy, the settings, pictures, logs): a connection
    // that would leave fewer waits, before the next is accepted, until another gives its room back;
    // idle kept-open connections are closed to make it. Under a low limit the reserve
    // shrinks to the fewest, then the connections: a backup or a restore with the watch's copy
    // holds about ten files at once beyond those held at the start, and a browser opens six
    // connections at once to one server, a client beside it a few more, while the files that stay
    // open once the program runs (the health store with its journals) take some of their room.
    // Below these the server is not made.
    static constexpr std::size_t reservedDescriptors = 128;
    static constexpr std::size_t fewestReservedDescriptors = 32;
    static constexpr std::size_t fewestConnections = 10;
    // Connections the system holds for the server before it accepts them: the page and its tests
    // open many at once, and one the system drops tries again only a second later.
    static constexpr int listenBacklog = 128;
    // Requests served over one kept-open connection before the server closes it.
    static constexpr std::size_t keepAliveRequests = 100000;
    // A request's head (its request line, headers and the blank line after them) must end within
    // these; a browser's takes about a kilobyte in twenty lines.
    static constexpr std::size_t maximumHeadLength = 32 << 10;
    static constexpr std::size_t maximumHeaderCount = 100;
    // A connection that sends nothing for this long while its next request is awaited is closed,
    // as the server library closes a kept-open one.
    static constexpr std::chrono::seconds idleTime{5};
    static constexpr std::size_t maximumBodyLength = 1 << 20;
    // A handed-over database of 50 MB travels in base64 inside the URL. No route takes more.
    static constexpr std::size_t maximumOpenURLBodyLength = 96 << 20;
    // A picked picture travels in base64, a third longer than the file.
    static constexpr std::size_t maximumPictureBodyLength = 28 << 20;
    static constexpr const char* pickedFolderName = "Picked";
    // The answers travel over loopback, where compressing them costs far more than sending them:
    // the server library compresses plain "application/json" whenever the browser accepts
    // brotli, at its slowest setting (a second for a tree with a wheel of 500 rows). With the
    // charset named, it leaves them as they are.
    static constexpr const char* jsonContentType = "application/json; charset=utf-8";
    // The page loads its own files only, runs no inline code and is never framed.
    static constexpr const char* contentSecurityPolicy =
        "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
        "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

    // descriptorFolder lists the process's open descriptors; throws std::runtime_error, saying
    // why, when it cannot be looked through or the limit of open files is too low.
    HostServer(HostApplication& application, std::filesystem::path webDirectory,
               ApiToken token = ApiToken::random(),
               const std::filesystem::path& descriptorFolder = ConnectionLimiter::kOwnDescriptors);
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    // Binds the port (0 picks a free one) and serves on a thread of its own. Call on the main
    // thread; throws std::runtime_error when the port cannot be bound.
    void start(int port);
    // Releases waiting requests and update streams, then stops serving. Call on the main thread.
    void stop();

    int port() const { return port_; }
    const ApiToken& token() const { return token_; }
    // The page's address with the token: http://127.0.0.1:PORT/?token=TOKEN
    std::string address() const;

private:
    struct Answer {
        std::string json;
        // Set for trees only.
        std::optional<std::uint64_t> version;
    };
    using JsonWork = std::function<nlohmann::json()>;
    using Answering = std::function<void(HostServer&, httplib::Response&, JsonWork)>;

    void configureServer();
    void installRoutes();
    httplib::Server::HandlerResponse guard(const httplib::Request& request,
                                           httplib::Response& response) const;
    static httplib::Server::HandlerResponse refuseUndeclaredOrLargeBody(const httplib::Request& request,
                                                                        httplib::Response& response);
    httplib::Server::HandlerResponse refuseEndedConnection(httplib::Response& response) const;
    static std::size_t maximumBodyLengthOf(const std::string& path);
    static bool endsConnection(const httplib::Request& request, const httplib::Response& response);
    void answerTree(httplib::Response& response, JsonWork work);
    void answerPanel(httplib::Response& response, JsonWork work);
    void answerEvent(const httplib::Request& request, httplib::Response& response);
    void answerOnMainLoop(httplib::Response& response, std::function<Answer()> work);
    void answerJsonBody(const httplib::Request& request, httplib::Response& response,
                        const std::function<JsonWork(const nlohmann::json&)>& makeWork,
                        const Answering& answering = &HostServer::answerTree);
    void serveUpdates(httplib::Response& response);
    void serveImage(const std::string& hash, httplib::Response& response) const;
    // The device outputs after ?after=N, read without the main loop (the record is thread-safe).
    static void serveOutputs(const httplib::Request& request, httplib::Response& response);
    static void serveSound(const std::string& name, httplib::Response& response);
    Answer takeTree(const JsonWork& work);
    void watchTree();

    static JsonWork eventWork(HostApplication& application, const nlohmann::json& body);
    static JsonWork lifecycleWork(HostApplication& application, const nlohmann::json& body);
    static JsonWork quickActionWork(HostApplication& application, const nlohmann::json& body);
    static JsonWork openURLWork(HostApplication& application, const nlohmann::json& body);
    static JsonWork pickedFileWork(HostApplication& application, const nlohmann::json& body);
    static JsonWork panelWork(HostApplication& application, const nlohmann::json& body);
    static void answerError(httplib::Response& response, int status, const std::string& message);

    HostApplication& application_;
    std::filesystem::path webDirectory_;
    ApiToken token_;
    std::optional<RequestGuard> guard_;
    UpdateFeed feed_;
    ConnectionLimiter limiter_;
    httplib::Server server_;
    std::thread thread_;
    socket_t listeningSocket_ = INVALID_SOCKET;
    std::atomic<bool> listenEnded_ = false;
    MainLoopBridge bridge_;
    EventTimes eventTimes_;
    std::shared_ptr<platform::Timer> watcher_;
    int port_ = 0;
};
