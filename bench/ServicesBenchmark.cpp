// The platform services on their hot paths: an anchored health query over 10,000 samples, and
// scheduling the rest-end notification as the rest timer does (remove every pending and delivered
// notification, then add the request), with ten weekly reminders pending before the first run.
// Each should take 50 ms or less.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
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

}  // namespace

BENCHMARK_MAIN();
