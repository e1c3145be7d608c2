#pragma once

#include <string>

class KVExerciseRow;

// The writes of the exercise editor: a person's new exercise, and an edit of an exercise whose
// new name and muscle group its logged sets and workout rows take too (they are found by the old
// name; a workout's header of that text is the person's own and keeps it). The statements carry
// their values written out, as the watch receives them.
class KVExerciseSave {
public:
    struct Insert {
        std::string statement;
        // The same insert with an empty picture, for the watch when the picture travels as a file.
        std::string withoutPicture;
    };

    struct Update {
        std::string exercise;
        // The same update with the picture placeholder "123", for the watch when the picture
        // travels as a file.
        std::string exerciseWithoutPicture;
        std::string log;
        std::string workout;
    };

    // The row as a person's own exercise: its id is "id" whatever the row holds.
    static Insert insert(const KVExerciseRow& row);
    // The update of the exercise named oldName with every value of the row.
    static Update update(const KVExerciseRow& row, const std::string& oldName);
};
