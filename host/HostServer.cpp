#include "host/HostServer.h"

#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <stdexcept>

#include "host/ConnectionPool.h"
#include "host/DeclaredBody.h"
#include "host/DevicePanel.h"
#include "host/EventRejected.h"
#include "host/PickedFile.h"
#include "host/PickedPicture.h"
#include "host/RequestFraming.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/SnapshotImages.h"

namespace {

using nlohmann::json;

constexpr auto listenWaitStep = std::chrono::milliseconds(2);
constexpr int listenWaitSteps = 2500;

// Lets a restarted program take its port at once, but never shares a port that another program
// listens on (httplib's default would also set SO_REUSEPORT).
void allowQuickRestart(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

std::string dumped(const json& tree) {
    return tree.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string stringMember(const json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        throw EventRejected(std::string("\"") + name + "\" must be a non-empty string");
    }
    return found->get<std::string>();
}

}  // namespace

HostServer::HostServer(HostApplication& application, std::filesystem::path webDirectory, ApiToken token,
                       const std::filesystem::path& descriptorFolder)
    : application_(application),
      webDirectory_(std::move(webDirectory)),
      token_(std::move(token)),
      limiter_(
          {maximumConnections, maximumUpdateStreams, readDeadline, reservedDescriptors,
           fewestReservedDescriptors, fewestConnections},
          [this] { feed_.wakeWaiters(); }, descriptorFolder) {
    // A browser that closes its connection makes a write fail; it must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
}

HostServer::~HostServer() {
    stop();
}

void HostServer::start(int port) {
    configureServer();
    installRoutes();
    port_ = port == 0 ? server_.bind_to_any_port(host) : (server_.bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) {
        throw std::runtime_error("cannot listen on " + std::string(host) + ":" + std::to_string(port));
    }
    // The library listens with a backlog of its own; listening again sets ours.
    ::listen(listeningSocket_, listenBacklog);
    guard_.emplace(token_, port_);
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listenEnded_ = true;
    });
    for (int step = 0; step < listenWaitSteps && !server_.is_running() && !listenEnded_; ++step) {
        std::this_thread::sleep_for(listenWaitStep);
    }
    if (!server_.is_running()) {
        stop();
        throw std::runtime_error("the server did not start on port " + std::to_string(port_));
    }
    watcher_ = platform::RunLoop::main().scheduleTimer(watchInterval, true, [this] { watchTree(); });
}

void HostServer::stop() {
    if (watcher_) {
        watcher_->invalidate();
        watcher_.reset();
    }
    bridge_.close();
    feed_.close();
    limiter_.close();
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string HostServer::address() const {
    return "http://" + std::string(host) + ":" + std::to_string(port_) + "/?token=" + token_.text();
}

void HostServer::configureServer() {
    server_.new_task_queue = [this] {
        return new ConnectionPool(threadCount, limiter_, port_,
                                  {{maximumHeadLength, maximumHeaderCount}, idleTime});
    };
    server_.set_payload_max_length(maximumOpenURLBodyLength);
    server_.set_keep_alive_max_count(keepAliveRequests);
    server_.set_socket_options([this](socket_t socket) {
        allowQuickRestart(socket);
        listeningSocket_ = socket;
    });
    // Accepted sockets inherit this from the listening one: an answer's headers and body go out
    // in separate writes, and without it the body would wait for the client's delayed
    // acknowledgement of the headers on a kept-open connection.
    server_.set_tcp_nodelay(true);
    server_.set_default_headers({{"Referrer-Policy", "no-referrer"},
                                 {"X-Content-Type-Options", "nosniff"},
                                 {"Content-Security-Policy", contentSecurityPolicy},
                                 {"X-Frame-Options", "DENY"}});
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (refuseEndedConnection(response) == httplib::Server::HandlerResponse::Handled ||
            guard(request, response) == httplib::Server::HandlerResponse::Handled ||
            refuseUndeclaredOrLargeBody(request, response) == httplib::Server::HandlerResponse::Handled) {
            // The body was not read: the connection cannot go on with the next request.
            response.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (DeclaredBody::follows(request)) {
            limiter_.receiveBody();
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_post_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (response.get_header_value("Connection") != "close" && endsConnection(request, response)) {
            response.set_header("Connection", "close");
        }
    });
    // The library logs each answer on the connection's thread once it has gone out (an update
    // stream's once it has ended), before it reads the next request.
    server_.set_logger([this](const httplib::Request&, const httplib::Response& response) {
        if (response.get_header_value("Connection") == "close") {
            limiter_.cutCurrent();
            return;
        }
        limiter_.awaitNextRequest();
        if (auto* framing = RequestFraming::current(); framing != nullptr) {
            ConnectionPool::awaitRequest(limiter_, *framing);
        }
    });
    if (!server_.set_mount_point("/", webDirectory_.string())) {
        throw std::runtime_error("no page files in " + webDirectory_.string());
    }
    server_.set_file_request_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-cache");
    });
}

