/*
 * Lets SQL text through only when it reads, or inserts, updates or deletes rows of the listed
 * tables in the main database. The constructor tightens the connection's settings and limits, caps
 * its growth and installs a progress handler that stays until the destructor removes it.
 * prepareGuarded first scans the text for shapes it refuses, then compiles it with the authorizer
 * installed for that call alone; run steps the result once. refusal_, failureCode_, progressUsed_,
 * rowWriteSeen_ and deadline_ are reset for each preparation and shared with the callbacks.
 */
#include "platform/services/SQLiteRowWriteAuthorizer.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

namespace {

std::int64_t pageCount(sqlite3* connection, const char* pragma) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(connection, pragma, -1, &raw, nullptr);
    const SQLiteRowWriteAuthorizer::Statement statement(raw);
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0)
                                                                    : 0;
}

enum class TokenKind { Word, Quoted, Comment, Parameter, Sign };

// Bytes of 0x80 and above count as word characters, so UTF-8 letters stay inside one word.
bool isWordCharacter(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

bool isParameterSign(unsigned char c) {
    return c == '?' || c == '$' || c == '@' || c == ':' || c == '#';
}

// Where the parameter that starts at `at` ends: ?NNN, or a name after $, @, : or #, which may hold
// "::" and end in a bracketed suffix that runs to the first blank or closing bracket.
std::size_t parameterEnd(std::string_view sql, std::size_t at) {
    // For "?12" starting at at, the result is at + 3; a bare "?" ends at at + 1.
    std::size_t end = at + 1;
    if (sql[at] == '?') {
        while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) {
            ++end;
        }
        return end;
    }
    // The bracketed suffix only counts after at least one name character, so ":(" ends right after
    // the colon.
    bool named = false;
    while (end < sql.size()) {
        const unsigned char c = sql[end];
        if (isWordCharacter(c)) {
            named = true;
            ++end;
        } else if (c == '(' && named) {
            while (++end < sql.size() && !std::isspace(static_cast<unsigned char>(sql[end])) &&
                   sql[end] != ')') {
            }
            // ":x(1)" ends just past the closing bracket; ":x(1 2)" ends at the blank, leaving the
            // bracket out.
            return end < sql.size() && sql[end] == ')' ? end + 1 : end;
        } else if (c == ':' && sql.substr(end, 2) == "::") {
            end += 2;
        } else {
            break;
        }
    }
    return end;
}

// Hands visit the words and signs of the text as SQLite splits them, until visit answers false. A
// quoted text or name, a comment and a parameter are one token each; an unended quoted text or
// comment runs to the end of the text.
void forEachToken(std::string_view sql, const std::function<bool(TokenKind, std::string_view)>& visit) {
    // Gives the index just past the terminator, or the text's end when no terminator follows.
    const auto endOf = [sql](std::string_view end, std::size_t from) {
        const std::size_t found = sql.find(end, from);
        return found == std::string_view::npos ? sql.size() : found + end.size();
    };
    std::size_t at = 0;
    while (at < sql.size()) {
        const unsigned char c = sql[at];
        // Blanks only separate tokens and are never visited.
        if (std::isspace(c)) {
            ++at;
            continue;
        }
        // Anything not matched below, such as '(', ',' or '=', is a one-character sign.
        TokenKind kind = TokenKind::Sign;
        std::size_t end = at + 1;
        if (c == '\'' || c == '"' || c == '`') {
            // A doubled quote inside is two quoted parts in a row.
            kind = TokenKind::Quoted;
            end = endOf(sql.substr(at, 1), at + 1);
        } else if (c == '[') {
            kind = TokenKind::Quoted;
            end = endOf("]", at + 1);
        } else if (sql.substr(at, 2) == "--") {
            kind = TokenKind::Comment;
            // A line comment takes its newline with it.
            end = endOf("\n", at + 2);
        } else if (sql.substr(at, 2) == "/*") {
            kind = TokenKind::Comment;
            end = endOf("*/", at + 2);
        } else if (isParameterSign(c)) {
            kind = TokenKind::Parameter;
            end = parameterEnd(sql, at);
        } else if (isWordCharacter(c)) {
            kind = TokenKind::Word;
            while (end < sql.size() && isWordCharacter(sql[end])) {
                ++end;
            }
        }
        if (!visit(kind, sql.substr(at, end - at))) {
            return;
        }
        at = end;
    }
}

