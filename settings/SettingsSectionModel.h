/*
 * Tags a Settings screen section with its type; the type is a SettingsSectionType value held as a
 * plain 64-bit integer.
 */
#pragma once

#include <cstdint>

// One section of the Settings screen, by type.
class SettingsSectionModel {
public:
    enum SettingsSectionType : std::int64_t {
        SettingsSectionTypeGeneral = 0,
        SettingsSectionTypeWorkout = 1,
        SettingsSectionTypeAppleWatch = 2,
        SettingsSectionTypeICloud = 3,
        SettingsSectionTypeHelp = 4,
        SettingsSectionTypeAbout = 5,
    };

    // Any integer is accepted; nothing checks it against the six enum values.
    explicit SettingsSectionModel(std::int64_t type) : type(type) {}

    std::int64_t type;
};
