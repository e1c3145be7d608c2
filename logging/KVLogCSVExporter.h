#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

// Writes every LOG row as a comma-separated file: a header line, then date (short style),
// exercise, set, weight or distance in the display unit, repetitions or minutes, and note, each
// line ended by "\n". Values are quoted as RFC 4180 does (embedded quotes doubled).
class KVLogCSVExporter {
public:
    // Creates the file afresh (mode 0640) and writes it; false when the file cannot be written or
    // the rows cannot be read to their end.
    static bool exportCsv(sqlite3* connection, const std::filesystem::path& path);
    // The value between double quotes, embedded quotes doubled.
    static std::string quoted(const std::string& value);
    static std::string headerLine();
};
