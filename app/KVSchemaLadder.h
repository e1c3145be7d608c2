#pragma once

#include <functional>
#include <optional>

#include "app/KVLadderCheckpoint.h"

class KVLadderHost;

// The numbered steps that bring an installation up to date. The standard-defaults integer
// "DBversion" names the next step. Within a pass each finished step is noted in a checkpoint
// beside the defaults, after the defaults it changed are written; endPass stores "DBversion"
// once. So a step runs once per installation and a ladder killed at any moment goes on where it
// stopped. A fresh installation's database is built whole before the steps run: their database
// parts all at once, in one transaction.
//
// A step whose work the database or the disk could not do at that moment (full, busy, failing)
// is not done: the pass stands still there, no later step runs, the person is told once, and the
// next start begins again at that step. A statement that fails by its nature (a column that is
// there already, rows a constraint refuses) leaves its part undone and the ladder goes on.
class KVSchemaLadder {
public:
    explicit KVSchemaLadder(KVLadderHost& application);

    // The step due: the checkpoint's while a pass runs or was interrupted, else "DBversion".
    // Asking starts a pass.
    int nextStep();
    // Runs the steps in order on the calling thread.
    void runSteps(int first, int last);
    // Runs the steps on the main thread; the picture migration waits for its background
    // work before the ladder goes on. The completion runs after the last step.
    void runMainThreadSteps(int first, int last, std::function<void()> completion);
    // Stores the step due as "DBversion", writes the standard defaults and drops the checkpoint.
    void endPass();
    // The ladder's settings count only with the database they were written with: where it is
    // missing, they are forgotten and the start begins from nothing.
    void beginFromNothingWithoutDatabase();
    // A fresh installation's start: notes the first step and builds the database. Stands still
    // when what it notes cannot be written.
    void beginFreshInstallation();
    // A fresh installation's database: the tables and the database part of every step due, in
    // one transaction in a new file put in place once whole. The pass's steps then do the rest;
    // a start after a kill goes on with them. False when nothing was built: a database is there
    // already, or the build failed.
    bool buildDatabase();
    // Once no step is left to run ("DBversion" past the last), the tables gain the columns of
    // today they lack, left NULL: no step would fill them any more. Called at every start, so an
    // addition the database could not make is made at a later one. Whether columns were lacking.
    bool addMissingColumnsWhenUpToDate();
    // Stops the pass at the step due, when one is due: nothing runs until the next start.
    void standStill();
    bool isStandingStill() const { return standingStill_; }

    static constexpr int kLastStep = 42;

    // The file move of step 27: the Documents database into the group container. False when a
    // copy was due and could not be made whole.
    [[nodiscard]] static bool moveDatabaseToGroupContainer();

private:
    bool isDue(int step);
    void finishStep(int step);
    void runStep(int step);
    void finishPictureMigration(bool migrated);
    bool databaseBuilt() const;
    // Whether the step's database part ran whole.
    bool performOnDatabase(int step);
    // The same, for a step that must not repeat it kept with its mark in the database.
    bool performOnDatabaseOnce(int step);
    void performBeside(int step);
    void storeDeviceIdentifier();
    bool numberExercisesWithCatalogue();
    void showUpdateAlertIfNeeded(int step);
    void storeTimerDefaults();
    void storeTimerSecondsAndRow();
    void storeUnitDefaults();
    void copyUnitsToGroup();
    void storeWatchDefaults();
    bool createSettingsTable();
    void showWelcomeScreens();
    std::function<void()> tutorialAfterWelcome();
    void showConversionIntroduction();
    bool conversionWaits();
    void insertDemoWorkout();
    bool optimizeImages();
    void copyHealthAnchors();
    bool withConnection(const std::function<bool()>& work);
    static KVLadderCheckpoint checkpoint();

    KVLadderHost& application_;
    std::optional<int> nextStep_;
    bool building_ = false;
    bool standingStill_ = false;
};
