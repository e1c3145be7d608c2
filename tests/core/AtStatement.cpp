/*
 * Registers install as an SQLite auto-extension, so each connection opened afterwards gets a
 * statement trace that runs the action for the first statement holding all the texts. The state is
 * static, shared by every object.
 */
#include "core/AtStatement.h"

#include <algorithm>
#include <string_view>
#include <utility>

AtStatement::AtStatement(std::vector<std::string> texts, std::function<void()> action) {
    texts_ = std::move(texts);
    action_ = std::move(action);
    happened_ = false;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&AtStatement::install));
}

AtStatement::~AtStatement() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&AtStatement::install));
    // Connections opened meanwhile may outlive it: their trace no longer acts.
    action_ = nullptr;
}

int AtStatement::install(sqlite3* connection, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &AtStatement::trace, nullptr);
    return SQLITE_OK;
}

int AtStatement::trace(unsigned, void*, void*, void* sql) {
    const std::string_view text(static_cast<const char*>(sql));
    // With no texts, all_of is true, so the first traced statement matches.
    const bool matches = std::all_of(texts_.begin(), texts_.end(), [&](const std::string& part) {
        return text.find(part) != std::string_view::npos;
    });
    // The flag is exchanged last, so only a matching statement spends it, and at most one thread
    // runs the action.
    if (matches && action_ && !happened_.exchange(true)) {
        action_();
    }
    return 0;
}
