// The platform services on their hot paths: an anchored health query over 10,000 samples,
// scheduling the rest-end notification as the rest timer does (remove every pending and delivered
// notification, then add the request), with ten weekly reminders pending before the first run, and
// refusing a statement from the watch that would take half a minute and gigabytes to prepare.
// Each should take 50 ms or less.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "platform/services/UserNotificationCenter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 10000;

// Each run gets a folder of its own: the health store keeps its file open for the process.
void useFreshDirectory(const std::string& name) {
    static int runs = 0;
    const fs::path directory =
        fs::temp_directory_path() / "kelvaro-services-bench" / (name + std::to_string(++runs));
    fs::remove_all(directory);
    fs::create_directories(directory);
    platform::FileLocations::setDataDirectory(directory);
    platform::RunLoop::main().adoptCurrentThread();
    platform::RunLoop::main().reset();
}

const platform::HealthObjectType bodyMass =
    platform::HealthObjectType::quantityTypeForIdentifier(platform::HealthQuantityTypeIdentifier::BodyMass);

void BM_HealthAnchoredQueryOver10000Samples(benchmark::State& state) {
    useFreshDirectory("health");
    platform::HealthStore::setAuthorizationStatus(bodyMass,
                                                  platform::HealthAuthorizationStatus::SharingAuthorized);
    for (int index = 0; index < kSamples; ++index) {
        const platform::Date date{1.5e9 + index * 3600.0};
        auto sample = platform::HealthQuantitySample::quantitySampleWithType(
            bodyMass, platform::HealthQuantity(platform::HealthUnit::kilogram(), 70 + index % 20 * 0.5), date,
            date);
        platform::HealthStore::saveObjectFromSource(*sample, "org.example.scale");
    }
    platform::HealthStore store;
    std::size_t delivered = 0;
    for (auto _ : state) {
        store.executeQuery(std::make_shared<platform::HealthAnchoredObjectQuery>(
            bodyMass, platform::HealthAnchoredObjectQuery::noAnchor,
            platform::HealthAnchoredObjectQuery::noLimit,
            [&delivered](auto&, auto objects, auto, auto) { delivered = objects.size(); }));
        platform::RunLoop::main().runUntilIdle();
    }
    if (delivered != kSamples) {
        state.SkipWithError("the query did not deliver every sample");
    }
}
BENCHMARK(BM_HealthAnchoredQueryOver10000Samples)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_NotificationSchedule(benchmark::State& state) {
    useFreshDirectory("notifications");
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    center.activate();
    center.setAuthorizationStatus(platform::NotificationAuthorizationStatus::Authorized);
    for (int week = 1; week <= 10; ++week) {
        center.addNotificationRequest(
            {"workoutReminder" + std::to_string(week),
             {"", "Never give up!", platform::NotificationContent::defaultSound, ""},
             platform::NotificationTrigger::timeInterval(week * 604800.0, false)});
    }
    for (auto _ : state) {
        center.removeAllPendingNotificationRequests();
        center.removeAllDeliveredNotifications();
        center.addNotificationRequest({std::to_string(platform::Clock::now().secondsSince1970),
                                       {"", "Timer Done", "beepbeep3.m4a", "timerCategory"},
                                       platform::NotificationTrigger::timeInterval(90, false)});
    }
    platform::RunLoop::main().reset();
}
BENCHMARK(BM_NotificationSchedule)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// 21 WITH clauses, each naming the one before twice, ending in a DELETE on LOG: about 900 bytes.
void BM_WatchStatementOfAWithChainRefused(benchmark::State& state) {
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> connection(raw, &sqlite3_close);
    sqlite3_exec(raw, "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT)", nullptr, nullptr, nullptr);
    constexpr int kClauses = 21;
    std::string chain = "WITH c0(x) AS (SELECT 1)";
    for (int clause = 1; clause <= kClauses; ++clause) {
        const std::string before = "c" + std::to_string(clause - 1);
        chain +=
            ", c" + std::to_string(clause) + "(x) AS (SELECT a.x FROM " + before + " a, " + before + " b)";
    }
    chain += " DELETE FROM LOG WHERE log_id IN (SELECT x FROM c" + std::to_string(kClauses) + ")";
    platform::SQLiteRowWriteAuthorizer authorizer(raw, {"LOG"});
    for (auto _ : state) {
        if (authorizer.prepare(chain)) {
            state.SkipWithError("the chain was prepared");
            break;
        }
    }
}
BENCHMARK(BM_WatchStatementOfAWithChainRefused)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
