// Ten years of logs (about 65,000 sets): paging a month of the Logs tab, opening a day and opening
// a workout's details, each measured as EventDispatcher::apply with the new tree; and the CSV
// export of every set beside the sqlite3 shell writing the same query as CSV from the same file.
// The export is measured once more over 400,000 sets shown in pounds and miles, a sixth of them
// cardio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "BenchInstallation.h"
#include "core/CQScale.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/VXConvertUnitUtility.h"
#include "logging/KVLogCSVExporter.h"
#include "logging/LogCalendarViewController.h"
#include "logging/LogDateTexts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/GregorianCalendar.h"

namespace {

// Ten years of days at kSetsPerDay sets each gives 3,650 × 18 = 65,700 rows in LOG, the figure
// reported as the "sets" counter.
constexpr int kDays = 3650;
constexpr int kSetsPerDay = 18;
// 4,000 days × 100 sets = 400,000 rows for the export in pounds and miles.
constexpr int kLargeLogDays = 4000;
constexpr int kLargeLogSetsPerDay = 100;
// Indexed modulo 3 when the sets are written, so each day runs through two of these names in turn.
const char* const kWorkouts[] = {"Push", "Pull", "Legs"};

// Noon of the calendar's today, so that a day's sets never spill into the day before.
platform::Date todayAtNoon() {
    // The clock's instant is moved by the local zone's offset and then read in GMT, so the fields
    // hold the local wall-clock date and time.
    const auto now = platform::Clock::now();
    const auto gmt = platform::TimeZone::gmt();
    auto fields = platform::GregorianCalendar::fields(
        now.addingSeconds(static_cast<double>(platform::TimeZone::local().secondsFromGMT(now))), gmt);
    fields.hour = 12;
    fields.minute = 0;
    fields.second = 0;
    // Rebuilt in GMT from fields set to 12:00:00, giving noon on the local calendar day.
    return platform::GregorianCalendar::date(fields, gmt);
}

// Fills LOG with generated sets through its own connection, then opens the window and shows the
// Logs calendar, so every benchmark below starts with the data on screen.
class LogsInstallation : public BenchInstallation {
public:
    // Every sixth set a cardio one when cardioEvery is 6; 0 keeps every set a chest one.
    explicit LogsInstallation(int days = kDays, int setsPerDay = kSetsPerDay, int cardioEvery = 0)
        : BenchInstallation("kelvaro-logs-bench") {
        SQLiteConnection connection;
        connection.open(KVDatabase::databasePath());
        // Only the five placeholders change from row to row; weight, reps and the other columns
        // are the same in every row, and the notes hold a comma and double quotes in every row
        // exported.
        SQLiteStatement insert(
            connection.handle(),
            "INSERT INTO LOG (exercise_name, workout_name, date, set_nr, weight, reps, notes, "
            "exercise_musclegroup, exercise_id, superset, workout_time, calories) "
            "VALUES (?, ?, ?, ?, '82.5', '10', 'felt good, \"easy\"', ?, '100', 'NO', "
            "'00:01:30', '12')");
        const auto noon = todayAtNoon();
        // A single transaction covers every insert; the lambda returns false at the first step
        // that does not finish, which stops the filling.
        const bool filled = connection.inTransaction([&] {
            for (int day = 0; day < days; ++day) {
                // Day d is d × 86,400 s before today's noon, so day 0 is today and day 3,649 about
                // ten years back.
                const auto date = noon.addingSeconds(-86400.0 * day);
                for (int set = 0; set < setsPerDay; ++set) {
                    // With cardioEvery 6 and 100 sets a day, sets 0, 6, …, 96 are cardio: 17 of
                    // every 100, about a sixth.
                    const bool cardio = cardioEvery > 0 && set % cardioEvery == 0;
                    // Three sets per exercise: sets 0–2 are "Exercise 0", and sets 15–17 are
                    // "Exercise 5" when there are 18 sets a day.
                    insert.bindText(1, "Exercise " + std::to_string(set / 3));
                    // Sets 0–8 and 9–17 take consecutive names, shifted by the day: on day 0 the
                    // names at index 0 then 1, on day 1 index 1 then 2.
                    insert.bindText(2, kWorkouts[(day + set / 9) % 3]);
                    // Each set is a minute before the last, so 100 sets end 99 minutes before noon
                    // and stay within the same day.
                    insert.bindText(3, LogDateTexts::description(date.addingSeconds(-60.0 * set)));
                    // Cycles 1, 2, 3 in step with the three sets of each exercise.
                    insert.bindText(4, std::to_string(set % 3 + 1));
                    insert.bindText(5, cardio ? "Cardio" : "Chest");
                    if (insert.step() != SQLITE_DONE) {
                        return false;
                    }
                    // Reset before the next step; all five parameters are bound again on every
                    // pass, so no value carries over.
                    insert.reset();
                }
            }
            return true;
        });
        if (!filled) {
            throw std::runtime_error("the sample sets could not be written");
        }
        openWindow();
        calendar = std::make_shared<LogCalendarViewController>(true);
        show(calendar, 2);
    }

