#pragma once

#include <functional>
#include <optional>
#include <string>

#include <vector>

#include "core/KVExerciseImage.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform {
class UserDefaults;
}

// The numbered data fixes of the schema ladder (also run again after a restore) and the
// recompression of the pictures of user-made exercises.
class KVDatabaseFix {
public:
    static KVDatabaseFix& defaultDatabaseFix();

    void fixByVersion(int version);
    void fixByVersion31();
    void fixByVersion32();
    // The repairs below say whether their writes were made (each all or none); a repair whose
    // reads fail makes none.
    bool fixByVersion36();
    bool fixByVersion41();
    bool fixForExerciseImage();

    // Adds the edition's demo workout for fix 32; the application hands it over when it starts.
    std::function<void()> insertDemoWorkout;

    // The standard and the application-group defaults.
    platform::UserDefaults& settings();
    platform::UserDefaults& defaults();

private:
    KVDatabaseFix();
    bool fixNullIcons(const std::vector<std::string>& names);
    bool recompressPicture(const KVExerciseImage& exercise);
};
