#pragma once

class PersonalWorkoutViewController;

// Hears the personal-workout questionnaire finish: first when all answers are given, then when
// the questionnaire has closed. Cancel sends neither.
class PersonalWorkoutViewControllerDelegate {
public:
    virtual ~PersonalWorkoutViewControllerDelegate() = default;
    virtual void willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {}
    virtual void shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) {}
};
