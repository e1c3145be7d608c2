#pragma once

class TQTestExerciseView;

// Hears the fitness test's page move on.
class TQTestExerciseViewDelegate {
public:
    virtual ~TQTestExerciseViewDelegate() = default;
    virtual void testExerciseViewDidSelectNext(TQTestExerciseView& view) = 0;
};
