#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/KVLadderCheckpoint.h"
#include "app/KVSchemaLadder.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/AtStatement.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/RZCSVParser.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CoreTestSupport.h"
#include "support/EarlyVersionDatabase.h"
#include "support/SmallFileSystem.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kLastBackgroundStep = 24;
constexpr int kWrongStep = 3;
constexpr int kNotKilled = 4;
constexpr int kUnfinished = 5;
constexpr const char* kSampleWorkout = "2-Day Split for Women";
constexpr const char* kSampleWorkoutsFirstExercise = "1000106";

// The order a child process carries out (see LadderKillTest::startInChildProcess): the folder of
// its installation, what kind of start, and the step it concerns.
constexpr const char* kChildOrder = "KELVARO_LADDER_CHILD";

enum class ChildStart {
    Whole,
    KilledAfterStep,
    ResumedAfterStep,
    KilledBeforeBuiltFileInPlace,
    KilledAfterBuild,
    KilledAtFirstCatalogueRow,
    KilledAtSampleWorkoutsFirstExerciseRow
};

// Runs this test binary again as a child process that only carries out the order; answers its
// exit code, or minus the signal that ended it. A forked copy of this process would not do: the
// worker threads of the tests that ran before would be missing in it.
int inChildProcess(const std::string& order, const fs::path& temporaryFolder) {
    fs::create_directories(temporaryFolder);
    std::vector<std::string> environment = {std::string(kChildOrder) + "=" + order,
                                            "TMPDIR=" + temporaryFolder.string()};
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (!text.starts_with(std::string(kChildOrder) + "=") && !text.starts_with("TMPDIR=")) {
            environment.push_back(text);
        }
    }
    std::vector<std::string> arguments = {"/proc/self/exe",
                                          "--gtest_filter=LadderKillTest.DISABLED_ChildStart",
                                          "--gtest_also_run_disabled_tests"};
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> result;
        for (auto& text : texts) {
            result.push_back(text.data());
        }
        result.push_back(nullptr);
        return result;
    };
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Every table's statement and rows, and both defaults stores but the installation's random UUID and
// whether the watch still waits for its copy (the watch's link decides that, not the ladder).
std::vector<std::string> installationContents() {
    std::vector<std::string> contents;
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    SQLiteStatement tables(connection.handle(), "SELECT name, sql FROM sqlite_master ORDER BY name");
    while (tables.stepRow()) {
        contents.push_back(tables.textOrEmpty(1));
        SQLiteStatement rows(connection.handle(),
                             "SELECT * FROM '" + tables.textOrEmpty(0) + "' ORDER BY 1, 2");
        while (rows.stepRow()) {
            contents.push_back(rows.textOrEmpty(0) + "|" + rows.textOrEmpty(1) + "|" + rows.textOrEmpty(2));
        }
    }
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        for (const auto& [key, value] :
             platform::UserDefaults(store->filePath()).dictionaryRepresentation()) {
            if (key != "UUID" && key != KVConnectivityService::kDatabaseDueKey) {
                contents.push_back(key + "=" +
                                   value.stringValue().value_or(std::to_string(value.integerValue())));
            }
        }
    }
    return contents;
}

// What one installation holds and the other does not ("-" only in the first, "+" only in the
// second).
std::vector<std::string> differences(std::vector<std::string> first, std::vector<std::string> second) {
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    std::vector<std::string> onlyInFirst;
    std::vector<std::string> onlyInSecond;
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(),
                        std::back_inserter(onlyInFirst));
    std::set_difference(second.begin(), second.end(), first.begin(), first.end(),
                        std::back_inserter(onlyInSecond));
    std::vector<std::string> result;
    for (const auto& entry : onlyInFirst) {
        result.push_back("- " + entry);
    }
    for (const auto& entry : onlyInSecond) {
        result.push_back("+ " + entry);
    }
    return result;
}

// Installations in folders of the test's data directory, of the edition DatabaseTest sets.
class LadderKillTest : public DatabaseTest {
protected:
    void useInstallation(const std::string& name) {
        platform::UserDefaults::resetAll();
        platform::FileLocations::setDataDirectory(dataDirectory() / name);
    }

    void expectEveryKillResumes(int firstKilledAfter, int lastKilledAfter);

    // A start, as far as the schema ladder goes, in a process of its own.
    int startInChildProcess(const std::string& installation, ChildStart start, int step = 0) {
        const std::string order = (dataDirectory() / installation).string() + "\n" +
                                  std::to_string(static_cast<int>(start)) + "\n" + std::to_string(step);
        return inChildProcess(order, dataDirectory() / "children");
    }
};

// Runs the main loop and the background queues until nothing is left to do.
void settle() {
    for (int round = 0; round < 100; ++round) {
        platform::RunLoop::main().runUntilIdle();
        platform::DispatchQueue::waitUntilDrained();
    }
    platform::RunLoop::main().runUntilIdle();
}

