#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Guards the statements prepared through it on one connection, which it keeps for them: they may
// read anything and insert, update and delete rows of the named tables (letter case ignored).
// Everything else (other tables, schema changes, ATTACH, PRAGMA, transactions, VACUUM) is refused,
// and so is every function: one call, such as instr over two long texts, can run for seconds
// without a check of the progress handler, and the statements the program mirrors need none. The
// connection runs in defensive mode with small limits: a statement that takes too many steps or
// too much time, builds too large a value or grows the file too much fails, and refusal() tells
// which. Preparing can take seconds, and nothing stops it under way, so some statements are refused
// before it: one of too many words, and one with WITH or with SELECT anywhere but at its start (a
// few WITH clauses that each name the one before twice take gigabytes). The program's own
// statements use neither.
class SQLiteRowWriteAuthorizer {
public:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    // The largest value the program stores is an exercise picture: base64 of a JPEG of 1280 x 1280
    // pixels at quality 0.5, which noise brings to 1.23 MB.
    static constexpr int maximumValueBytes = 1536 << 10;
    // Room for a picture and its icon in one statement.
    static constexpr int maximumStatementBytes = 2 * maximumValueBytes;
    static constexpr int maximumGrowthBytes = 64 << 20;
    // Virtual-machine steps a statement may take, in units of progressInterval, and the time it
    // may run from its preparation. The interval is short enough that the steps between two
    // checks of the clock build little more than one value of the largest size.
    static constexpr int progressInterval = 100;
    static constexpr int progressBudget = 200000;
    static constexpr std::chrono::milliseconds timeLimit{500};
    // Words and signs outside quotes; a quoted text or name counts as one however long it is. A
    // statement of this many prepares in milliseconds, while the program's own hold a few dozen.
    static constexpr std::size_t maximumTokens = 4096;

    SQLiteRowWriteAuthorizer(sqlite3* connection, std::vector<std::string> writableTables);
    ~SQLiteRowWriteAuthorizer();
    SQLiteRowWriteAuthorizer(const SQLiteRowWriteAuthorizer&) = delete;
    SQLiteRowWriteAuthorizer& operator=(const SQLiteRowWriteAuthorizer&) = delete;

    // Why the last statement prepared through it did not run.
    enum class Refusal {
        None,
        NotAllowed,
        TooComplex,
        ValueTooLarge,
        FileTooLarge,
        TooManySteps,
        TooSlow,
        Failed
    };

    // The first statement of the text, for the caller to bind its parameters; null when it does not
    // compile or is refused.
    Statement prepare(const std::string& sql);
    // Prepares, steps once and finalises; whether the statement ran. Nothing is bound here, so a
    // text that holds a parameter is refused.
    bool run(const std::string& sql);
    Refusal refusal() const { return refusal_; }
    // SQLite's result code of the last preparation, or of the step of the last run, when it failed;
    // SQLITE_OK when nothing failed in SQLite (also for a text refused before it was prepared).
    int failureCode() const { return failureCode_; }

private:
    Statement prepareGuarded(const std::string& sql, bool parametersBound);
    void restrictConnection();
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    static int progress(void* self);
    static Refusal refusalOf(int result);
    int decide(int action, const char* first, const char* database);
    bool isWritable(const char* table) const;

    sqlite3* connection_;
    std::vector<std::string> writableTables_;
    bool rowWriteSeen_ = false;
    int progressUsed_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    Refusal refusal_ = Refusal::None;
    int failureCode_ = SQLITE_OK;
};

}  // namespace platform
