#pragma once

#include <cstddef>

#include "core/KVStyle.h"
#include "platform/graphics/Font.h"

// An exercise's record as the detail screen reads it and hands it to the editor (ten texts in
// the column order of EXERCISE), and the font and segment animation both screens share.
namespace KVExerciseRecord {

enum Column {
    kName = 0,
    kMusclegroup = 1,
    kPrimaryMuscle = 2,
    kSecondaryMuscle = 3,
    kIcon = 4,
    kImage = 5,
    kDescription = 7,
    kID = 9
};

constexpr std::size_t kRecordColumns = 10;
constexpr double kSegmentDuration = 0.3;
constexpr double kFontSize = 18;

inline platform::Font screenFont() {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(kFontSize, false));
}

}  // namespace KVExerciseRecord