// A whole start: the background pass, then the main-thread steps as the finished launch runs
// them, each pass ending as the program ends it.
int completeStart(Kelvaro2AppDelegate& delegate) {
    delegate.loadInBackground();
    platform::RunLoop::main().reset();
    KVSchemaLadder ladder(delegate);
    bool finished = false;
    ladder.runMainThreadSteps(kLastBackgroundStep + 1, KVSchemaLadder::kLastStep, [&] {
        ladder.endPass();
        finished = true;
    });
    settle();
    return finished ? 0 : kUnfinished;
}

// A start from an empty installation that is killed right after the step: the background steps
// as loadInBackground runs them, or all of them by loadInBackground itself before the main-thread
// ones.
int startKilledAfterStep(Kelvaro2AppDelegate& delegate, int lastFinished) {
    if (lastFinished > kLastBackgroundStep) {
        delegate.loadInBackground();
        platform::RunLoop::main().reset();
        KVSchemaLadder ladder(delegate);
        ladder.runMainThreadSteps(kLastBackgroundStep + 1, lastFinished, [] { raise(SIGKILL); });
        settle();
        return kNotKilled;
    }
    delegate.csvParser = std::make_unique<RZCSVParser>();
    KVDefaults::standard().setInteger("DBversion", 1);
    KVDefaults::standard().setBool("FirstLaunch", true);
    KVDefaults::standard().synchronize();
    delegate.openDB();
    if (!delegate.createTables()) {
        ADD_FAILURE() << "the tables could not be created";
    }
    KVSchemaLadder ladder(delegate);
    ladder.runSteps(1, std::min(lastFinished, 7));
    delegate.closeDB();
    ladder.runSteps(8, lastFinished);
    raise(SIGKILL);
    return kNotKilled;
}

// A first start killed just before the database it built is put in place, or just after.
int startKilledAroundTheBuild(Kelvaro2AppDelegate& delegate, ChildStart start) {
    if (start == ChildStart::KilledBeforeBuiltFileInPlace) {
        DatabaseFileSwap::setBeforeRename([] { raise(SIGKILL); });
    }
    delegate.csvParser = std::make_unique<RZCSVParser>();
    KVDefaults::standard().setInteger("DBversion", 1);
    KVDefaults::standard().setBool("FirstLaunch", true);
    KVDefaults::standard().synchronize();
    KVSchemaLadder(delegate).buildDatabase();
    raise(SIGKILL);
    return kNotKilled;
}

// A start killed as the ladder begins writing the built-in exercises, after the statements that
// give EXERCISE its number have run.
int startKilledAtFirstCatalogueRow(Kelvaro2AppDelegate& delegate) {
    const AtStatement kill({"INSERT OR REPLACE INTO 'Exercise'"}, [] { raise(SIGKILL); });
    completeStart(delegate);
    return kNotKilled;
}

// A start killed as it writes the first exercise row of the sample workout, after the workout's
// row and separators.
int startKilledAtSampleWorkoutsFirstExerciseRow(Kelvaro2AppDelegate& delegate) {
    const AtStatement kill({"INTO WORKOUT", std::string("'") + kSampleWorkoutsFirstExercise + "'"},
                           [] { raise(SIGKILL); });
    completeStart(delegate);
    return kNotKilled;
}

// Kills a start right after each of the steps, then starts again: the next start must go on from
// the next step and leave what an uninterrupted start leaves.
void LadderKillTest::expectEveryKillResumes(int firstKilledAfter, int lastKilledAfter) {
    ASSERT_EQ(startInChildProcess("whole", ChildStart::Whole), 0);
    useInstallation("whole");
    const auto uninterrupted = installationContents();

    for (int lastFinished = firstKilledAfter; lastFinished <= lastKilledAfter; ++lastFinished) {
        const std::string installation = "cut" + std::to_string(lastFinished);
        const int killed = startInChildProcess(installation, ChildStart::KilledAfterStep, lastFinished);
        ASSERT_EQ(killed, -SIGKILL) << lastFinished;

        const int resumed = startInChildProcess(installation, ChildStart::ResumedAfterStep, lastFinished);
        EXPECT_EQ(resumed, 0) << "after step " << lastFinished;
        useInstallation(installation);
        EXPECT_THAT(differences(uninterrupted, installationContents()), IsEmpty())
            << "after step " << lastFinished;
    }
}

