#include "exercises/KVExerciseSearchFilter.h"

#include <glib.h>

#include <memory>

namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

}  // namespace

void KVExerciseSearchFilter::setExercises(const std::vector<Exercise>* exercises) {
    exercises_ = exercises;
    foldedNames_.clear();
}

std::vector<Exercise> KVExerciseSearchFilter::exercisesMatching(const std::string& searchText) {
    std::vector<Exercise> matches;
    if (!exercises_ || searchText.empty()) {
        return matches;
    }
    // Folded at the first search after the exercises were set.
    if (foldedNames_.size() != exercises_->size()) {
        foldedNames_.clear();
        foldedNames_.reserve(exercises_->size());
        for (const auto& exercise : *exercises_) {
            foldedNames_.push_back(foldedText(exercise.name.value_or("")));
        }
    }
    const std::string foldedSearch = foldedText(searchText);
    for (std::size_t index = 0; index < exercises_->size(); ++index) {
        if (foldedNames_[index].find(foldedSearch) != std::string::npos) {
            matches.push_back((*exercises_)[index]);
        }
    }
    return matches;
}

std::string KVExerciseSearchFilter::foldedText(const std::string& text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    std::unique_ptr<gchar, GFreeDeleter> folded(
        g_utf8_casefold(text.data(), static_cast<gssize>(text.size())));
    return folded ? std::string(folded.get()) : text;
}