bool isKeyword(std::string_view word, std::string_view keyword) {
    // The lengths are compared first, so "SELECTED" never matches "SELECT"; strncasecmp is bounded
    // by the length because the view has no terminator.
    return word.size() == keyword.size() && strncasecmp(word.data(), keyword.data(), word.size()) == 0;
}

// Why the text is refused before it is prepared: too many tokens (comments count), WITH, SELECT
// anywhere but at the start, or a parameter where none is bound.
SQLiteRowWriteAuthorizer::Refusal refusalBeforePreparing(std::string_view sql, bool parametersBound) {
    using Refusal = SQLiteRowWriteAuthorizer::Refusal;
    Refusal refusal = Refusal::None;
    std::size_t tokens = 0;
    bool started = false;
    forEachToken(sql, [&](TokenKind kind, std::string_view text) {
        // Every visited token counts, comments and signs included; going over the limit stops the
        // scan.
        if (++tokens > SQLiteRowWriteAuthorizer::maximumTokens) {
            refusal = Refusal::TooComplex;
        } else if ((kind == TokenKind::Word &&
                    (isKeyword(text, "WITH") || (started && isKeyword(text, "SELECT")))) ||
                   (kind == TokenKind::Parameter && !parametersBound)) {
            // WITH is refused anywhere; SELECT is refused only once a non-comment token has come,
            // so "SELECT 1" passes and "INSERT INTO t SELECT 1" does not.
            refusal = Refusal::NotAllowed;
        }
        started = started || kind != TokenKind::Comment;
        // Returning false stops the scan, so refusal holds the first reason found.
        return refusal == Refusal::None;
    });
    return refusal;
}

}  // namespace

SQLiteRowWriteAuthorizer::SQLiteRowWriteAuthorizer(sqlite3* connection,
                                                   std::vector<std::string> writableTables)
    : connection_(connection), writableTables_(std::move(writableTables)) {
    // With a null connection nothing is set up, and every later prepare returns null.
    if (connection_ != nullptr) {
        restrictConnection();
    }
}

// The handler was registered with this object as its data, so it goes with the object; the limits
// and settings stay on the connection.
SQLiteRowWriteAuthorizer::~SQLiteRowWriteAuthorizer() {
    if (connection_ != nullptr) {
        sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    }
}

