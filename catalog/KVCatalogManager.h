#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/KVCatalogInstallation.h"
#include "catalog/KVPersonalWorkoutPicks.h"
#include "core/KVExerciseRow.h"
#include "core/ReadResult.h"
#include "core/SQLiteConnection.h"
#include "generator/PersonalWorkoutQuestions.h"

class RZCSVParser;

// Installs the built-in workouts, each at most once under its name in the current language,
// on a connection of its own. An installation is written in one transaction and reaches the
// watch only after it was committed, so a failure leaves nothing half installed on either side.
class KVCatalogManager {
public:
    static KVCatalogManager& sharedManager();

    std::filesystem::path filePath();
    void openDB();
    void closeDB();
    void runQuery(const std::string& query);

    // The writers. EXERCISE writes keyed by name skip a name that a user-made exercise holds. In a
    // transaction they write nothing after a write failed: SQLite may have ended the transaction
    // then, and a statement would be committed on its own.
    void insertRecordIntoTableExercise(const std::string& tableName, const KVExerciseRow& row);
    void updateTableExercise(const std::string& tableName, const KVExerciseRow& row);
    void insertNameForWorkout(const std::string& workoutName, const std::string& andWorkoutDescription,
                              const std::string& andOrderNumber);
    // Whether a workout holds the name; a failure when that cannot be read.
    ReadResult<bool> checkIfExistWorkoutName(const std::string& workoutName);
    void insertWorkoutWithName(const std::string& workoutName, const std::string& andExerciseName,
                               const std::string& andOrderNr, const std::string& andSeparator,
                               const std::string& andExerciseMuscleGroup, const std::string& andTargetSets,
                               const std::string& andTargetReps, const std::string& andExerciseID,
                               const std::string& andWorkoutDescription, const std::string& andSuperset,
                               const std::string& andbreakTime);

    // Inline style: the catalogue writes the exercises itself.
    void insertRoutine1();
    void insertRoutine2();
    void insert4dayssplithome();
    void insertRoutineChest();
    void insertRoutineBack();
    void insertRoutineShoulders();
    void insertRoutineLegs();
    void insertFatLossWorkout();
    void insertHSTworkout();
    void beachBodyWorkout();
    // File style: the exercises and exercise rows come from the exercise files.
    void insertWorkout1();
    void insert3daysplithome();
    void insert3daysplit();
    void bellyFat();
    void weightLossGymNEW();
    void demoWorkoutNEW();
    void ninfaBopGym();
    void ninfaGreatPosture();
    void ninfaCoolGirl();
    void ninfaFitWithDumbbels();
    void ninfaBackHome();
    void ninfaBackGym();
    void ninfaFatBurnerGym();
    void ninfaLeanWaist();
    void ninfaFatBurnerHome();
    void ninfa3DaySplit();
    // The 202 exercises numbered 71 to 282, without a workout; updated by id before inserted.
    void insertExercisesPart2();

    // A new personal workout from the questionnaire's answers (every caller passes false, 0,
    // false); the completion runs afterwards when given. Draws one index per pool and writes, in
    // one transaction, the picked exercises and, under a name no workout holds, the workout row
    // and its day plan; once they are committed it raises the keychain counter, stores the record
    // and clears the answers. Whether the workout was stored: when the free names cannot be read
    // or the database refuses the writes, nothing is stored, the answers stay and the person is
    // told.
    bool personalWorkoutIsRestoring(bool restoring, long andWorkoutNumber, bool shouldShowThanksMessage,
                                    const std::function<void()>& completion);
    bool personalWorkoutIsRestoring(bool restoring, long andWorkoutNumber, bool shouldShowThanksMessage);

private:
    struct WatchStatement {
        std::string query;
        std::optional<std::string> notification;
    };

    KVCatalogManager() = default;
    // The installation's workouts that no WORKOUT row names yet: each workout is guarded by its
    // own name, so a workout the person kept is never written twice. A failure when the names
    // cannot be read: nothing is then installed.
    ReadResult<std::vector<const KVCatalogWorkout*>> workoutsNotInstalled(
        const KVCatalogInstallation& installation);
    void installInline(const KVCatalogInstallation& installation);
    // The exercises of the files, the workout rows, separators and exercise rows: one transaction.
    void installFromFiles(const KVCatalogInstallation& installation);
    void writeWorkoutsFromFiles(RZCSVParser& parser, const std::vector<const KVCatalogWorkout*>& workouts);
    void writeExercises(const std::vector<KVInlineExercise>& exercises);
    // The update pass by number, then the insert pass by name, over the same rows.
    void writeExerciseRows(std::vector<KVExerciseRow> rows);
    // A row given without a description takes the text stored for its exercise (under its number,
    // else under its name), so that writing it again never empties a text; a new row stays without.
    void keepStoredDescription(KVExerciseRow& row);
    void writeRows(const KVCatalogWorkout& workout, bool withExerciseRows);
    // Runs the work in one transaction; true when it was committed without a failed write.
    bool inTransaction(const std::function<void()>& work);
    void forward(std::string query, std::optional<std::string> notification);
    void noteResult(int result);
    void sendToWatch();
    std::vector<std::string> idsNotHeldByUserExercises(const std::vector<std::string>& ids);
    bool makePersonalWorkout();
    void writePersonalWorkoutExercises(const KVPersonalWorkoutPicks& picks);
    void writePersonalWorkoutDayPlan(const std::string& name, const std::string& description,
                                     const PersonalWorkoutQuestions::Answers& answers,
                                     const KVPersonalWorkoutPicks& picks);

    SQLiteConnection connection_;
    bool failed_ = false;
    std::vector<WatchStatement> pendingForWatch_;
};
