/*
 * Wraps one sqlite3 handle. open either borrows the handle of the innermost SharedOnThisThread on
 * this thread for the same file, or opens its own through the regular-files VFS and installs the
 * commit hook and busy handler. writeAll and runAll group statements through inTransaction.
 * inTransaction begins an immediate transaction when the handle is in autocommit mode, and
 * otherwise joins the open one, recording a joined failure on the owning connection so that its
 * commit is refused. The busy timeout and the commit observer are shared by the whole process; the
 * chain of shared connections is kept per thread.
 */
#include "core/SQLiteConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "core/PhoneWritesFirst.h"
#include "core/SQLiteStatement.h"
#include "core/StorageFailureWatch.h"
#include "platform/services/SQLiteRegularFiles.h"

namespace {

// Atomic because setBusyTimeout may run on any thread; each open reads it once, so a change
// reaches only connections opened afterwards.
std::atomic<int> busyTimeoutMilliseconds{SQLiteConnection::kBusyTimeoutMilliseconds};

std::filesystem::path comparable(const std::filesystem::path& file) {
    // Makes paths comparable, so "db/../db/x" and "db/x" match; symbolic links are not resolved.
    return std::filesystem::absolute(file).lexically_normal();
}

// Points to the innermost share on this thread; each share keeps the one it hides in outer_, so
// shares must end in the reverse order of their creation.
thread_local SQLiteConnection::SharedOnThisThread* sharedConnection = nullptr;

std::mutex commitObserverMutex;
std::shared_ptr<const SQLiteConnection::CommitObserver> commitObserver;

// The observer is copied under the lock and called outside it, so setBeforeCommit neither waits
// for a running observer nor frees it mid-call. Returning 0 lets the commit proceed.
int beforeCommit(void* connection) {
    std::shared_ptr<const SQLiteConnection::CommitObserver> observer;
    {
        std::lock_guard lock(commitObserverMutex);
        observer = commitObserver;
    }
    if (observer) {
        // Nothing is heard when SQLite gives no file name for "main".
        if (const char* file = sqlite3_db_filename(static_cast<sqlite3*>(connection), "main")) {
            (*observer)(file);
        }
    }
    return 0;
}

}  // namespace

SQLiteConnection::SharedOnThisThread::SharedOnThisThread(const std::filesystem::path& file,
                                                         SQLiteConnection& connection)
    : file_(comparable(file)), connection_(connection), outer_(sharedConnection) {
    sharedConnection = this;
}

SQLiteConnection::SharedOnThisThread::~SharedOnThisThread() {
    sharedConnection = outer_;
}

SQLiteConnection::~SQLiteConnection() {
    close();
}

bool SQLiteConnection::open(const std::filesystem::path& path, int flags) {
    close();
    // Borrows only when the file matches and this is not the lending connection itself; if the
    // lender is closed, the open fails.
    if (sharedConnection != nullptr && sharedConnection->file_ == comparable(path) &&
        &sharedConnection->connection_ != this) {
        lender_ = &sharedConnection->connection_;
        handle_ = lender_->handle_;
        return handle_ != nullptr;
    }
    // Only regular files: a pipe or folder put beside the database fails a statement instead of
    // holding the thread in an open.
    if (const int result =
            sqlite3_open_v2(path.c_str(), &handle_, flags, platform::SQLiteRegularFiles::vfsName());
        result != SQLITE_OK) {
        StorageFailureWatch::note(result);
        // sqlite3_open_v2 can return a handle even when it fails; closing here frees that handle
        // and leaves this connection closed.
        close();
        return false;
    }
    // The hook receives the handle itself, so it can look up the file being committed.
    sqlite3_commit_hook(handle_, &beforeCommit, handle_);
    // While it waits for a lock, the watch's statements wait for it.
    sqlite3_busy_handler(handle_, &PhoneWritesFirst::busyHandler,
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(busyTimeoutMilliseconds.load())));
    return true;
}

void SQLiteConnection::setBeforeCommit(CommitObserver observer) {
    std::lock_guard lock(commitObserverMutex);
    commitObserver = observer ? std::make_shared<const CommitObserver>(std::move(observer)) : nullptr;
}

void SQLiteConnection::setBusyTimeout(int milliseconds) {
    busyTimeoutMilliseconds = milliseconds;
}

void SQLiteConnection::close() {
    if (lender_ != nullptr) {
        // A borrowed handle is only forgotten here; it stays open for its lender.
        lender_ = nullptr;
        handle_ = nullptr;
    } else if (handle_ != nullptr) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
}

int SQLiteConnection::run(const std::string& sql) {
    SQLiteStatement statement(handle_, sql);
    if (!statement.isPrepared()) {
        // This also covers a closed connection: its statement is never prepared.
        return SQLITE_ERROR;
    }
    return statement.step();
}

