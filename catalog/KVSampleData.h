#pragma once

class KVRowHelpers;

// The example content of the application delegate: a three-day sample workout with its nine
// exercises, and sample sets and body values for that workout. Both write through the
// delegate's own connection and helpers; nothing reaches the watch.
class KVSampleData {
public:
    explicit KVSampleData(KVRowHelpers& delegate) : delegate_(delegate) {}

    // Adds the sample workout again on every call and replaces its nine exercises. Each returns
    // whether every row was written; the writes stop at the first that fails.
    bool demoWorkout();
    // Sets the units by the first preferred language, turns calorie counting on, and adds 30
    // sets and 18 body values.
    bool screenshotSampleData();

private:
    KVRowHelpers& delegate_;
};
