#pragma once

#include <memory>
#include <optional>

#include "generator/TQPageView.h"
#include "generator/TQTestExerciseViewDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {
class ImageView;
class Label;
class TextField;
class TextView;
class Timer;
}  // namespace platform

// A fitness-test exercise, named by its tag: 0 push-ups (the user types the count done), 1 wall
// sit and 2 plank (the button starts and stops a clock; the plank plays its signal every 15
// seconds). The result goes into the group defaults ("kTestPushUp", "kTestWallSit",
// "kTestPlank") before the delegate hears of it. The page shows its instructions, and the wall
// sit its button, once "reloadExercise" is posted as the test arrives at the test pages. Under
// the instructions it shows the exercise's pictures where the resources hold them, moving from
// frame to frame as the exercise detail does.
class TQTestExerciseView : public TQPageView {
public:
    enum Exercise { PushUps = 0, WallSit = 1, Plank = 2 };
    static constexpr double kPlankSignalInterval = 15;

    static std::shared_ptr<TQTestExerciseView> create(platform::Rect frame, Exercise exercise);
    explicit TQTestExerciseView(platform::Rect frame) : TQPageView(frame) {}
    ~TQTestExerciseView() override;
    std::string typeName() const override { return "TQTestExerciseView"; }

    std::shared_ptr<platform::TextView> exerciseDescriptionTextView;
    // Null where the exercise has no pictures.
    std::shared_ptr<platform::ImageView> exerciseImageView;
    std::shared_ptr<platform::TextField> resultField;
    std::shared_ptr<platform::Label> timeLabel;
    std::weak_ptr<TQTestExerciseViewDelegate> delegate;

    bool isTiming() const { return startDate_.has_value(); }
    // The whole seconds since the clock started (0 when it is not running).
    long elapsedSeconds() const;

protected:
    void continuePressed() override;
    void layoutContent() override;

private:
    void reloadExercise();
    // The height the instructions need at that width.
    double instructionsHeight(double width) const;
    void startTiming();
    void tick();
    void finish(long result);
    void showButtonTitle();
    const char* resultKey() const;

    std::optional<platform::Date> startDate_;
    long lastSignal_ = 0;
    // A timed result the defaults could not write, saved by the next press.
    std::optional<long> unsavedResult_;
    std::shared_ptr<platform::Timer> timer_;
    platform::ObservationToken reloadObservation_;
};