    // Maps a cell index onto a grid of seven columns, scaled by CQScale::factor(): cell 8 is
    // column 1, row 1, so x = (46 + 23) × F = 69F and y = (39 + 19) × F = 58F.
    platform::Event tapOnDay(long cell) const {
        const double F = CQScale::factor();
        auto event = platform::Event::of("tap", calendar->monthView->currentTile->id());
        event.x = (46 * double(cell % 7) + 23) * F;
        event.y = (39 * double(cell / 7) + 19) * F;
        return event;
    }

    std::shared_ptr<LogCalendarViewController> calendar;
};

// Taps the left and right arrows in turn, so the calendar swings between two months; after the 20
// registered iterations it is back on the month it started on.
void pagingAMonth(benchmark::State& state) {
    LogsInstallation installation;
    bool forward = false;
    for (auto _ : state) {
        auto arrow = forward ? installation.calendar->monthView->rightArrow
                             : installation.calendar->monthView->leftArrow;
        // A false from timed ends the benchmark early.
        if (!installation.timed(platform::Event::of("tap", arrow->id()), state)) {
            return;
        }
        forward = !forward;
        // Pending main-loop work is drained after the timed call, so the next tap starts from an
        // idle loop.
        platform::RunLoop::main().runUntilIdle();
    }
    state.counters["sets"] = kDays * kSetsPerDay;
}

// Moves one month back before timing, then taps cells 8 and 9 in turn, so each tap opens a day
// other than the one already open.
void openingADay(benchmark::State& state) {
    LogsInstallation installation;
    installation.calendar->monthView->changeMonth(installation.calendar->monthView->leftArrow);
    platform::RunLoop::main().runUntilIdle();
    long cell = 8;
    for (auto _ : state) {
        if (!installation.timed(installation.tapOnDay(cell), state)) {
            return;
        }
        cell = cell == 8 ? 9 : 8;
    }
}

// Opens row 1 of section 0 in the calendar's table under timing, then goes back untimed, so every
// iteration opens the details from the same screen.
void openingTheDetails(benchmark::State& state) {
    LogsInstallation installation;
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*installation.calendar->tableView, 0, 1), state)) {
            return;
        }
        installation.dispatcher().apply(platform::Event::of("back"));
    }
}

// The exporter and the sqlite3 shell both write this file, so their "bytes" counters can be
// compared.
std::filesystem::path exportFile() {
    return platform::FileLocations::documents() / "Kelvaro.csv";
}

// Times only the exporter call with the steady clock; the "bytes" counter is the size of the file
// the last iteration wrote.
void measureExport(benchmark::State& state) {
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KVLogCSVExporter::exportCsv(connection.handle(), exportFile());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["bytes"] = double(std::filesystem::file_size(exportFile()));
}

// The installation's rows are written before the export runs, and it stays alive until the export
// is done.
void csvExport(benchmark::State& state) {
    LogsInstallation installation;
    measureExport(state);
}

// The weight and distance units are changed only after the 400,000 rows are written, and before
// any export runs.
void csvExportOf400000SetsInPounds(benchmark::State& state) {
    LogsInstallation installation(kLargeLogDays, kLargeLogSetsPerDay, 6);
    KVDefaults::group().setString(VXConvertUnitUtility::kUnitWeightKey, VXConvertUnitUtility::kUnitPound);
    KVDefaults::group().setString(VXConvertUnitUtility::kUnitDistanceKey, VXConvertUnitUtility::kUnitMile);
    measureExport(state);
    state.counters["sets"] = kLargeLogDays * kLargeLogSetsPerDay;
}

// The same database file and output path as the exporter; the query selects seven columns, and
// both paths are wrapped in single quotes for the shell.
void shellCsv(benchmark::State& state) {
    LogsInstallation installation;
    const std::string command =
        "sqlite3 -csv '" + KVDatabase::databasePath().string() +
        "' 'SELECT date, exercise_name, set_nr, weight, reps, notes, exercise_musclegroup "
        "FROM LOG' > '" +
        exportFile().string() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Any nonzero status from the command is reported as a missing shell and ends the
        // benchmark.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the sqlite3 shell is missing");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["bytes"] = double(std::filesystem::file_size(exportFile()));
}

}  // namespace

// UseManualTime reports the times given to SetIterationTime; each benchmark runs a fixed number of
// iterations.
BENCHMARK(pagingAMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(openingADay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(openingTheDetails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(csvExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(csvExportOf400000SetsInPounds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(shellCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
