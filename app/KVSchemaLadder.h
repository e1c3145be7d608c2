#pragma once

#include <functional>

class Kelvaro2AppDelegate;

// The numbered steps that bring an installation up to date. The standard-defaults integer
// "DBversion" names the next step; each step does its work and stores its successor, so a
// step runs once per installation and an interrupted ladder goes on where it stopped.
class KVSchemaLadder {
public:
    explicit KVSchemaLadder(Kelvaro2AppDelegate& delegate);

    // Runs the steps in order on the calling thread.
    void runSteps(int first, int last);
    // Runs the steps on the main thread; the picture migration waits for its background
    // work before the ladder goes on. The completion runs after the last step.
    void runMainThreadSteps(int first, int last, std::function<void()> completion);

    static constexpr int kLastStep = 42;

    // The file move of step 27: the Documents database into the group container.
    static void moveDatabaseToGroupContainer();

private:
    bool isDue(int step) const;
    void finishStep(int step);
    void runStep(int step);
    void perform(int step);
    void storeDeviceIdentifier();
    void loadExercisesOfEdition(int step);
    void showUpdateAlertIfNeeded(int step);
    void storeTimerDefaults();
    void storeTimerSecondsAndRow();
    void storeUnitDefaults();
    void copyUnitsToGroup();
    void storeWatchDefaults();
    void showWelcomeScreens();
    void optimizeImagesAndCopyAnchors();
    void withConnection(const std::function<void()>& work);

    Kelvaro2AppDelegate& delegate_;
};
