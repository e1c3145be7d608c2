#pragma once

#include <functional>
#include <optional>

#include "app/KVLadderCheckpoint.h"

class Kelvaro2AppDelegate;
class RZCSVParser;

// The numbered steps that bring an installation up to date. The standard-defaults integer
// "DBversion" names the next step. Within a pass each finished step is noted in a checkpoint
// beside the defaults, after the defaults it changed are written; endPass stores "DBversion"
// once. So a step runs once per installation and a ladder killed at any moment goes on where it
// stopped.
class KVSchemaLadder {
public:
    explicit KVSchemaLadder(Kelvaro2AppDelegate& delegate);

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

    static constexpr int kLastStep = 42;

    // The file move of step 27: the Documents database into the group container.
    static void moveDatabaseToGroupContainer();
    // Every exercise file that the ladder loads in this edition, in the ladder's order: the
    // built-in catalogue as a fresh installation has it.
    static void loadEditionCatalogue(RZCSVParser& parser);

private:
    bool isDue(int step);
    void finishStep(int step);
    void runStep(int step);
    void perform(int step);
    void storeDeviceIdentifier();
    static void loadExercisesOfEdition(RZCSVParser& parser, int step);
    void showUpdateAlertIfNeeded(int step);
    void storeTimerDefaults();
    void storeTimerSecondsAndRow();
    void storeUnitDefaults();
    void copyUnitsToGroup();
    void storeWatchDefaults();
    void showWelcomeScreens();
    void optimizeImagesAndCopyAnchors();
    void withConnection(const std::function<void()>& work);
    static KVLadderCheckpoint checkpoint();

    Kelvaro2AppDelegate& delegate_;
    std::optional<int> nextStep_;
};
