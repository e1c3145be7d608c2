#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// One SQLite connection, closed when it goes out of scope. Every connection waits a while (five
// seconds unless set otherwise) for a lock held by another connection to the same file.
class SQLiteConnection {
public:
    SQLiteConnection() = default;
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    // Opens the file, creating an empty database when none exists (unless the flags say
    // otherwise); a failed open leaves the connection closed.
    bool open(const std::filesystem::path& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    sqlite3* handle() const { return handle_; }

    // Prepares the text as one statement, steps it once and finalises it. Returns the step's
    // result code, or SQLITE_ERROR when the text does not compile.
    [[nodiscard]] int run(const std::string& sql);
    // Runs a statement whose failure leaves the caller nothing to do: an index that only makes reads
    // faster, a rollback (a connection still in a transaction rolls it back when it closes).
    void runBestEffort(const std::string& sql);
    // Whether the statement ran to its end on an open connection.
    [[nodiscard]] bool execute(const std::string& sql);

    // How a write ended that must change a row.
    enum class RowWrite {
        Changed,
        // It ran, but its key matched no row: the row was changed or deleted since it was read.
        NoRowChanged,
        Failed,
    };
    // One statement of a write; one keyed by a value read earlier (a name, an id) must change a row.
    // A query that must find a row writes nothing: it holds the writes to what they rest on (the
    // workout they go under, the row a screen read) as it now stands.
    struct Write {
        std::string sql;
        bool mustChangeRow = false;
        bool mustFindRow = false;
    };
    // Runs the statement; NoRowChanged when it ran to its end and changed no row.
    [[nodiscard]] RowWrite writeRow(const std::string& sql);
    // Runs the query: Changed when it found a row, NoRowChanged when it found none.
    [[nodiscard]] RowWrite findRow(const std::string& sql);
    // How the write this connection just ran ended, from its step's result code.
    [[nodiscard]] RowWrite rowWriteOf(int result) const;
    // Runs the writes in one transaction: all of them take effect, or (when one fails or one that
    // must change a row changes none) none. When one that must change or find a row did not, its
    // index goes to stoppedAt, if given.
    [[nodiscard]] RowWrite writeAll(const std::vector<Write>& writes, std::size_t* stoppedAt = nullptr);
    // Runs the statements in one transaction: all of them take effect, or (when one fails) none.
    [[nodiscard]] bool runAll(const std::vector<std::string>& statements);
    // Runs the work in one write transaction. The work returns whether everything it ran succeeded;
    // the transaction commits only then, and rolls back whole when the work returns false, throws
    // (the exception goes on) or the commit fails. The write lock is taken before the work starts,
    // so a lock held elsewhere costs one wait and the work does not run. Inside another
    // transaction the work joins it, and its failure makes the outer one roll back.
    // Returns whether the work's writes stand.
    [[nodiscard]] bool inTransaction(const std::function<bool()>& work);

    // While one lives, every connection opened on its thread to its file uses the given open
    // connection instead (closing one leaves that open), so all their work joins its transaction.
    class SharedOnThisThread {
    public:
        SharedOnThisThread(const std::filesystem::path& file, SQLiteConnection& connection);
        ~SharedOnThisThread();
        SharedOnThisThread(const SharedOnThisThread&) = delete;
        SharedOnThisThread& operator=(const SharedOnThisThread&) = delete;

    private:
        friend class SQLiteConnection;
        std::filesystem::path file_;
        SQLiteConnection& connection_;
        SharedOnThisThread* outer_;
    };

    // Heard before each commit of every connection, with the file committed to; the commit waits
    // for it. Null hears nothing.
    using CommitObserver = std::function<void(const std::filesystem::path&)>;
    static void setBeforeCommit(CommitObserver observer);

    static constexpr int kBusyTimeoutMilliseconds = 5000;
    // The wait for a lock of every connection opened from now on.
    static void setBusyTimeout(int milliseconds);

private:
    bool joinTransaction(const std::function<bool()>& work);
    SQLiteConnection& transactionOwner() { return lender_ != nullptr ? *lender_ : *this; }

    sqlite3* handle_ = nullptr;
    // The connection whose handle this one uses while a SharedOnThisThread lasts.
    SQLiteConnection* lender_ = nullptr;
    // A joined work failed: the outer transaction must not commit.
    bool joinedWorkFailed_ = false;
};
