#pragma once

namespace platform {

class CoachMarks;

// Told when a coach-mark overlay has left its superview after its last mark or a skip.
class CoachMarksDelegate {
public:
    virtual ~CoachMarksDelegate() = default;
    virtual void coachMarksViewDidCleanup(CoachMarks& /*coachMarks*/) {}
};

}  // namespace platform
