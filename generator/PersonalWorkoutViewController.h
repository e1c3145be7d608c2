#pragma once

#include <memory>

#include "app/KVStandInViewController.h"
#include "generator/PersonalWorkoutViewControllerDelegate.h"

// The six-question personal-workout questionnaire. Stand-in until the generator is built: an
// empty table under the questionnaire's title that only keeps its delegate.
class PersonalWorkoutViewController : public KVStandInViewController {
public:
    explicit PersonalWorkoutViewController(platform::TableViewStyle style)
        : KVStandInViewController(style, "PersonalWorkout", "Personal Workout") {}
    std::string className() const override { return "PersonalWorkoutViewController"; }

    void setDelegate(std::weak_ptr<PersonalWorkoutViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<PersonalWorkoutViewControllerDelegate> delegate() const { return delegate_.lock(); }

private:
    std::weak_ptr<PersonalWorkoutViewControllerDelegate> delegate_;
};
