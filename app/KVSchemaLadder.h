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
    // A fresh installation's database: the tables and the database part of every step due, in
    // one transaction in a new file put in place once whole. The pass's steps then do the rest;
    // a start after a kill goes on with them. False when nothing was built: a database is there
    // already, or the build failed.
    bool buildDatabase();

    static constexpr int kLastStep = 42;

    // The file move of step 27: the Documents database into the group container.
    static void moveDatabaseToGroupContainer();

private:
    bool isDue(int step);
    void finishStep(int step);
    void runStep(int step);
    bool databaseBuilt() const;
    // Whether the step's database part ran whole.
    bool performOnDatabase(int step);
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
    void insertDemoWorkout();
    bool optimizeImages();
    void copyHealthAnchors();
    bool withConnection(const std::function<bool()>& work);
    static KVLadderCheckpoint checkpoint();

    KVLadderHost& application_;
    std::optional<int> nextStep_;
    bool building_ = false;
};
