#pragma once

#include <string>
#include <vector>

#include "core/KVImportedSchema.h"

// Database files from outside, as bytes, for the tests of everything that takes such a file in
// (the hand-over by URL, the restore from the cloud backup).

// The three shared tables (a row in EXERCISE, WORKOUT and LOG), then the given statements.
std::string sharedTablesAnd(const std::string& statements);

struct HostileDatabaseFile {
    std::string name;
    std::string bytes;
    KVImportedSchema::Refusal refusal;
};

// Files that must be refused, each with the reason.
std::vector<HostileDatabaseFile> hostileDatabaseFiles();