void SQLiteConnection::runBestEffort(const std::string& sql) {
    SQLiteStatement statement(handle_, sql);
    if (statement.isPrepared()) {
        statement.stepRow();
    }
}

bool SQLiteConnection::execute(const std::string& sql) {
    const int result = run(sql);
    // SQLITE_ROW counts as success, although only the first step of such a query ran.
    return result == SQLITE_DONE || result == SQLITE_ROW;
}

SQLiteConnection::RowWrite SQLiteConnection::writeRow(const std::string& sql) {
    return rowWriteOf(run(sql));
}

SQLiteConnection::RowWrite SQLiteConnection::findRow(const std::string& sql) {
    const int result = run(sql);
    if (result == SQLITE_ROW) {
        return RowWrite::Changed;
    }
    return result == SQLITE_DONE ? RowWrite::NoRowChanged : RowWrite::Failed;
}

SQLiteConnection::RowWrite SQLiteConnection::rowWriteOf(int result) const {
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        return RowWrite::Failed;
    }
    // Example: an UPDATE whose WHERE clause matches no row ends with SQLITE_DONE and 0 changes,
    // which gives NoRowChanged.
    return sqlite3_changes(handle_) > 0 ? RowWrite::Changed : RowWrite::NoRowChanged;
}

SQLiteConnection::RowWrite SQLiteConnection::writeAll(const std::vector<Write>& writes,
                                                      std::size_t* stoppedAt) {
    RowWrite outcome = RowWrite::Changed;
    const bool written = inTransaction([&] {
        for (std::size_t index = 0; index < writes.size(); ++index) {
            const auto& write = writes[index];
            // mustFindRow takes precedence over mustChangeRow; a plain write fails only on an
            // error.
            outcome = write.mustFindRow     ? findRow(write.sql)
                      : write.mustChangeRow ? writeRow(write.sql)
                                            : (execute(write.sql) ? RowWrite::Changed : RowWrite::Failed);
            // stoppedAt is set only for NoRowChanged, never for Failed.
            if (outcome == RowWrite::NoRowChanged && stoppedAt != nullptr) {
                *stoppedAt = index;
            }
            if (outcome != RowWrite::Changed) {
                return false;
            }
        }
        return true;
    });
    if (written) {
        return RowWrite::Changed;
    }
    // Example: in three writes, the second must change a row but matches none; stoppedAt becomes
    // 1, nothing of the three stands, and the result is NoRowChanged.
    return outcome == RowWrite::NoRowChanged ? RowWrite::NoRowChanged : RowWrite::Failed;
}

bool SQLiteConnection::runAll(const std::vector<std::string>& statements) {
    return inTransaction([&] {
        for (const auto& statement : statements) {
            if (!execute(statement)) {
                return false;
            }
        }
        return true;
    });
}

bool SQLiteConnection::inTransaction(const std::function<bool()>& work) {
    if (!isOpen()) {
        return false;
    }
    // Autocommit mode off means a transaction is already open on this handle, either this
    // connection's own or its lender's, so the work joins it.
    if (!sqlite3_get_autocommit(handle_)) {
        return joinTransaction(work);
    }
    // IMMEDIATE takes the write lock now; when another connection holds it past the busy wait, the
    // work never runs.
    if (!execute("BEGIN IMMEDIATE")) {
        return false;
    }
    // Cleared for this transaction; any work that joins it and fails sets the flag through
    // transactionOwner.
    joinedWorkFailed_ = false;
    bool succeeded = false;
    try {
        succeeded = work() && !joinedWorkFailed_;
    } catch (...) {
        runBestEffort("ROLLBACK");
        throw;
    }
    // A statement that failed may already have ended the transaction (SQLite rolls back by itself
    // after some errors); then there is nothing left to commit.
    if (succeeded && !sqlite3_get_autocommit(handle_) && execute("COMMIT")) {
        return true;
    }
    // The rollback runs only while a transaction is still open, since SQLite may already have
    // ended it.
    if (!sqlite3_get_autocommit(handle_)) {
        runBestEffort("ROLLBACK");
    }
    return false;
}

bool SQLiteConnection::joinTransaction(const std::function<bool()>& work) {
    bool succeeded = false;
    try {
        succeeded = work();
    } catch (...) {
        // The failure is recorded on the owner, which is the lender for a borrowed handle, so the
        // outer inTransaction refuses its commit.
        transactionOwner().joinedWorkFailed_ = true;
        throw;
    }
    transactionOwner().joinedWorkFailed_ = transactionOwner().joinedWorkFailed_ || !succeeded;
    // The work's own result is returned, while the outer transaction is left to roll back.
    return succeeded;
}
