// One event through the embedded server, over a kept-open connection (as the page sends them)
// and over a new connection each time, beside the application's own time for the same event;
// and the spread of the answer times when 20 kept-open connections send 1,000 events a second
// between them. The client sets TCP_NODELAY, as browsers do.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "host/HostApplication.h"
#include "host/HostServer.h"
#include "host/RequestGuard.h"
#include "platform/foundation/RunLoop.h"

namespace {

using nlohmann::json;

// Answers every event with a tree of a few dozen views, about the size of a small screen's.
class SmallScreen : public HostApplication {
public:
    json tree() override {
        json views = json::array();
        for (int id = 2; id < 40; ++id) {
            views.push_back({{"id", id}, {"type", "Label"}, {"text", "Row " + std::to_string(id)}});
        }
        return {{"id", 1}, {"type", "Window"}, {"taps", taps}, {"subviews", views}};
    }
    json apply(const json&) override {
        ++taps;
        return tree();
    }
    void changeLifecycle(LifecycleEvent) override {}
    void performQuickAction(const QuickAction&) override {}
    json pickFile(const std::filesystem::path&) override { return tree(); }
    void openURL(const std::string&) override {}
    json panel() override { return json::object(); }
    void changePanel(const PanelAction&) override {}

    int taps = 0;
};

// The server with its main loop on a thread of its own, so that the benchmark's thread is the
// client.
class RunningServer {
public:
    RunningServer() {
        std::promise<void> started;
        mainLoop_ = std::thread([this, &started] {
            platform::RunLoop::main().adoptCurrentThread();
            server_.start(0);
            started.set_value();
            platform::RunLoop::main().run();
            server_.stop();
        });
        started.get_future().wait();
    }
    ~RunningServer() {
        platform::RunLoop::main().post([] { platform::RunLoop::main().stop(); });
        mainLoop_.join();
    }

    std::unique_ptr<httplib::Client> client() const {
        auto client = std::make_unique<httplib::Client>(HostServer::host, server_.port());
        client->set_tcp_nodelay(true);
        client->set_default_headers({{RequestGuard::tokenHeader, server_.token().text()}});
        return client;
    }

private:
    SmallScreen application_;
    HostServer server_{application_, KELVARO_RESOURCES_DIR "/web"};
    std::thread mainLoop_;
};

const std::string tap = R"({"type":"tap","target":2})";

bool post(httplib::Client& client, benchmark::State& state) {
    const auto response = client.Post("/api/event", tap, "application/json");
    if (!response || response->status != 200) {
        state.SkipWithError("the event was not answered");
        return false;
    }
    return true;
}

void eventOverKeptOpenConnection(benchmark::State& state) {
    RunningServer server;
    const auto client = server.client();
    client->set_keep_alive(true);
    for (auto _ : state) {
        if (!post(*client, state)) {
            return;
        }
    }
}

void eventOverNewConnection(benchmark::State& state) {
    RunningServer server;
    for (auto _ : state) {
        if (!post(*server.client(), state)) {
            return;
        }
    }
}

// Each connection sends its events on a fixed timetable, so a slow answer delays none of the
// others' sending; the time counted is from the event's planned moment to its answer.
void eventsAtSteadyRateOverKeptOpenConnections(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int connections = 20;
    constexpr int eventsPerSecond = 1000;
    constexpr int eventsPerConnection = 150;
    constexpr auto interval = std::chrono::microseconds(1'000'000 * connections / eventsPerSecond);
    RunningServer server;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        std::vector<std::vector<double>> times(connections);
        std::vector<std::thread> senders;
        const auto start = Clock::now() + std::chrono::milliseconds(50);
        for (int index = 0; index < connections; ++index) {
            senders.emplace_back([&, index] {
                const auto client = server.client();
                client->set_keep_alive(true);
                const auto offset = interval * index / connections;
                for (int event = 0; event < eventsPerConnection; ++event) {
                    const auto planned = start + offset + interval * event;
                    std::this_thread::sleep_until(planned);
                    const auto response = client->Post("/api/event", tap, "application/json");
                    if (!response || response->status != 200) {
                        return;
                    }
                    const auto answered = std::max(Clock::now() - planned, Clock::duration::zero());
                    times[index].push_back(std::chrono::duration<double, std::milli>(answered).count());
                }
            });
        }
        for (auto& sender : senders) {
            sender.join();
        }
        for (const auto& connectionTimes : times) {
            milliseconds.insert(milliseconds.end(), connectionTimes.begin(), connectionTimes.end());
        }
    }
    if (milliseconds.size() != std::size_t(state.iterations()) * connections * eventsPerConnection) {
        state.SkipWithError("an event was not answered");
        return;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto percentile = [&](double share) {
        return milliseconds[std::min(milliseconds.size() - 1,
                                     std::size_t(share * double(milliseconds.size())))];
    };
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = milliseconds.back();
}

// The reference: the application's time for the event and its tree's text, without HTTP.
void eventInProcess(benchmark::State& state) {
    SmallScreen application;
    for (auto _ : state) {
        benchmark::DoNotOptimize(application.apply(json::parse(tap)).dump());
    }
}

BENCHMARK(eventOverKeptOpenConnection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(eventOverNewConnection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(eventsAtSteadyRateOverKeptOpenConnections)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(eventInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
