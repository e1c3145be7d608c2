#include "core/KVExerciseRow.h"

const std::array<KVExerciseRow::Field, 10>& KVExerciseRow::fields() {
    static const std::array<Field, 10> fields = {{
        {"name", "TEXT PRIMARY KEY", &KVExerciseRow::name},
        {"musclegroup", "TEXT", &KVExerciseRow::musclegroup},
        {"primary_muscle", "TEXT", &KVExerciseRow::primary_muscle},
        {"secondary_muscle", "TEXT", &KVExerciseRow::secondary_muscle},
        {"icon", "TEXT", &KVExerciseRow::icon},
        {"image", "TEXT", &KVExerciseRow::image},
        {"video", "TEXT", &KVExerciseRow::video},
        {"description", "TEXT", &KVExerciseRow::description},
        {"skill_level", "TEXT", &KVExerciseRow::skill_level},
        {"id", "TEXT", &KVExerciseRow::id},
    }};
    return fields;
}

const std::vector<KVTableLayout::Column>& KVExerciseRow::columns() {
    static const std::vector<KVTableLayout::Column> columns = [] {
        std::vector<KVTableLayout::Column> all;
        for (const auto& field : fields()) {
            all.push_back({field.name, field.type});
        }
        return all;
    }();
    return columns;
}