void HostServer::installRoutes() {
    server_.Get("/api/tree", [this](const httplib::Request&, httplib::Response& response) {
        answerTree(response, [this] { return application_.tree(); });
    });
    server_.Post("/api/event", [this](const httplib::Request& request, httplib::Response& response) {
        answerEvent(request, response);
    });
    server_.Post("/api/lifecycle", [this](const httplib::Request& request, httplib::Response& response) {
        answerJsonBody(request, response,
                       [this](const json& body) { return lifecycleWork(application_, body); });
    });
    server_.Post("/api/quickAction", [this](const httplib::Request& request, httplib::Response& response) {
        answerJsonBody(request, response,
                       [this](const json& body) { return quickActionWork(application_, body); });
    });
    server_.Post("/api/openURL", [this](const httplib::Request& request, httplib::Response& response) {
        answerJsonBody(request, response,
                       [this](const json& body) { return openURLWork(application_, body); });
    });
    server_.Post("/api/pickedFile", [this](const httplib::Request& request, httplib::Response& response) {
        answerJsonBody(request, response,
                       [this](const json& body) { return pickedFileWork(application_, body); });
    });
    server_.Get("/api/panel", [this](const httplib::Request&, httplib::Response& response) {
        answerPanel(response, [this] { return application_.panel(); });
    });
    server_.Post("/api/panel", [this](const httplib::Request& request, httplib::Response& response) {
        answerJsonBody(
            request, response, [this](const json& body) { return panelWork(application_, body); },
            &HostServer::answerPanel);
    });
    server_.Get("/api/outputs", [](const httplib::Request& request, httplib::Response& response) {
        serveOutputs(request, response);
    });
    server_.Get(R"(/api/sound/([A-Za-z0-9._-]+))",
                [](const httplib::Request& request, httplib::Response& response) {
                    serveSound(request.matches[1], response);
                });
    server_.Get("/api/updates",
                [this](const httplib::Request&, httplib::Response& response) { serveUpdates(response); });
    server_.Get(R"(/api/image/([0-9a-f]+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                    serveImage(request.matches[1], response);
                });
}

httplib::Server::HandlerResponse HostServer::guard(const httplib::Request& request,
                                                   httplib::Response& response) const {
    if (RequestGuard::holdsNul(request.path)) {
        answerError(response, 400, "the path holds a NUL byte");
        return httplib::Server::HandlerResponse::Handled;
    }
    const std::string refusal = guard_->refusal(request);
    if (refusal.empty()) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    answerError(response, 403, refusal);
    return httplib::Server::HandlerResponse::Handled;
}

// The library would read a body declared beyond its maximum to its end to throw it away, and one
// without a length to the end of the connection: such a body is refused before it is read, by
// the maximum of its route. A body within the maximum is read, so that a client that sends it
// whole receives the answer of its route. After every refusal of a body the connection is cut
// once the answer has gone out: the library closes a connection only when the request asks for
// it, and would read what follows as the next request.
httplib::Server::HandlerResponse HostServer::refuseUndeclaredOrLargeBody(const httplib::Request& request,
                                                                         httplib::Response& response) {
    const auto refusal = DeclaredBody::refusal(request, maximumBodyLengthOf(request.path));
    if (!refusal) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    answerError(response, refusal->status, refusal->reason);
    return httplib::Server::HandlerResponse::Handled;
}

