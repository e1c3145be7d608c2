#pragma once

#include <cstddef>
#include <vector>

#include "core/Exercise.h"

// The rows of one table of an exercise list without copying an exercise: every exercise of a
// list, or those at the given positions in it (the search's results).
class ExerciseRows {
public:
    explicit ExerciseRows(const std::vector<Exercise>& exercises,
                          const std::vector<std::size_t>* positions = nullptr)
        : exercises_(exercises), positions_(positions) {}

    std::size_t size() const { return positions_ ? positions_->size() : exercises_.size(); }
    const Exercise& operator[](std::size_t row) const {
        return exercises_[positions_ ? (*positions_)[row] : row];
    }

private:
    const std::vector<Exercise>& exercises_;
    const std::vector<std::size_t>* positions_;
};
