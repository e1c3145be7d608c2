#pragma once

#include <sqlite3.h>

#include <string>

// The index on LOG.date that the month, day and totals queries read through. It is made outside
// the numbered upgrade steps, whenever the LOG table is made and whenever a kept connection opens
// a file, so a restored or imported database gets it too.
class LogDateIndex {
public:
    static constexpr const char* kCreateStatement = "CREATE INDEX IF NOT EXISTS log_by_date ON LOG (date)";

    // Makes the index on the open connection unless it exists; a file without LOG stays as it is.
    // Whether the index is there; without it reads only take longer.
    static bool ensure(sqlite3* connection);
    // "column >= 'prefix' and column < 'bound'": the texts that begin with the prefix, as a range
    // the index serves (a LIKE pattern cannot use it). The prefix passes normalizeString.
    static std::string prefixCondition(const std::string& column, const std::string& prefix);
};