// A connection that was cut or refused while its request arrived is not served.
httplib::Server::HandlerResponse HostServer::refuseEndedConnection(httplib::Response& response) const {
    if (limiter_.servesCurrent()) {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    answerError(response, 503, "the server is busy");
    return httplib::Server::HandlerResponse::Handled;
}

std::size_t HostServer::maximumBodyLengthOf(const std::string& path) {
    if (path == "/api/openURL") {
        return maximumOpenURLBodyLength;
    }
    if (path == "/api/pickedFile") {
        return maximumPictureBodyLength;
    }
    return maximumBodyLength;
}

// An answer ends its connection when the request was malformed (what follows it cannot be told
// from a next request), when the client sent more before the answer (the library may have read
// it ahead and would lose it), and for HTTP/1.0, which the library ends without saying so.
bool HostServer::endsConnection(const httplib::Request& request, const httplib::Response& response) {
    auto* framing = RequestFraming::current();
    const bool clientWentAhead = framing != nullptr && framing->readRequest(request.body.size());
    return clientWentAhead || response.status == 400 || request.version != "HTTP/1.1";
}

void HostServer::answerTree(httplib::Response& response, JsonWork work) {
    answerOnMainLoop(response, [this, work = std::move(work)] { return takeTree(work); });
}

void HostServer::answerPanel(httplib::Response& response, JsonWork work) {
    answerOnMainLoop(response, [this, work = std::move(work)] {
        json panel = work();
        panel["eventTimes"] = eventTimes_.state();
        return Answer{dumped(panel), std::nullopt};
    });
}

// The time runs from the request's arrival until the tree's text is ready; refused events are
// not counted. It is counted on the main loop, so a panel read after the event's update sees it.
void HostServer::answerEvent(const httplib::Request& request, httplib::Response& response) {
    const auto arrival = std::chrono::steady_clock::now();
    std::string type;
    answerJsonBody(
        request, response,
        [this, &type](const json& body) {
            type = stringMember(body, "type");
            return eventWork(application_, body);
        },
        [arrival, &type](HostServer& server, httplib::Response& answered, JsonWork work) {
            server.answerOnMainLoop(answered, [&server, arrival, &type, work = std::move(work)] {
                Answer answer = server.takeTree(work);
                server.eventTimes_.record(type, std::chrono::steady_clock::now() - arrival);
                return answer;
            });
        });
}

void HostServer::answerOnMainLoop(httplib::Response& response, std::function<Answer()> work) {
    try {
        auto answer = bridge_.call<Answer>(std::move(work));
        if (!answer) {
            answerError(response, 503, "the program is stopping");
            return;
        }
        if (answer->version) {
            response.set_header(versionHeader, std::to_string(*answer->version));
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(std::move(answer->json), jsonContentType);
    } catch (const EventRejected& rejected) {
        answerError(response, 400, rejected.what());
    } catch (const std::exception& failure) {
        answerError(response, 500, failure.what());
    }
}

void HostServer::answerJsonBody(const httplib::Request& request, httplib::Response& response,
                                const std::function<JsonWork(const json&)>& makeWork,
                                const Answering& answering) {
    // The body has been read: what follows does not count against the read deadline, and the
    // connection can no longer be cut.
    limiter_.requestArrived();
    if (refuseEndedConnection(response) == httplib::Server::HandlerResponse::Handled) {
        response.set_header("Connection", "close");
        return;
    }
    const json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        answerError(response, 400, "the body must be a JSON object");
        return;
    }
    JsonWork work;
    try {
        work = makeWork(body);
    } catch (const EventRejected& rejected) {
        answerError(response, 400, rejected.what());
        return;
    } catch (const std::exception& failure) {
        answerError(response, 500, failure.what());
        return;
    }
    answering(*this, response, std::move(work));
}

void HostServer::serveUpdates(httplib::Response& response) {
    if (!limiter_.beginStream()) {
        answerError(response, 503, "too many update streams");
        return;
    }
    feed_.addSubscriber();
    response.set_header("Cache-Control", "no-store");
    // The stream ends only with its connection.
    response.set_header("Connection", "close");
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, sent = std::optional<std::uint64_t>()](std::size_t, httplib::DataSink& sink) mutable {
            const std::uint64_t version =
                sent ? feed_.awaitChange(*sent, keepAliveInterval) : feed_.version();
            if (feed_.isClosed()) {
                return false;
            }
            std::string message;
            if (!sent) {
                message = "retry: 1000\n\n";
            }
            message +=
                sent == version ? ": keep-alive\n\n" : "data: " + json{{"version", version}}.dump() + "\n\n";
            sent = version;
            return sink.write(message.data(), message.size());
        },
        [this](bool) {
            feed_.removeSubscriber();
            limiter_.endStream();
        });
}