void SQLiteRowWriteAuthorizer::restrictConnection() {
    // Turns defensive mode on and the schema, fts3 tokenizer and extension-loading switches off
    // before any statement is compiled.
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(connection_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(connection_, SQLITE_LIMIT_LENGTH, maximumValueBytes);
    sqlite3_limit(connection_, SQLITE_LIMIT_SQL_LENGTH, maximumStatementBytes);
    sqlite3_limit(connection_, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(connection_, SQLITE_LIMIT_COMPOUND_SELECT, 50);
    // Allowing 0 attached databases makes any ATTACH fail.
    sqlite3_limit(connection_, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(connection_, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    const std::int64_t pageSize = std::max<std::int64_t>(pageCount(connection_, "PRAGMA page_size"), 512);
    const std::int64_t limit = pageCount(connection_, "PRAGMA page_count") + maximumGrowthBytes / pageSize;
    // Writes past the cap fail with SQLITE_FULL, which refusalOf turns into FileTooLarge.
    sqlite3_exec(connection_, ("PRAGMA max_page_count = " + std::to_string(limit)).c_str(), nullptr, nullptr,
                 nullptr);
    // Called every progressInterval virtual-machine steps for every statement the connection runs,
    // until the destructor removes it.
    sqlite3_progress_handler(connection_, progressInterval, &SQLiteRowWriteAuthorizer::progress, this);
}

// Some statements (VACUUM among them) never reach the authorizer: a statement that is not
// read-only passes only when the authorizer allowed a row write while it was prepared.
SQLiteRowWriteAuthorizer::Statement SQLiteRowWriteAuthorizer::prepare(const std::string& sql) {
    // Takes the caller to bind any parameters itself, so parameters are not refused here.
    return prepareGuarded(sql, true);
}

SQLiteRowWriteAuthorizer::Statement SQLiteRowWriteAuthorizer::prepareGuarded(const std::string& sql,
                                                                             bool parametersBound) {
    // SQLite stops reading at a NUL while the token scan reads the whole string, so text holding
    // one is refused outright.
    if (connection_ == nullptr || sql.find('\0') != std::string::npos) {
        return nullptr;
    }
    // Reset for each call so that an earlier write flag, step count or refusal cannot carry over.
    rowWriteSeen_ = false;
    progressUsed_ = 0;
    failureCode_ = SQLITE_OK;
    // Counted from the start of preparation, so compiling and stepping share one time limit.
    deadline_ = std::chrono::steady_clock::now() + timeLimit;
    refusal_ = refusalBeforePreparing(sql, parametersBound);
    if (refusal_ != Refusal::None) {
        return nullptr;
    }
    // The authorizer is consulted while compiling; removing it right after keeps it off the
    // connection's other statements.
    sqlite3_set_authorizer(connection_, &SQLiteRowWriteAuthorizer::authorize, this);
    sqlite3_stmt* raw = nullptr;
    // Only the first statement in the text is compiled; whatever follows it is not run.
    failureCode_ = sqlite3_prepare_v2(connection_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    sqlite3_set_authorizer(connection_, nullptr, nullptr);
    Statement statement(raw);
    // A null statement means compiling failed or the text held only blanks and comments; "DELETE
    // FROM t" with t listed passes because decide set rowWriteSeen_.
    if (!statement || (!sqlite3_stmt_readonly(statement.get()) && !rowWriteSeen_)) {
        // Keeps a more specific reason, such as TooManySteps, that the progress handler set while
        // compiling.
        if (refusal_ == Refusal::None) {
            refusal_ = Refusal::NotAllowed;
        }
        return nullptr;
    }
    return statement;
}

bool SQLiteRowWriteAuthorizer::run(const std::string& sql) {
    // run never binds values, so any parameter in the text is refused before compiling.
    const Statement statement = prepareGuarded(sql, false);
    if (!statement) {
        return false;
    }
    const int result = sqlite3_step(statement.get());
    // Only one step is taken: a write finishes with SQLITE_DONE, and a query stops after its first
    // row.
    if (result == SQLITE_DONE || result == SQLITE_ROW) {
        return true;
    }
    failureCode_ = result;
    // An interrupt from the progress handler has already set TooManySteps or TooSlow, which stays.
    if (refusal_ == Refusal::None) {
        refusal_ = refusalOf(result);
    }
    return false;
}

SQLiteRowWriteAuthorizer::Refusal SQLiteRowWriteAuthorizer::refusalOf(int result) {
    switch (result) {
        // SQLITE_TOOBIG comes from the length limits; SQLITE_FULL from max_page_count or a full
        // disk.
        case SQLITE_TOOBIG:
            return Refusal::ValueTooLarge;
        case SQLITE_FULL:
            return Refusal::FileTooLarge;
        default:
            return Refusal::Failed;
    }
}

// self is the object given with sqlite3_set_authorizer; for a row write the first name is the
// table.
int SQLiteRowWriteAuthorizer::authorize(void* self, int action, const char* first, const char*,
                                        const char* database, const char*) {
    return static_cast<SQLiteRowWriteAuthorizer*>(self)->decide(action, first, database);
}

int SQLiteRowWriteAuthorizer::progress(void* self) {
    auto* authorizer = static_cast<SQLiteRowWriteAuthorizer*>(self);
    // The count and the deadline span compiling and stepping since prepareGuarded reset them; a
    // nonzero return makes SQLite interrupt the statement.
    if (++authorizer->progressUsed_ > progressBudget) {
        authorizer->refusal_ = Refusal::TooManySteps;
        return 1;
    }
    if (std::chrono::steady_clock::now() > authorizer->deadline_) {
        authorizer->refusal_ = Refusal::TooSlow;
        return 1;
    }
    return 0;
}

int SQLiteRowWriteAuthorizer::decide(int action, const char* first, const char* database) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE: {
            // A missing database name counts as main; a row write into temp or any other schema is
            // denied.
            const bool mainDatabase = database == nullptr || strcasecmp(database, "main") == 0;
            if (!mainDatabase || !isWritable(first)) {
                return SQLITE_DENY;
            }
            rowWriteSeen_ = true;
            return SQLITE_OK;
        }
        default:
            return SQLITE_DENY;
    }
}

bool SQLiteRowWriteAuthorizer::isWritable(const char* table) const {
    // Table names are matched without regard to case; a null table is never writable.
    return table != nullptr &&
           std::any_of(writableTables_.begin(), writableTables_.end(),
                       [table](const auto& name) { return strcasecmp(name.c_str(), table) == 0; });
}

}  // namespace platform
