#pragma once

#include <array>
#include <string>

#include "core/KVExerciseRow.h"

// One exercise as the ten texts of its EXERCISE row, in column order: name, muscle group,
// primary muscle, secondary muscle, icon, image, video, description, skill level, id.
class ExerciseDescriptor {
public:
    static constexpr std::size_t kFieldCount = 10;
    enum Field {
        Name,
        Musclegroup,
        PrimaryMuscle,
        SecondaryMuscle,
        Icon,
        Image,
        Video,
        Description,
        SkillLevel,
        ID
    };

    explicit ExerciseDescriptor(std::array<std::string, kFieldCount> fields) : fields_(std::move(fields)) {}

    const std::string& field(std::size_t position) const { return fields_.at(position); }
    const std::string& name() const { return fields_[Name]; }
    const std::string& musclegroup() const { return fields_[Musclegroup]; }
    const std::string& exerciseID() const { return fields_[ID]; }
    KVExerciseRow row() const {
        return {fields_[Name],       fields_[Musclegroup], fields_[PrimaryMuscle], fields_[SecondaryMuscle],
                fields_[Icon],       fields_[Image],       fields_[Video],         fields_[Description],
                fields_[SkillLevel], fields_[ID]};
    }

private:
    std::array<std::string, kFieldCount> fields_;
};