void HostServer::serveImage(const std::string& hash, httplib::Response& response) const {
    const auto image = platform::SnapshotImages::find(hash);
    if (!image) {
        answerError(response, 404, "no such image");
        return;
    }
    const platform::Data png = image->pngData();
    response.set_header("Cache-Control", "private, max-age=31536000, immutable");
    response.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
}

void HostServer::serveOutputs(const httplib::Request& request, httplib::Response& response) {
    std::uint64_t after = 0;
    try {
        after = request.has_param("after") ? std::stoull(request.get_param_value("after")) : 0;
    } catch (const std::exception&) {
        answerError(response, 400, "\"after\" must be a whole number");
        return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(dumped(DevicePanel::outputsSince(after)), jsonContentType);
}

void HostServer::serveSound(const std::string& name, httplib::Response& response) {
    const auto file = platform::SystemSound::resourceFile(name);
    const auto bytes = file ? platform::FileContents::read(*file) : std::nullopt;
    if (!bytes) {
        answerError(response, 404, "no such sound");
        return;
    }
    response.set_header("Cache-Control", "private, max-age=3600");
    response.set_content(reinterpret_cast<const char*>(bytes->data()), bytes->size(), "audio/wav");
}

HostServer::Answer HostServer::takeTree(const JsonWork& work) {
    std::string text = dumped(work());
    const std::uint64_t version = feed_.record(text, platform::DeviceOutputs::lastSequence());
    return {std::move(text), version};
}

void HostServer::watchTree() {
    if (feed_.subscriberCount() > 0) {
        takeTree([this] { return application_.tree(); });
    }
}

HostServer::JsonWork HostServer::eventWork(HostApplication& application, const json& body) {
    return [&application, body] { return application.apply(body); };
}

HostServer::JsonWork HostServer::lifecycleWork(HostApplication& application, const json& body) {
    const std::string name = stringMember(body, "event");
    if (name != "background" && name != "active") {
        throw EventRejected("\"event\" must be \"background\" or \"active\"");
    }
    const LifecycleEvent event = name == "background" ? LifecycleEvent::Background : LifecycleEvent::Active;
    return [&application, event] {
        application.changeLifecycle(event);
        return application.tree();
    };
}

HostServer::JsonWork HostServer::quickActionWork(HostApplication& application, const json& body) {
    QuickAction action;
    action.type = stringMember(body, "type");
    if (const auto title = body.find("title"); title != body.end()) {
        if (!title->is_string()) {
            throw EventRejected("\"title\" must be a string");
        }
        action.title = title->get<std::string>();
    }
    if (const auto userInfo = body.find("userInfo"); userInfo != body.end()) {
        if (!userInfo->is_object()) {
            throw EventRejected("\"userInfo\" must be an object");
        }
        action.userInfo = *userInfo;
    }
    return [&application, action = std::move(action)] {
        application.performQuickAction(action);
        return application.tree();
    };
}

HostServer::JsonWork HostServer::openURLWork(HostApplication& application, const json& body) {
    return [&application, url = stringMember(body, "url")] {
        application.openURL(url);
        return application.tree();
    };
}

// The file is written here, on the server's thread; the picker reads it on the main loop, and it
// is removed once the work is done with.
HostServer::JsonWork HostServer::pickedFileWork(HostApplication& application, const json& body) {
    const auto picture = PickedPicture::fromJson(body);
    auto file = std::make_shared<PickedFile>(picture, platform::FileLocations::caches() / pickedFolderName);
    return [&application, file] { return application.pickFile(file->path()); };
}

HostServer::JsonWork HostServer::panelWork(HostApplication& application, const json& body) {
    return [&application, action = PanelAction::fromJson(body)] {
        application.changePanel(action);
        return application.panel();
    };
}

void HostServer::answerError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(json{{"error", message}}.dump(-1, ' ', false, json::error_handler_t::replace),
                         jsonContentType);
}
