#pragma once

class PersonalWorkoutViewController;

// Hears the personal-workout questionnaire's Save once all answers are given: first that it is
// about to save, then to make the workout. The questionnaire closes only when the workout was
// made, and stays open with its answers otherwise. Cancel sends neither.
class PersonalWorkoutViewControllerDelegate {
public:
    virtual ~PersonalWorkoutViewControllerDelegate() = default;
    virtual void willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {}
    // Whether the workout was made.
    virtual bool shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) { return true; }
};
