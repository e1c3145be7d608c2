#pragma once

#include <string>

// The indexes of LOG by date that the month, day and totals queries and the set history read
// through. They are made outside the numbered upgrade steps, with the LOG table, which every start
// makes unless it exists: so once per start, never at each open of the database (with a lock held
// elsewhere, each try would wait for it). An index that cannot be made is tried again at the next
// start, and a restored or imported file without them gets them then.
class LogDateIndex {
public:
    static constexpr const char* kCreateStatement = "CREATE INDEX IF NOT EXISTS log_by_date ON LOG (date)";
    static constexpr const char* kExerciseDateStatement =
        "CREATE INDEX IF NOT EXISTS LOG_exercise_date ON LOG (exercise_name, date)";
    // "column >= 'prefix' and column < 'bound'": the texts that begin with the prefix, as a range
    // the index serves (a LIKE pattern cannot use it). The prefix passes normalizeString.
    static std::string prefixCondition(const std::string& column, const std::string& prefix);
};
