#pragma once

#include <string>

// The picture text of one exercise.
class KVExerciseImage {
public:
    std::string name;
    std::string image;
};
