#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/KVLadderCheckpoint.h"
#include "app/KVSchemaLadder.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/RZCSVParser.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CoreTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLastBackgroundStep = 24;
constexpr int kWrongStep = 3;

// Runs the work in a process of its own; answers its exit code, or minus the signal that ended it.
int inChildProcess(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Every table's statement and rows, and both defaults stores but the installation's random UUID.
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
            if (key != "UUID") {
                contents.push_back(key + "=" +
                                   value.stringValue().value_or(std::to_string(value.integerValue())));
            }
        }
    }
    return contents;
}

// Installations in folders of the test's data directory, of the edition DatabaseTest sets.
class LadderKillTest : public DatabaseTest {
protected:
    void useInstallation(const std::string& name) {
        platform::UserDefaults::resetAll();
        platform::FileLocations::setDataDirectory(dataDirectory() / name);
    }

    // The background part of a start, as far as the schema ladder goes, in a process of its own.
    int startInChildProcess(const std::string& installation,
                            const std::function<int(Kelvaro2AppDelegate&)>& start) {
        return inChildProcess([&] {
            useInstallation(installation);
            Kelvaro2AppDelegate delegate;
            return start(delegate);
        });
    }
};

// A start killed right after any step of the background ladder notes the next step; the next start
// goes on from that step and leaves what an uninterrupted start leaves.
TEST_F(LadderKillTest, AStartKilledBetweenAnyTwoStepsResumesAtTheNextStep) {
    const auto completeStart = [](Kelvaro2AppDelegate& delegate) {
        delegate.loadInBackground();
        return 0;
    };
    ASSERT_EQ(startInChildProcess("whole", completeStart), 0);
    useInstallation("whole");
    const auto uninterrupted = installationContents();

    for (int lastFinished = 1; lastFinished < kLastBackgroundStep; ++lastFinished) {
        const std::string installation = "cut" + std::to_string(lastFinished);
        const int killed = startInChildProcess(installation, [lastFinished](Kelvaro2AppDelegate& delegate) {
            delegate.csvParser = std::make_unique<RZCSVParser>();
            KVDefaults::standard().setInteger("DBversion", 1);
            KVDefaults::standard().setBool("FirstLaunch", true);
            KVDefaults::standard().synchronize();
            delegate.openDB();
            delegate.createTableExercise();
            delegate.createTableWorkout();
            delegate.createTableLog();
            delegate.createTableWeightTracker();
            KVSchemaLadder ladder(delegate);
            ladder.runSteps(1, std::min(lastFinished, 7));
            delegate.closeDB();
            ladder.runSteps(8, lastFinished);
            raise(SIGKILL);
            return 0;
        });
        ASSERT_EQ(killed, -SIGKILL) << lastFinished;

        const int resumed = startInChildProcess(installation, [&](Kelvaro2AppDelegate& delegate) {
            if (KVSchemaLadder(delegate).nextStep() != lastFinished + 1) {
                return kWrongStep;
            }
            return completeStart(delegate);
        });
        EXPECT_EQ(resumed, 0) << "after step " << lastFinished;
        useInstallation(installation);
        EXPECT_EQ(installationContents(), uninterrupted) << "after step " << lastFinished;
    }
}

}  // namespace
