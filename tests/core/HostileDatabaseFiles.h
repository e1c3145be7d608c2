#pragma once

#include <string>
#include <vector>

#include "core/KVImportedSchema.h"

// Database files from outside, as bytes, for the tests of everything that takes such a file in
// (the hand-over by URL, the restore from the cloud backup).

// The bytes of a database made by running the statements on a new file.
std::string databaseMadeBy(const std::string& statements);

// The three shared tables (a row in EXERCISE, WORKOUT and LOG), then the given statements.
std::string sharedTablesAnd(const std::string& statements);

// A file of an older version of the program: EXERCISE without `id`, the first columns of WORKOUT
// and LOG, no TRACKER and no SETTINGS; one workout "Handed over" with one set of "Bench Press".
std::string olderDatabaseFile();

struct HostileDatabaseFile {
    std::string name;
    std::string bytes;
    KVImportedSchema::Refusal refusal;
};

// Files that must be refused, each with the reason.
std::vector<HostileDatabaseFile> hostileDatabaseFiles();