// The body of the child processes of startInChildProcess; it does nothing in a test run.
TEST_F(LadderKillTest, DISABLED_ChildStart) {
    const char* order = std::getenv(kChildOrder);
    if (!order) {
        GTEST_SKIP();
    }
    std::istringstream lines(order);
    std::string installation;
    int start = 0;
    int step = 0;
    std::getline(lines, installation);
    lines >> start >> step;
    platform::UserDefaults::resetAll();
    platform::FileLocations::setDataDirectory(installation);
    Kelvaro2AppDelegate delegate;
    switch (static_cast<ChildStart>(start)) {
        case ChildStart::Whole:
            _exit(completeStart(delegate));
        case ChildStart::KilledAfterStep:
            _exit(startKilledAfterStep(delegate, step));
        case ChildStart::ResumedAfterStep:
            _exit(KVSchemaLadder(delegate).nextStep() == step + 1 ? completeStart(delegate) : kWrongStep);
        case ChildStart::KilledBeforeBuiltFileInPlace:
        case ChildStart::KilledAfterBuild:
            _exit(startKilledAroundTheBuild(delegate, static_cast<ChildStart>(start)));
        case ChildStart::KilledAtFirstCatalogueRow:
            _exit(startKilledAtFirstCatalogueRow(delegate));
        case ChildStart::KilledAtSampleWorkoutsFirstExerciseRow:
            _exit(startKilledAtSampleWorkoutsFirstExerciseRow(delegate));
    }
}

// Killed before its database is in place, a first start leaves settings that the next start
// forgets; killed after, the next start goes on with the steps and leaves the database alone.
// Where no database can be built, the steps write it one by one.
TEST_F(LadderKillTest, AFirstStartKilledAroundPuttingItsDatabaseInPlaceEndsAsAnUninterruptedOne) {
    ASSERT_EQ(startInChildProcess("whole", ChildStart::Whole), 0);
    useInstallation("whole");
    const auto uninterrupted = installationContents();

    for (const auto start : {ChildStart::KilledBeforeBuiltFileInPlace, ChildStart::KilledAfterBuild}) {
        const std::string installation = "killed" + std::to_string(static_cast<int>(start));
        ASSERT_EQ(startInChildProcess(installation, start), -SIGKILL);
        useInstallation(installation);
        EXPECT_EQ(fs::exists(KVDatabase::databasePath()), start == ChildStart::KilledAfterBuild);
        EXPECT_EQ(startInChildProcess(installation, ChildStart::Whole), 0);
        useInstallation(installation);
        EXPECT_THAT(differences(uninterrupted, installationContents()), IsEmpty()) << installation;
    }

    useInstallation("unbuildable");
    fs::create_directories(DatabaseFileSwap::buildingFile(KVDatabase::databasePath()) / "in-the-way");
    EXPECT_EQ(startInChildProcess("unbuildable", ChildStart::Whole), 0);
    useInstallation("unbuildable");
    EXPECT_THAT(differences(uninterrupted, installationContents()), IsEmpty());
}

// An installation from before the exercise number, where the name was EXERCISE's key: its row of a
// built-in's name is that built-in, with its number, its pictures and its sets, also when the start
// that numbers the exercises is killed as it begins loading the catalogue, and also when the LOG
// repair is the step that finds EXERCISE without its number. The person's own exercise stays theirs.
TEST_F(LadderKillTest, AnInstallationFromBeforeTheNumberEndsWithItsBuiltInsNumberedAlsoAfterAKill) {
    struct Case {
        const char* installation;
        int step;
        bool killed;
    };
    for (const auto& [installation, step, killed] :
         {Case{"before-number", 2, false}, Case{"before-number-killed", 2, true},
          Case{"before-number-at-log-repair", 37, false}}) {
        SCOPED_TRACE(installation);
        useInstallation(installation);
        fs::create_directories(platform::FileLocations::documents());
        writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
        KVDefaults::standard().setInteger("DBversion", step);
        KVDefaults::standard().synchronize();
        if (killed) {
            ASSERT_EQ(startInChildProcess(installation, ChildStart::KilledAtFirstCatalogueRow), -SIGKILL);
        }
        ASSERT_EQ(startInChildProcess(installation, ChildStart::Whole), 0);

        useInstallation(installation);
        EXPECT_THAT(rows("SELECT id, icon, image, description <> 'An early text' FROM EXERCISE WHERE name = "
                         "'Bench Press'"),
                    ElementsAre("100025|bench-press|bench-press|1"));
        EXPECT_THAT(rows("SELECT name FROM EXERCISE WHERE id = 'id'"), ElementsAre("Towel Curl"));
        EXPECT_THAT(rows("SELECT exercise_name, exercise_id FROM LOG ORDER BY log_id"),
                    ElementsAre("Bench Press|100025", "Towel Curl|id"));
        EXPECT_THAT(rows("SELECT workout_exercise_name, exercise_id FROM WORKOUT WHERE workout_name = "
                         "'Handed over' AND order_nr <> '0' ORDER BY order_nr"),
                    ElementsAre("Bench Press|100025", "Towel Curl|id"));
    }
}

