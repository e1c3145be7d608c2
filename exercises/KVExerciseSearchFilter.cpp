/*
 * Matches exercise names against a search text by substring after case folding, and keeps the
 * folded names in the order of the list it points to. The list is only borrowed through a pointer,
 * so it has to stay alive while searches run, or be set again.
 */
#include "exercises/KVExerciseSearchFilter.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

}  // namespace

void KVExerciseSearchFilter::setExercises(const std::vector<Exercise>* exercises) {
    exercises_ = exercises;
    // Clearing forces the next search to fold again, since the size check there cannot tell a
    // changed list of the same length.
    foldedNames_.clear();
}

std::vector<std::size_t> KVExerciseSearchFilter::positionsMatching(const std::string& searchText) {
    std::vector<std::size_t> matches;
    if (!exercises_ || searchText.empty()) {
        return matches;
    }
    // Folded at the first search after the exercises were set.
    if (foldedNames_.size() != exercises_->size()) {
        foldedNames_.clear();
        foldedNames_.reserve(exercises_->size());
        for (const auto& exercise : *exercises_) {
            // A missing name folds to the empty string, which never contains the non-empty search
            // text, so that exercise never matches.
            foldedNames_.push_back(foldedText(exercise.name.value_or("")));
        }
    }
    const std::string foldedSearch = foldedText(searchText);
    for (std::size_t index = 0; index < exercises_->size(); ++index) {
        if (foldedNames_[index].find(foldedSearch) != std::string::npos) {
            matches.push_back(index);
        }
    }
    return matches;
}

std::string KVExerciseSearchFilter::foldedText(const std::string& text) {
    // Plain ASCII folds to its lower case, without GLib.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string folded = text;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return folded;
    }
    // Invalid UTF-8 comes back unchanged, so it can still match byte for byte.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    std::unique_ptr<gchar, GFreeDeleter> folded(
        g_utf8_casefold(text.data(), static_cast<gssize>(text.size())));
    // g_utf8_casefold allocates its result; the unique_ptr frees it with g_free once it has been
    // copied into the string.
    return folded ? std::string(folded.get()) : text;
}
