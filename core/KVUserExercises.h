#pragma once

#include <sqlite3.h>

#include <string>

// The exercises a person made (EXERCISE id "id"). Built-in writes keyed by name leave them alone.
class KVUserExercises {
public:
    // One parameter: the name as typed.
    static constexpr const char* kHoldNameQuery = "SELECT 1 FROM EXERCISE WHERE name = ? AND id = 'id'";

    // True when a user-made exercise holds the name on that open connection.
    static bool holdName(sqlite3* connection, const std::string& name);
};
