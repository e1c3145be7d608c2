#pragma once

#include <array>
#include <string>

// One exercise as the ten texts of its EXERCISE row, in column order: name, muscle group,
// primary muscle, secondary muscle, icon, image, video, description, skill level, id.
class ExerciseDescriptor {
public:
    static constexpr std::size_t kFieldCount = 10;
    enum Field { Name, Musclegroup, PrimaryMuscle, SecondaryMuscle, Icon, Image, Video, Description, SkillLevel, ID };

    explicit ExerciseDescriptor(std::array<std::string, kFieldCount> fields) : fields_(std::move(fields)) {}

    const std::string& field(std::size_t position) const { return fields_.at(position); }
    const std::string& name() const { return fields_[Name]; }
    const std::string& musclegroup() const { return fields_[Musclegroup]; }
    const std::string& exerciseID() const { return fields_[ID]; }

private:
    std::array<std::string, kFieldCount> fields_;
};