// An upgrade from DBversion 30 that is killed while it writes the sample workout: the next start
// writes the workout whole, as an uninterrupted start does.
TEST_F(LadderKillTest, AnUpgradeKilledWhileWritingTheSampleWorkoutLeavesItWholeAfterTheNextStart) {
    const std::string workoutRows =
        "SELECT workout_name, workout_exercise_name, order_nr, is_separator, exercise_musclegroup, "
        "target_set_nr, target_reps_nr, exercise_id, workout_description, superset, last_breaktimer FROM "
        "WORKOUT WHERE workout_name = '" +
        std::string(kSampleWorkout) + "' ORDER BY workout_id";
    ASSERT_EQ(startInChildProcess("upgrade", ChildStart::Whole), 0);
    useInstallation("upgrade");
    const auto whole = rows(workoutRows);
    ASSERT_FALSE(whole.empty());
    execute("DELETE FROM WORKOUT WHERE workout_name = '" + std::string(kSampleWorkout) + "'");
    KVDefaults::standard().setInteger("DBversion", 30);
    ASSERT_TRUE(KVDefaults::standard().synchronize());

    ASSERT_EQ(startInChildProcess("upgrade", ChildStart::KilledAtSampleWorkoutsFirstExerciseRow), -SIGKILL);
    ASSERT_EQ(startInChildProcess("upgrade", ChildStart::Whole), 0);
    useInstallation("upgrade");
    EXPECT_EQ(rows(workoutRows), whole);
}

// An installation from before the exercise number, at the ladder's first step.
void prepareEarlyInstallation() {
    fs::create_directories(platform::FileLocations::documents());
    writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
    KVDefaults::standard().setInteger("DBversion", 1);
    KVDefaults::standard().synchronize();
}

void prepareFreshInstallation() {}

struct FullDiskCase {
    const char* name;
    void (*prepare)();
    // How much room each start on the nearly full disk has.
    std::vector<std::size_t> freeBytes;
};

class LadderOnFullDiskTest : public LadderKillTest, public ::testing::WithParamInterface<FullDiskCase> {};

// Started on a disk with little room, the ladder stands still at the first step it cannot write;
// once there is room, the next start ends as a start that never lacked room.
TEST_P(LadderOnFullDiskTest, AStartWithoutRoomEndsAsAnUninterruptedOneOnceThereIsRoom) {
    const auto& installation = GetParam();
    useInstallation("whole");
    installation.prepare();
    ASSERT_EQ(startInChildProcess("whole", ChildStart::Whole), 0);
    useInstallation("whole");
    const auto uninterrupted = installationContents();

    for (const std::size_t freeBytes : installation.freeBytes) {
        SCOPED_TRACE(std::to_string(freeBytes) + " bytes free");
        const std::string name = "full" + std::to_string(freeBytes);
        SmallFileSystem disk(dataDirectory() / name, 16 << 20);
        if (!disk.isMounted()) {
            GTEST_SKIP() << "a file system cannot be mounted here";
        }
        useInstallation(name);
        installation.prepare();
        disk.leaveFree(freeBytes);
        ASSERT_EQ(startInChildProcess(name, ChildStart::Whole), 0);
        useInstallation(name);
        EXPECT_LT(KVDefaults::standard().integerForKey("DBversion"), KVSchemaLadder::kLastStep + 1);

        disk.freeSpace();
        ASSERT_EQ(startInChildProcess(name, ChildStart::Whole), 0);
        useInstallation(name);
        EXPECT_THAT(differences(uninterrupted, installationContents()), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Installations, LadderOnFullDiskTest,
    ::testing::Values(FullDiskCase{"Early", prepareEarlyInstallation, {0, 60 << 10, 200 << 10, 350 << 10}},
                      FullDiskCase{"Fresh", prepareFreshInstallation, {0, 100 << 10, 400 << 10}}),
    [](const auto& info) { return std::string(info.param.name); });

struct KilledSteps {
    int first;
    int last;
};

class LadderKilledAfterEachStepTest : public LadderKillTest,
                                      public ::testing::WithParamInterface<KilledSteps> {};

// In parts, so that each stays well inside a test's time on a busy machine.
TEST_P(LadderKilledAfterEachStepTest, AStartKilledAfterTheStepResumesAtTheNextStep) {
    expectEveryKillResumes(GetParam().first, GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Steps, LadderKilledAfterEachStepTest,
                         ::testing::Values(KilledSteps{1, 6}, KilledSteps{7, 12}, KilledSteps{13, 18},
                                           KilledSteps{19, kLastBackgroundStep},
                                           KilledSteps{kLastBackgroundStep + 1, 33},
                                           KilledSteps{34, KVSchemaLadder::kLastStep}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "to" + std::to_string(info.param.last);
                         });

}  // namespace
